/*
 * Checks three sources of random numbers: the raw 32-bit generator, the general source built for
 * values, ranges, points and ids, and the separate integer generator. Each source gets a fixed
 * seed, so the statistical limits judge the same sequence on each run and a failure repeats.
 * Several tests run two sources in step, which works only while both make the same calls in the
 * same order. Others count results over many draws and compare the shares with those of an even
 * spread.
 */
#include "engine/Random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

// Pearson's statistic of counts that should all equal total / counts.size().
double ChiSquare(const std::vector<int>& counts) {
    double total = 0.0;
    for (const int c : counts) {
        total += c;
    }
    // Needs at least one count and a total above zero, as both end up as divisors. Counts of 8 and
    // 12 give an expected 10 and a result of 0.4 + 0.4 = 0.8.
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0.0;
    for (const int c : counts) {
        sum += (c - expected) * (c - expected) / expected;
    }
    return sum;
}

TEST(RandomGeneratorTest, MatchesThePublishedSequence) {
    // The reference generator's output for seed 42 on stream 54.
    RandomGenerator generator(42);
    const std::array<std::uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (const std::uint32_t value : expected) {
        EXPECT_EQ(generator.NextUInt(), value);
    }
}

TEST(RandomGeneratorTest, TheSameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
    Random a(7);
    Random b(7);
    Random other(8);
    std::vector<float> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Stored once because another call would advance the sequence; this draw is compared with
        // two sources and kept for the replay below.
        const float va = a.Value();
        EXPECT_EQ(va, b.Value());
        EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        EXPECT_EQ(a.NewGuid(), b.NewGuid());
        differs = differs || va != other.Value();
        first.push_back(va);
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    for (const float v : first) {
        EXPECT_EQ(a.Value(), v);
        // These results are thrown away, but the draws must be made: the first pass took a range
        // and a guid after each value, and skipping them here would shift every later value.
        static_cast<void>(a.Range(0, 1000));
        static_cast<void>(a.NewGuid());
    }
}

TEST(RandomGeneratorTest, NextBelowHasNoModuloBias) {
    // With 3 * 2^30 as the bound, 2^32 draws cannot spread evenly: taking them modulo the bound
    // puts half of all results in the lowest third, and scaling them without rejecting any puts
    // half of them on multiples of 3.
    RandomGenerator generator(3);
    // The bound is three quarters of 2^32. Plain modulo would fold the top quarter of draws onto
    // the lowest third, giving it two quarters of the total. Scaling by 3/4 and rounding down
    // would send draws 0, 1, 2, 3 to 0, 0, 1, 2, so multiples of 3 would get two draws in four.
    const std::uint32_t bound = 3U << 30U;
    int lowThird = 0;
    int multiplesOfThree = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const std::uint32_t v = generator.NextBelow(bound);
        ASSERT_LT(v, bound);
        lowThird += v < (1U << 30U) ? 1 : 0;
        multiplesOfThree += v % 3 == 0 ? 1 : 0;
    }
    // An even spread deviates by about 0.003 at this number of draws, so 0.02 leaves ample room,
    // while either bias would give about 0.5.
    EXPECT_NEAR(static_cast<double>(lowThird) / draws, 1.0 / 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(multiplesOfThree) / draws, 1.0 / 3.0, 0.02);
    // No number lies below 0, so a bound of 0 is defined to give 0; a bound of 1 leaves 0 as the
    // sole result.
    EXPECT_EQ(generator.NextBelow(0), 0u);
    EXPECT_EQ(generator.NextBelow(1), 0u);
}

TEST(RandomTest, IntegerRangesStayInsideAndReachBothEnds) {
    struct Case {
        int min;
        int max;
    };
    // The maximum is excluded: {-5, -2} may give -5, -4 and -3. Ranges below, across and above
    // zero are covered, as is the single-value range {0, 1}.
    const Case cases[] = {{0, 10}, {-3, 3}, {0, 1}, {-1, 0}, {1000, 1003}, {-5, -2}};
    Random random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With both bounds asserted above, max - min distinct values means that each allowed value
        // came up. The widest case has 10 values, so 2000 draws practically cannot miss one.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
    }
}

