// Buttons of the game scene that cannot act in a state: they are drawn as off (a duller face and a
// label that stands out less from it) and a press on them does nothing, not even its pointer-down.
#include "engine/Image.h"
#include "engine/Text.h"
#include "menus/MenuTestSupport.h"
#include "menus/RateGamePopup.h"
#include "menus/SkipLevelPanel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// 10 June is day 161 of 2026.
constexpr int June10 = 161;

float Luminance(engine::Color c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

engine::Color Over(engine::Color top, engine::Color below) {
    return {top.r * top.a + below.r * (1.0f - top.a), top.g * top.a + below.g * (1.0f - top.a),
            top.b * top.a + below.b * (1.0f - top.a), 1.0f};
}

float Saturation(engine::Color c) {
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    return high > 0.0f ? (high - low) / high : 0.0f;
}

// How a button reads as drawn over the dark of its card: its face, and how far its label stands
// out from that face.
struct Look {
    engine::Color face;
    float labelContrast;
};

Look LookOf(const engine::Button& button) {
    constexpr engine::Color CardDark{0.07f, 0.08f, 0.12f, 1.0f};
    const engine::Color face = Over(engine::DrawnColor(*button.targetGraphic), CardDark);
    const auto* label = button.Object().FindChild("Label")->GetComponent<engine::Text>();
    const engine::Color text = Over(engine::DrawnColor(*label), face);
    const float a = Luminance(face);
    const float b = Luminance(text);
    return {face, (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f)};
}

// Off: a duller face than when it acts, and a label that stands out clearly less.
void ExpectDrawnOff(const engine::Button& button, const Look& on) {
    SCOPED_TRACE(button.Object().name);
    EXPECT_FALSE(button.IsInteractable());
    const Look off = LookOf(button);
    EXPECT_LT(Saturation(off.face), Saturation(on.face) + 1e-4f);
    EXPECT_LT(off.labelContrast, on.labelContrast * 0.75f);
    // Still readable as what it would do.
    EXPECT_GT(off.labelContrast, 1.8f);
}

void ExpectDrawnOn(const engine::Button& button, const Look& on) {
    SCOPED_TRACE(button.Object().name);
    EXPECT_TRUE(button.IsInteractable());
    const Look now = LookOf(button);
    EXPECT_FLOAT_EQ(now.labelContrast, on.labelContrast);
    EXPECT_EQ(now.face, on.face);
}

class DisabledButtonsTest : public ::testing::Test {
protected:
    void Open(std::int32_t level, std::vector<std::pair<std::string, int>> settings = {}) {
        match.AddLevel(DuelLevel(level));
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = level;
        options.intSettings = std::move(settings);
        match.Start(options);
        clock.InstallOn(*match.engine);
        match.engine->SetPlatform(std::make_unique<RecordingPlatform>(opened));
        if (Widget(*match.engine, "Bonus Node Tutorial Panel").ActiveInHierarchy()) {
            Click(match, "BonusTutorialCloseButton");
        }
    }

    // The look a button of the panel has while it acts, taken before the state under test.
    Look LookWhileOn(engine::Button& button) {
        const bool was = button.interactable;
        button.interactable = true;
        const Look on = LookOf(button);
        button.interactable = was;
        return on;
    }

    // Presses the button, holds it over some frames and lets go over it.
    void PressAndHold(const engine::Button& button, double gameSeconds) {
        const engine::Vector2 middle = MiddleOf(button.Object());
        match.engine->GetInput().PressPointer(middle);
        match.Step();
        match.RunGameSeconds(gameSeconds);
        match.engine->GetInput().ReleasePointer(middle);
        match.Step();
    }

    [[nodiscard]] engine::Settings& Settings() const { return match.engine->GetSettings(); }

    ManualWallClock clock{LocalTime(2026, 6, 10, 23, 59, 50)};
    std::vector<std::string> opened;
    MatchFixture match;
};

TEST_F(DisabledButtonsTest, WithNoChargeLeftTheUseButtonIsDrawnOffAndIgnoredUntilMidnight) {
    Open(12, {{"P_DAYOFYEAR", June10}, {"P_SKIPCOUNT", 3}});
    auto* panel = match.engine->FindObjectOfType<SkipLevelPanel>(true);
    ASSERT_NE(panel, nullptr);
    engine::Button& use = ButtonOn(panel->Object(), "UseChargeButton");
    engine::Button& video = ButtonOn(panel->Object(), "WatchVideoButton");
    const Look on = LookWhileOn(use);
    const Look videoOn = LookOf(video);

    panel->Activate(true);
    match.Step();
    ASSERT_EQ(panel->State(), SkipLevelPanel::SkipPanelState::NoCharges);
    ExpectDrawnOff(use, on);
    ExpectDrawnOn(video, videoOn);
    int downs = 0;
    use.onPointerDown.Add([&downs] { ++downs; });
    PressAndHold(use, 0.1);
    EXPECT_EQ(downs, 0) << "a button that is off does not take the press";
    EXPECT_EQ(use.State(), engine::SelectionState::Disabled);
    EXPECT_TRUE(panel->Object().ActiveInHierarchy());
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 3);
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Init);

    // Midnight brings the charges back while the panel is open; the button acts again.
    clock.now = LocalTime(2026, 6, 11, 0, 0, 1);
    match.RunGameSeconds(1.1);
    ASSERT_EQ(panel->State(), SkipLevelPanel::SkipPanelState::AllOk);
    ExpectDrawnOn(use, on);
    Click(match, use);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Ended);
    EXPECT_FALSE(panel->Object().ActiveInHierarchy());
}

TEST_F(DisabledButtonsTest, TheRatePromptsButtonsAreDrawnOffAndIgnoredForTheirFirstTwoSeconds) {
    Open(20);
    auto* popup = match.engine->FindObjectOfType<RateGamePopup>(true);
    ASSERT_NE(popup, nullptr);
    const char* const names[] = {"RateButton", "NoRateButton", "RateLaterButton"};
    std::vector<engine::Button*> buttons;
    std::vector<Look> looks;
    for (const char* name : names) {
        buttons.push_back(&ButtonOn(popup->Object(), name));
        looks.push_back(LookWhileOn(*buttons.back()));
    }

    match.Manager().SkipLevel();
    match.RunGameSeconds(1.6);
    ASSERT_TRUE(popup->Object().ActiveInHierarchy());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ExpectDrawnOff(*buttons[i], looks[i]);
    }
    // Pressed while off and let go once the buttons act: still nothing.
    match.RunGameSeconds(1.7);
    PressAndHold(*buttons[1], 0.4);
    ASSERT_TRUE(popup->IsUiEnabled());
    EXPECT_TRUE(popup->Object().ActiveInHierarchy());
    EXPECT_FALSE(Settings().HasKey("RATE_PERFORMED_PREF"));
    EXPECT_TRUE(opened.empty());

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ExpectDrawnOn(*buttons[i], looks[i]);
    }
    Click(match, *buttons[1]);
    EXPECT_FALSE(popup->Object().ActiveInHierarchy());
    EXPECT_EQ(Settings().GetInt("RATE_PERFORMED_PREF"), 1);
}

} // namespace
} // namespace tarvelle::testing
