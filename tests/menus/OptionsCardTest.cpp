// The options card: its numbers switch, and a layout that hides nothing behind it and leaves the
// speed slider's label readable on every screen.
#include "engine/Image.h"
#include "engine/Slider.h"
#include "menus/GameMenuController.h"
#include "menus/MenuTestSupport.h"
#include "presentation/NodeNumbers.h"
#include "presentation/NodeVisualizer.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// Each test opens level 12 in a match of its own, brings up the options and then works through
// named widgets: what is visible, where it lies on the screen and what a click does. The switch
// tests compare three views of one setting, which must agree: which of the two buttons is up, the
// stored integer, and the numbers on nodes 0 and 1. The layout test keeps one card open and takes
// it through five screen sizes. Open has to run first, because the other helpers dereference the
// match it creates.
class OptionsCardTest : public ::testing::Test {
protected:
    // The settings are handed over before Start, so a test can open the card on a preference that
    // is already stored.
    void Open(std::vector<std::pair<std::string, int>> settings = {}) {
        match = std::make_unique<MatchFixture>();
        match->AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.unlocked = 12;
        options.intSettings = std::move(settings);
        match->Start(options);
        match->engine->FindObjectOfType<GameMenuController>()->ShowOptions();
        match->Step();
    }
    [[nodiscard]] bool Shown(std::string_view name) const {
        return Widget(*match->engine, name).ActiveInHierarchy();
    }
    // The fallback of -1 is a value the switch does not write, so a test can tell "nothing stored
    // yet" from a chosen 0 or 1.
    [[nodiscard]] int Stored() const {
        return match->engine->GetSettings().GetInt(NodeNumbers::_prefNodeNumbers, -1);
    }
    // True needs a number on both nodes. False can still mean that one of them shows its number,
    // so the switch test looks at each node after turning them off.
    [[nodiscard]] bool NumbersOnNodes() const {
        return match->Node(0).Visual().ShownNumber().has_value() &&
               match->Node(1).Visual().ShownNumber().has_value();
    }
    [[nodiscard]] engine::Rect ScreenRectOf(std::string_view name) const {
        return Widget(*match->engine, name).GetComponent<engine::RectTransform>()->ScreenRect();
    }

    std::unique_ptr<MatchFixture> match;
};

TEST_F(OptionsCardTest, TheNumbersSwitchShowsItsStateAndSwitchesEveryNodeAtOnce) {
    Open();
    EXPECT_TRUE(Shown("NumbersOffButton")) << "on by default: the button that switches them off";
    EXPECT_FALSE(Shown("NumbersOnButton"));
    EXPECT_TRUE(NumbersOnNodes());
    // Opening the card must not write the default: the numbers are on although no value is stored.
    EXPECT_EQ(Stored(), -1);

    Click(*match, "NumbersOffButton");
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(match->Node(0).Visual().ShownNumber().has_value());
    EXPECT_FALSE(match->Node(1).Visual().ShownNumber().has_value());
    EXPECT_TRUE(Shown("NumbersOnButton"));
    EXPECT_FALSE(Shown("NumbersOffButton"));

    // Off, the count of old: written at the next change of the units while muted, hidden at the
    // next one after unmuting.
    Click(*match, "MuteButton");
    match->Node(0).SetUnitsCount(3);
    EXPECT_EQ(match->Node(0).Visual().ShownNumber(), 3);
    Click(*match, "UnmuteButton");
    match->Node(0).SetUnitsCount(4);
    EXPECT_FALSE(match->Node(0).Visual().ShownNumber().has_value());

    Click(*match, "NumbersOnButton");
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(NumbersOnNodes());
    EXPECT_TRUE(Shown("NumbersOffButton"));
    EXPECT_FALSE(Shown("NumbersOnButton"));
}

TEST_F(OptionsCardTest, AStoredOffOpensTheOptionsWithTheOnButton) {
    Open({{NodeNumbers::_prefNodeNumbers, 0}});
    EXPECT_TRUE(Shown("NumbersOnButton"));
    EXPECT_FALSE(Shown("NumbersOffButton"));
    EXPECT_FALSE(NumbersOnNodes());
}

struct ScreenCase {
    int width;
    int height;
};

// Allows half a unit of rounding on each side. Against an outer rectangle from 0 to 1280, an inner
// one from -0.4 to 1280.4 passes and one starting at -0.6 fails.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

// The two lengths are those of the shared area and turn zero or negative when the rectangles touch
// or lie apart: spans 0 to 100 and 100 to 150 give 0. Both must exceed half a unit, so sharing a
// column without sharing a row is no overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

TEST_F(OptionsCardTest, TheCardIsOpaqueHoldsItsButtonsAndLeavesTheSpeedLabelUncovered) {
    Open();
    const ScreenCase screens[] = {{1280, 720}, {720, 1280}, {1080, 2400}, {2400, 1080}, {800, 600}};
    for (const ScreenCase& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        match->engine->GetScreen() = {size.width, size.height, 320.0f};
        // The rectangles are read after frames have run on the new size, or they could still be
        // those of the previous screen.
        match->Step(2);
        // The overlap checks below mean something only while the label is really on the screen.
        ASSERT_TRUE(Shown("SpeedValueLabel")) << "level 12 offers the speed slider";
        const engine::Rect card = ScreenRectOf("Options Panel Backing");
        EXPECT_TRUE(Inside(card, {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)}));
        EXPECT_FALSE(Overlap(card, ScreenRectOf("SpeedValueLabel")));
        EXPECT_FALSE(Overlap(card, ScreenRectOf("SpeedSlider")));
        EXPECT_TRUE(Inside(ScreenRectOf("Options Panel Card"), card));
        // The list names the button that switches the numbers off, because this test opens without
        // a stored value and the numbers start on.
        for (const char* name : {"OptionsCloseButton", "MuteButton", "NumbersOffButton", "ColorBlindPaletteOnButton",
                                 "QuitButton", "MoreGamesButton"}) {
            EXPECT_TRUE(Inside(ScreenRectOf(name), card)) << name;
        }
        // Nothing behind the card shows through it: its backing is fully opaque.
        const auto* backing = Widget(*match->engine, "Options Panel Backing").GetComponent<engine::Image>();
        ASSERT_NE(backing, nullptr);
        EXPECT_FLOAT_EQ(backing->color.a, 1.0f);
        ASSERT_NE(backing->sprite, nullptr);
        const auto& texture = *backing->sprite->GetTexture();
        EXPECT_EQ(texture.GetPixel32(texture.Width() / 2, texture.Height() / 2).a, 255);
        // A tenth of the way in from both edges is close to a corner, so the rounding has to end
        // before this point: on a 1000 by 500 picture it would be pixel 100, 50.
        EXPECT_EQ(texture.GetPixel32(texture.Width() / 10, texture.Height() / 10).a, 255);
        // The picture has the card's shape, so its round corners stay round.
        EXPECT_NEAR(static_cast<float>(texture.Width()) / static_cast<float>(texture.Height()),
                    card.width / card.height, 0.02f);
    }
}

} // namespace
} // namespace tarvelle::testing
