/*
 * Checks that a PlayerColor is compared and hashed by its ID alone, so that sets and lookups treat
 * two looks with one ID as the same entry.
 */
#include "match/PlayerColor.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>

namespace tarvelle {
namespace {

// The shade goes into the core, liquid and particle colours, so two results with one ID can still
// differ in looks.
PlayerColor MakeColor(std::int32_t id, std::uint8_t shade) {
    PlayerColor color;
    color.ID = id;
    color.CoreColor = {shade, 0, 0, 255};
    color.LiquidColor = {0, shade, 0, 255};
    color.ParticleMainColor = engine::Gradient(engine::Color(shade / 255.0f, 0, 0));
    return color;
}

TEST(PlayerColorTest, EqualityLooksOnlyAtTheId) {
    EXPECT_EQ(MakeColor(3, 10), MakeColor(3, 200));
    EXPECT_NE(MakeColor(3, 10), MakeColor(4, 10));
}

TEST(PlayerColorTest, HashIsTheIdPlusAConstantWrappingIn32Bits) {
    struct Case {
        std::int32_t id;
        std::int32_t hash;
    };
    // The largest ID wraps: 2147483647 + 1213502048 = 3360985695, and less 2^32 that is
    // -933981601.
    const Case cases[] = {
        {0, 1213502048},
        {5, 1213502053},
        {-1213502048, 0},
        {-1, 1213502047},
        {std::numeric_limits<std::int32_t>::max(), -933981601},
        {std::numeric_limits<std::int32_t>::min(), -933981600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeColor(c.id, 0).GetHashCode(), c.hash) << "ID " << c.id;
        // The hash passes through 32 unsigned bits, so a negative code isn't sign-extended.
        EXPECT_EQ(std::hash<PlayerColor>{}(MakeColor(c.id, 0)), static_cast<std::uint32_t>(c.hash))
            << "ID " << c.id;
    }
}

TEST(PlayerColorTest, SetsTreatSameIdAsOneEntry) {
    std::unordered_set<PlayerColor> colors{MakeColor(1, 10), MakeColor(1, 99), MakeColor(2, 10)};
    EXPECT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors.count(MakeColor(1, 0)), 1u);
}

} // namespace
} // namespace tarvelle
