/*
 * Checks a sampler that skips hopeless attempts against the plain method of drawing every
 * candidate. PlaceOnce runs either method through the same loop, Fits decides whether a candidate
 * is placed, and the two Outcomes must agree in count, attempts and position. The two nodes of
 * Placed leave only a small gap, so hits are rare and the skipping matters.
 */
#include "levels/generation/FreePlacementSampler.h"

#include "levels/generation/FreePlacementSpace.h"

#include <gtest/gtest.h>
#include <vector>

namespace tarvelle {
namespace {

using engine::Vector2;

// Two nodes in a 4.5 by 2 view leave a small gap between them (about 2.05 from both).
const std::vector<Vector2> Placed{{0.2f, 1.0f}, {4.3f, 1.0f}};

engine::Rect View() {
    engine::Rect r;
    r.width = 4.5f;
    r.height = 2.0f;
    return r;
}

// Accepts a point in the half-open view that is at least 2 from both nodes and at most 3.5 from
// one or more. (2.25, 1) passes, being 2.05 from each.
bool Fits(Vector2 p) {
    const engine::Rect view = View();
    if (p.x < view.x || p.x >= view.x + view.width || p.y < view.y || p.y >= view.y + view.height) {
        return false;
    }
    bool linked = false;
    for (const Vector2 q : Placed) {
        const float d = Vector2::Distance(p, q);
        if (d < 2.0f) {
            return false;
        }
        linked = linked || d <= 3.5f;
    }
    return linked;
}

struct Outcome {
    int placedWithinBudget = 0;
    double attemptsWhenPlaced = 0.0;
    double meanY = 0.0;
};

// Trials of one placement with a budget of attempts: how often a node is placed, after how many
// attempts and where.
template <typename Draw> Outcome PlaceOnce(Draw draw, int trials, int budget) {
    Outcome outcome;
    for (int t = 0; t < trials; ++t) {
        int attempt = 0;
        // Nothing here advances attempt: draw must raise it through its reference, or a rejected
        // candidate would be tried without end.
        while (attempt < budget) {
            const std::optional<Vector2> candidate = draw(attempt, budget);
            if (!candidate) {
                break;
            }
            if (Fits(*candidate)) {
                ++outcome.placedWithinBudget;
                // The draw has already raised attempt, so a hit on the first draw adds 1, not 0.
                outcome.attemptsWhenPlaced += attempt;
                outcome.meanY += candidate->y;
                break;
            }
        }
    }
    // The averages cover placed trials only and need at least one placement.
    outcome.attemptsWhenPlaced /= outcome.placedWithinBudget;
    outcome.meanY /= outcome.placedWithinBudget;
    return outcome;
}

TEST(FreePlacementSamplerTest, PlacesWithTheChancesOfDrawingEveryCandidate) {
    const std::optional<engine::Rect> room = FreePlacementSpace::FindRoom(Placed, View(), 2.0f, 3.5f);
    ASSERT_TRUE(room.has_value());
    const FreePlacementSampler sampler(Placed, *room, 3.5f);
    ASSERT_GT(sampler.HitChance(), 0.0);
    ASSERT_LT(sampler.HitChance(), 0.05);

    constexpr int Trials = 4000;
    constexpr int Budget = 60;
    engine::Random one(17);
    const Outcome everyCandidate = PlaceOnce(
        [&](int& attempt, int) -> std::optional<Vector2> {
            ++attempt;
            const Vector2 from = Placed[static_cast<std::size_t>(one.Range(0, 2))];
            return from + one.InsideUnitCircle() * 3.5f;
        },
        Trials, Budget);
    // A separate generator and seed make the two runs independent, so the tolerances must absorb
    // the noise of both.
    engine::Random other(23);
    const Outcome skipping = PlaceOnce(
        [&](int& attempt, int budget) { return sampler.Next(other, attempt, budget); }, Trials, Budget);

    // A few standard deviations of the counts each way.
    ASSERT_GT(everyCandidate.placedWithinBudget, Trials / 10);
    ASSERT_LT(everyCandidate.placedWithinBudget, Trials * 9 / 10);
    // 4 % of 4000 is 160. Near a placing rate of one half, the difference of two such counts has a
    // standard deviation of about 45.
    EXPECT_NEAR(skipping.placedWithinBudget, everyCandidate.placedWithinBudget, Trials * 0.04);
    EXPECT_NEAR(skipping.attemptsWhenPlaced, everyCandidate.attemptsWhenPlaced, 2.0);
    EXPECT_NEAR(skipping.meanY, everyCandidate.meanY, 0.05);
}

TEST(FreePlacementSamplerTest, ARoomNoCircleReachesUsesUpTheAttempts) {
    engine::Rect far;
    far.x = 50.0f;
    far.y = 50.0f;
    far.width = 1.0f;
    far.height = 1.0f;
    const FreePlacementSampler sampler(Placed, far, 3.5f);
    EXPECT_EQ(sampler.HitChance(), 0.0);
    engine::Random random(1);
    int attempt = 10;
    // With no chance of a hit, the sampler returns nothing and moves attempt from 10 straight to
    // the budget.
    EXPECT_FALSE(sampler.Next(random, attempt, 30000).has_value());
    EXPECT_EQ(attempt, 30000);
}

} // namespace
} // namespace tarvelle