TEST(RandomTest, EmptyAndExtremeIntegerRanges) {
    Random random(5);
    SeededIntGenerator seeded(5);
    struct Case {
        int min;
        int max;
    };
    // Whenever max is not above min, the result is min: {5, 4} gives 5, not 4. Both sources must
    // follow this rule.
    const Case empty[] = {{5, 5}, {5, 4}, {0, 0}, {INT32_MAX, INT32_MIN}, {-1, -7}};
    for (const auto& c : empty) {
        EXPECT_EQ(random.Range(c.min, c.max), c.min);
        EXPECT_EQ(seeded.Next(c.min, c.max), c.min);
    }
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // This width is 2^32 - 1, more than a 32-bit signed integer can hold, so it cannot be
        // worked out as a plain signed difference. Seeing both signs below shows that the draws
        // are not stuck on one side of zero.
        const int v = random.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        const int s = seeded.Next(INT32_MIN, INT32_MAX);
        ASSERT_LT(s, INT32_MAX);
        negative = negative || v < 0 || s < 0;
        positive = positive || v > 0 || s > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntegerDrawsAreRoughlyUniform) {
    Random random(2024);
    SeededIntGenerator seeded(2024);
    std::vector<int> counts(10);
    std::vector<int> seededCounts(10);
    for (int i = 0; i < 100000; ++i) {
        ++counts[static_cast<std::size_t>(random.Range(0, 10))];
        ++seededCounts[static_cast<std::size_t>(seeded.Next(0, 10))];
    }
    // 9 degrees of freedom: 40 lies far in the tail (p < 1e-5), yet a biased draw exceeds it by far.
    EXPECT_LT(ChiSquare(counts), 40.0);
    // Each bucket expects 10000 draws. The limit of 40 is reached if all ten buckets are off by
    // 200, since 10 * 200 * 200 / 10000 = 40.
    EXPECT_LT(ChiSquare(seededCounts), 40.0);
}

