/*
 * Measures how far apart the game's colours look to normal and simulated colour-blind eyes, and
 * holds the colour-blind table to a minimum distance. The first two tests check the measure
 * itself, on known colour pairs and on simulated greys and hues, because the palette tests rest on
 * it. ClosestPair then boils a table, its neutral colour and the sampled backgrounds down to the
 * one worst pair, and the palette tests compare that single distance with MinimumApart.
 */
#include "presentation/ColorVision.h"
#include "scenes/ColorTable.h"
#include "scenes/SceneArt.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

// Compared with the distances Apart returns. A pair exactly 10 apart still passes, while the
// standard table must fall strictly below it for green-blind eyes.
constexpr double MinimumApart = 10.0;

struct Named {
    std::string name;
    engine::Color32 color;
};

// The closest two colours of a table for the given eyes: the players' colours and the neutral
// rim against each other and against every sampled pixel of every background picture.
struct Closest {
    // Large enough that the first pair considered replaces it. It would come back unchanged only
    // if there were nothing to compare.
    double apart = 1e9;
    std::string what;
};

Closest ClosestPair(const std::vector<PlayerColor>& table, engine::Color32 neutral, Vision vision) {
    std::vector<Named> drawn;
    for (const PlayerColor& set : table) {
        drawn.push_back({"set " + std::to_string(set.ID), set.CoreColor});
    }
    drawn.push_back({"neutral", neutral});
    std::vector<Named> background;
    for (const auto& sky : SceneArt::Get().backgrounds) {
        const engine::Texture& t = *sky->GetTexture();
        // Every eighth pixel in both directions keeps the number of comparisons down: a 64 by 64
        // picture gives 8 * 8 = 64 samples. A detail that falls between the sample points is not
        // compared.
        for (int y = 0; y < t.Height(); y += 8) {
            for (int x = 0; x < t.Width(); x += 8) {
                background.push_back({sky->Name() + " pixel", t.GetPixel32(x, y)});
            }
        }
    }
    Closest closest;
    auto consider = [&](const Named& p, const Named& q) {
        const double apart = Apart(p.color, q.color, vision);
        if (apart < closest.apart) {
            closest = {apart, p.name + " and " + q.name};
        }
    };
    // Starting j at i + 1 takes each pair once and keeps a colour from meeting itself at distance
    // 0. Six sets and the neutral make 7 * 6 / 2 = 21 pairs. Background pixels are not compared
    // with each other, as a picture may well repeat a colour.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            consider(drawn[i], drawn[j]);
        }
        for (const Named& pixel : background) {
            consider(drawn[i], pixel);
        }
    }
    return closest;
}

TEST(ColorVisionTest, TheColourDifferenceMatchesPublishedPairs) {
    struct Case {
        Lab p;
        Lab q;
        double expected;
    };
    // Pairs of the CIEDE2000 test data of Sharma, Wu and Dalal (2005).
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
    };
    for (const Case& c : cases) {
        // Run in both orders because ClosestPair takes each pair in one order only and so needs a
        // symmetric measure.
        EXPECT_NEAR(DeltaE2000(c.p, c.q), c.expected, 1e-4);
        EXPECT_NEAR(DeltaE2000(c.q, c.p), c.expected, 1e-4);
    }
}

TEST(ColorVisionTest, TheSimulationsKeepGreysGreyAndMergeWhatEachDeficiencyConfuses) {
    for (const Vision vision : {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        for (const std::uint8_t level : {std::uint8_t{40}, std::uint8_t{128}, std::uint8_t{255}}) {
            const engine::Color32 grey{level, level, level, 255};
            EXPECT_LT(Apart(grey, grey, vision), 1e-9);
            // Both sides go through Simulate, so only the deficiency can shift the grey.
            EXPECT_LT(DeltaE2000(ToLab(Simulate(grey, vision)), ToLab(Simulate(grey, Vision::Normal))), 1.0);
        }
    }
    // Red against green is plain to normal eyes and hard for red-blind and green-blind ones; blue
    // against green is hard for blue-blind ones.
    const engine::Color32 red{200, 60, 40, 255};
    const engine::Color32 green{110, 150, 40, 255};
    EXPECT_GT(Apart(red, green, Vision::Normal), 30.0);
    EXPECT_LT(Apart(red, green, Vision::Deuteranopia), Apart(red, green, Vision::Normal) / 2.0);
    EXPECT_LT(Apart(red, green, Vision::Protanopia), Apart(red, green, Vision::Normal) / 2.0);
    const engine::Color32 teal{0, 160, 150, 255};
    const engine::Color32 skyBlue{80, 170, 230, 255};
    // Asks only for a smaller distance, not for half of it as with red and green above.
    EXPECT_LT(Apart(teal, skyBlue, Vision::Tritanopia), Apart(teal, skyBlue, Vision::Normal));
}

TEST(PaletteDistinctnessTest, TheColourBlindSetsStayApartFromEachOtherNeutralAndBackgroundForEveryEyes) {
    const std::vector<PlayerColor> table = MakeColorBlindPlayerColors();
    ASSERT_EQ(table.size(), 6u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A set's ID doubles as its index in the table; code that looks a set up by ID would
        // otherwise get another set's colours.
        EXPECT_EQ(table[i].ID, static_cast<std::int32_t>(i));
    }
    for (const Vision vision :
         {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        const Closest closest = ClosestPair(table, ColorBlindNeutralNodeColor, vision);
        EXPECT_GE(closest.apart, MinimumApart) << "vision " << static_cast<int>(vision) << ": "
                                               << closest.what << " are " << closest.apart << " apart";
    }
}

// The measure tells the tables apart: the standard sets, chosen for normal eyes, fail it.
TEST(PaletteDistinctnessTest, TheStandardSetsRunTogetherForGreenBlindEyes) {
    const std::vector<PlayerColor> table = MakePlayerColors();
    // Passing for normal eyes first shows that the failure below comes from the simulated
    // deficiency and not from a pair that is close for everyone.
    EXPECT_GE(ClosestPair(table, NeutralNodeColor, Vision::Normal).apart, MinimumApart);
    EXPECT_LT(ClosestPair(table, NeutralNodeColor, Vision::Deuteranopia).apart, MinimumApart);
}

} // namespace
} // namespace tarvelle::testing