TEST(RandomTest, ValueCoversZeroToOneInclusive) {
    Random random(9);
    std::vector<int> buckets(20);
    for (int i = 0; i < 100000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A value of exactly 1 gives index 20, one past the last bucket, so it is counted in
        // bucket 19.
        ++buckets[std::min<std::size_t>(static_cast<std::size_t>(v * 20.0f), 19)];
    }
    EXPECT_LT(ChiSquare(buckets), 60.0); // 19 degrees of freedom
    // Both ends come from 24-bit draws of all zeros or all ones; search a seeded stream for them.
    bool zero = false;
    bool one = false;
    // Each end turns up about once in 2^24 (16.8 million) draws, so the cap allows for roughly
    // twelve of each. The loop normally stops much earlier, once both were seen.
    for (int i = 0; i < 200'000'000 && !(zero && one); ++i) {
        const float v = random.Value();
        zero = zero || v == 0.0f;
        one = one || v == 1.0f;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(RandomTest, FloatRangesAreClosed) {
    struct Case {
        float min;
        float max;
    };
    const Case cases[] = {{0.75f, 3.0f}, {-1.0f, 1.0f}, {2.0f, 2.0f}, {-0.1f, 1e8f}, {5.0f, -5.0f}};
    Random random(4);
    for (const auto& c : cases) {
        // The ends may come in reverse order, as in {5, -5}, so they are sorted before checking.
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        float smallest = high;
        float largest = low;
        for (int i = 0; i < 20000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, low) << c.min << ".." << c.max;
            ASSERT_LE(v, high) << c.min << ".." << c.max;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // The draws must come within 0.1% of each end: for {-1, 1}, the smallest may be at most
        // -0.998. For {2, 2} the margin is zero and the value must be 2.
        EXPECT_LE(smallest, low + (high - low) * 0.001f);
        EXPECT_GE(largest, high - (high - low) * 0.001f);
    }

    // When Value() gives exactly 1, min + (max - min) * 1 rounds past max for these ends.
    Random finder(9);
    int drawsBeforeOne = 0;
    // This loop has no cap. It ends because seed 9 reaches exactly 1, which
    // ValueCoversZeroToOneInclusive checks with the same seed.
    while (finder.Value() != 1.0f) {
        ++drawsBeforeOne;
    }
    const float ends[][2] = {{-7.95331144f, 0.668970108f}, {8.5501709f, -2.7747798f}};
    for (const auto& end : ends) {
        // A fresh source with the finder's seed skips the same number of draws, so the next one,
        // taken by Range, is the 1. This relies on a float range using one draw, just as Value()
        // does.
        Random random1(9);
        for (int i = 0; i < drawsBeforeOne; ++i) {
            static_cast<void>(random1.Value());
        }
        EXPECT_EQ(random1.Range(end[0], end[1]), end[1]);
    }
}

TEST(RandomTest, InsideUnitCircleFillsTheDisc) {
    Random random(17);
    const int draws = 40000;
    int innerHalfRadius = 0;
    std::array<int, 4> quadrants{};
    for (int i = 0; i < draws; ++i) {
        const Vector2 p = random.InsideUnitCircle();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        innerHalfRadius += p.SqrMagnitude() <= 0.25f ? 1 : 0;
        // The index adds 1 for the right half and 2 for the upper half, so lower left is 0 and
        // upper right is 3.
        ++quadrants[(p.x >= 0.0f ? 1U : 0U) + (p.y >= 0.0f ? 2U : 0U)];
    }
    // Uniform over the area: a quarter of the points lie within half the radius (not half of
    // them, as picking the radius uniformly would give), and each quadrant holds a quarter.
    EXPECT_NEAR(static_cast<double>(innerHalfRadius) / draws, 0.25, 0.015);
    for (const int q : quadrants) {
        EXPECT_NEAR(static_cast<double>(q) / draws, 0.25, 0.015);
    }
}

TEST(RandomTest, GuidsAreDistinctAndUseAllBits) {
    Random random(1);
    std::set<Guid> guids;
    std::array<std::uint32_t, 4> bitsSeen{};
    for (int i = 0; i < 1000; ++i) {
        const Guid g = random.NewGuid();
        guids.insert(g);
        for (std::size_t w = 0; w < 4; ++w) {
            // Bits gather over all guids; one that was fixed at 0 would leave a gap in the final
            // mask.
            bitsSeen[w] |= g.words[w];
        }
    }
    EXPECT_EQ(guids.size(), 1000u);
    EXPECT_EQ(bitsSeen, (std::array<std::uint32_t, 4>{~0U, ~0U, ~0U, ~0U}))
        << "every bit of every word is random";
}

TEST(SeededIntGeneratorTest, NextIsNonNegativeAndBelowIntMax) {
    SeededIntGenerator generator(-12345);
    SeededIntGenerator same(-12345);
    bool high = false;
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t v = generator.Next();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, INT32_MAX);
        EXPECT_EQ(v, same.Next());
        // 1 << 30 is about half of INT32_MAX, so results confined to the lower half would fail.
        high = high || v > (1 << 30);
    }
    EXPECT_TRUE(high) << "draws should cover the upper half of the range";
}

TEST(SeededIntGeneratorTest, TickSeededGeneratorsFollowTheMainSource) {
    Random a(99);
    Random b(99);
    SeededIntGenerator fromA = a.MakeTickSeededGenerator();
    SeededIntGenerator fromB = b.MakeTickSeededGenerator();
    SeededIntGenerator second = a.MakeTickSeededGenerator();
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const std::int32_t v = fromA.Next();
        EXPECT_EQ(v, fromB.Next());
        differs = differs || v != second.Next();
    }
    EXPECT_TRUE(differs) << "each generator made gets its own seed";
    // a has made two generators and b only one. Making one advances the main source, so b must
    // make its second before the two can be compared.
    static_cast<void>(b.MakeTickSeededGenerator());
    EXPECT_EQ(a.Value(), b.Value()) << "two sources seeded alike stay in step";
}

} // namespace
} // namespace tarvelle::engine
