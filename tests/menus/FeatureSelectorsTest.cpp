/*
 * Tests of the menu switches that come in as levels are reached: dual start, bonus nodes, player
 * colour, game speed and the bonus explanation. A scene test calls Open to build a match on a
 * given level, then changes levels or presses widgets by name and reads back what is shown, what
 * the settings hold and what the match did. The three choices share one pattern: before the start
 * they apply at once, while paused they wait for a question, and a yes restarts the match.
 * MarkHumanStartNode and Restarted tell the two paths apart, so the mark goes in before the press
 * under test.
 */
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "match/Constants.h"
#include "menus/BonusNodeSelector.h"
#include "menus/ColorSelector.h"
#include "menus/GameModeSelector.h"
#include "menus/MenuTestSupport.h"
#include "menus/SliderDisplayScript.h"
#include "presentation/NodeConquerAnimDestruct.h"

#include <gtest/gtest.h>
#include <optional>

namespace tarvelle::testing {
namespace {

// Two start nodes, one neutral node between them, and an extra start node for each player.
LevelData DualStartLevel(std::int32_t id) {
    // Nodes are referred to by their place in this list, so 0 is the human's start and 1 the
    // computer's. Nodes 3 and 4 are recorded as neutral, and the last argument names the player
    // each goes to in dual start. HumanExtraNode and ComputerExtraNode must keep to these places.
    return MakeLevel(id,
                     {{-4.0f, 0.0f, Human, 0, {2, 3}},
                      {4.0f, 0.0f, Computer, 0, {2, 4}},
                      {0.0f, 0.0f, Neutral, 2, {}},
                      {-2.0f, 2.0f, Neutral, 3, {}},
                      {2.0f, 2.0f, Neutral, 4, {}}},
                     {{3, Human}, {4, Computer}});
}
constexpr std::int32_t HumanExtraNode = 3;
constexpr std::int32_t ComputerExtraNode = 4;

// A level to put into the match: dualStart picks DualStartLevel with its extra start nodes, and
// false gives the plain two-node DuelLevel.
struct FixtureLevel {
    std::int32_t id;
    bool dualStart;
};

// The match sits behind a pointer because some tests call Open once per case and need a new scene
// each time. Open has to run before the other helpers, as they all go through match.
class FeatureSelectorsTest : public ::testing::Test {
protected:
    // The settings go in with the start options, so a test can begin as a returning player, for
    // example with LevelUnlockedPref at 30. The old fixture is destroyed here, so references taken
    // after an earlier Open must not be used again.
    void Open(std::int32_t level, std::int32_t unlocked, const std::vector<FixtureLevel>& levels,
              std::vector<std::pair<std::string, int>> settings = {}, float gameSpeed = 1.5f) {
        match = std::make_unique<MatchFixture>();
        for (const FixtureLevel& l : levels) {
            match->AddLevel(l.dualStart ? DualStartLevel(l.id) : DuelLevel(l.id));
        }
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = unlocked;
        options.gameSpeed = gameSpeed;
        options.intSettings = std::move(settings);
        match->Start(options);
    }

    // Widget throws when no object or more than one has the name. A false from Shown therefore
    // means that the object exists but is hidden, and a misspelt name cannot satisfy an
    // EXPECT_FALSE.
    [[nodiscard]] engine::SceneObject& W(std::string_view name) const { return Widget(*match->engine, name); }
    [[nodiscard]] bool Shown(std::string_view name) const { return W(name).ActiveInHierarchy(); }
    void Press(std::string_view name) { Click(*match, name); }
    [[nodiscard]] GameState State() const { return match->Controller().GetGameState(); }
    // An empty result means the key is not stored, which the tests keep apart from a stored 0:
    // LevelUnlockedPref is empty before level 30 is reached, while a forced single start stores 0
    // for the mode.
    [[nodiscard]] std::optional<int> Setting(std::string_view key) const {
        const engine::Settings& settings = match->engine->GetSettings();
        return settings.HasKey(key) ? std::optional<int>(settings.GetInt(key)) : std::nullopt;
    }
    // A missing component ends the test with an exception here, so callers can use the reference
    // without a null check.
    template <typename T> [[nodiscard]] T& Component() const {
        T* found = match->engine->FindObjectOfType<T>();
        if (found == nullptr) {
            throw std::logic_error("the scene has no such component");
        }
        return *found;
    }
    // Owner id 0 is the human, 1 the computer and -1 nobody.
    [[nodiscard]] bool DualApplied() const {
        return match->OwnerId(HumanExtraNode) == 0 && match->OwnerId(ComputerExtraNode) == 1;
    }
    // This is not the plain opposite of DualApplied: if just one of the two extra nodes has an
    // owner, both are false, so a half-applied mode fails either check.
    [[nodiscard]] bool SingleApplied() const {
        return match->OwnerId(HumanExtraNode) == -1 && match->OwnerId(ComputerExtraNode) == -1;
    }
    // Needs the start button on show, so call it before the match has started. ASSERT_EQ requires
    // a void function, and when it fails it returns from this helper, not from the test that
    // called it.
    void StartAndPause() {
        Press("StartButton");
        Press("PauseButton");
        ASSERT_EQ(State(), GameState::Paused);
    }
    // Units no match start gives: a restart puts the node back to its record.
    void MarkHumanStartNode() { match->Node(0).SetUnitsCount(37); }
    // Any count other than 37 reads as a restart. Tests set the mark again after StartAndPause,
    // because play may have changed the units and only the press under test should be able to move
    // them.
    [[nodiscard]] bool Restarted() const { return match->Node(0).UnitsCount() != 37; }
    // The search takes in hidden objects as well, so the ones not active in the scene are left out
    // of the count.
    [[nodiscard]] int ConquerAnimations() const {
        int shown = 0;
        for (const NodeConquerAnimDestruct* anim : match->engine->FindObjectsOfType<NodeConquerAnimDestruct>(true)) {
            shown += anim->Object().ActiveInHierarchy() ? 1 : 0;
        }
        return shown;
    }

    std::unique_ptr<MatchFixture> match;
};

// ----- dual start

TEST_F(FeatureSelectorsTest,
       TheStartModeIsOfferedFromLevel30OnLevelsWithExtraStartNodesAndNotBelowTheStoredLevel) {
    // An empty storedUnlock leaves the key out of the settings, as for a player who has not
    // reached the mode yet.
    struct Case {
        std::int32_t level;
        bool dualStart;
        std::optional<int> storedUnlock;
        bool offered;
    };
    // Without a stored level the limit is 30; with one, it is the stored level. With 35 stored,
    // level 32 is refused although it is past 30 and has extra nodes, while 36 is offered. Level
    // 35 with 30 stored is refused only for want of extra start nodes.
    const Case cases[] = {
        {30, true, std::nullopt, true}, {29, true, std::nullopt, false},
        {35, false, 30, false},         {32, true, 35, false},
        {36, true, 35, true},           {30, true, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        std::vector<std::pair<std::string, int>> settings;
        if (c.storedUnlock) {
            settings.emplace_back(std::string(Constants::LevelUnlockedPref), *c.storedUnlock);
        }
        Open(c.level, 40, {{c.level, c.dualStart}}, settings);
        EXPECT_EQ(Component<GameModeSelector>().IsFeatureAvailable(), c.offered);
        EXPECT_EQ(Shown("GameModeToggle"), c.offered);
    }
}

// The levels run 29, 30, 31, 30, 29, 30. Level 30 is entered three times, and only the first entry
// may show the popup.
TEST_F(FeatureSelectorsTest, ReachingLevel30StoresItOnceShowsThePopupOnceAndLowerLevelsForceSingleStart) {
    Open(29, 40, {{29, false}, {30, true}, {31, true}});
    EXPECT_FALSE(Shown("GameModeToggle"));
    EXPECT_FALSE(Setting(Constants::LevelUnlockedPref));

    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_EQ(Setting(Constants::LevelUnlockedPref), 30);
    EXPECT_TRUE(Shown("Dual Start Unlocked Popup"));
    EXPECT_TRUE(Shown("GameModeToggle"));
    EXPECT_TRUE(Shown("Single Look"));
    Press("DualStartPopupOkButton");
    EXPECT_FALSE(Shown("Dual Start Unlocked Popup"));

    Press("GameModeToggle");
    EXPECT_TRUE(DualApplied());
    EXPECT_TRUE(Shown("Dual Look"));
    EXPECT_FALSE(Shown("Single Look"));

    // The next level keeps the mode; neither it nor coming back announces the mode again.
    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_TRUE(DualApplied());
    match->Controller().PlayPreviousLevel();
    match->Step();
    EXPECT_FALSE(Shown("Dual Start Unlocked Popup"));
    EXPECT_EQ(Setting(Constants::LevelUnlockedPref), 30);

    // Going down to 29 does more than hide the toggle: it stores single start. The return to 30
    // therefore comes up single, although dual was chosen there earlier.
    match->Controller().PlayPreviousLevel();
    match->Step();
    EXPECT_EQ(Component<GameModeSelector>().SelectedGameMode(), 0);
    EXPECT_EQ(Setting(Constants::GameModePreffered), 0);
    EXPECT_FALSE(Shown("GameModeToggle"));
    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_TRUE(SingleApplied());
    EXPECT_FALSE(Shown("Dual Start Unlocked Popup"));
}

TEST_F(FeatureSelectorsTest, TheQuitQuestionAskedOverAnUnlockPopupTakesThePresses) {
    Open(29, 40, {{29, false}, {30, true}});
    match->Controller().PlayNextLevel();
    match->Step();
    ASSERT_TRUE(Shown("Dual Start Unlocked Popup"));

    // The popup's own button has not been pressed yet, so it still waits for an answer and has to
    // return once the quit question is gone.
    match->engine->GetInput().PressBackKey();
    match->Step();
    ASSERT_TRUE(Shown("Quit Game Panel"));
    EXPECT_FALSE(Shown("Dual Start Unlocked Popup")) << "it steps aside for the question";
    Press("QuitNoButton");
    EXPECT_FALSE(Shown("Quit Game Panel"));
    EXPECT_TRUE(Shown("Dual Start Unlocked Popup")) << "and comes back after it";
}

TEST_F(FeatureSelectorsTest, ALevelWithoutExtraStartNodesForcesSingleStartOnEnteringIt) {
    // Mode 1 is stored from the outset, so level 34 comes up dual without a press. Level 35 has no
    // extra nodes and overwrites the mode with 0, which is why level 36 offers the toggle again
    // but starts single.
    Open(34, 40, {{34, true}, {35, false}, {36, true}},
         {{std::string(Constants::LevelUnlockedPref), 30}, {std::string(Constants::GameModePreffered), 1}});
    EXPECT_TRUE(DualApplied());
    EXPECT_TRUE(Shown("Dual Look"));

    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_FALSE(Shown("GameModeToggle"));
    EXPECT_EQ(Setting(Constants::GameModePreffered), 0);

    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_TRUE(Shown("GameModeToggle"));
    EXPECT_TRUE(SingleApplied());
    EXPECT_TRUE(Shown("Single Look"));
}

TEST_F(FeatureSelectorsTest, SwitchingTheStartModeBeforeTheStartAppliesAtOnceAndWhilePausedAsksFirst) {
    Open(30, 30, {{30, true}}, {{std::string(Constants::LevelUnlockedPref), 30}});
    // The 37 units must outlast the toggle: before the start the mode is applied to the match as
    // it stands, without a restart.
    MarkHumanStartNode();
    Press("GameModeToggle");
    EXPECT_TRUE(DualApplied());
    EXPECT_EQ(Setting(Constants::GameModePreffered), 1);
    EXPECT_FALSE(Shown("Game Mode Confirm Panel"));
    EXPECT_FALSE(Restarted());
    EXPECT_EQ(State(), GameState::Init);

    StartAndPause();
    MarkHumanStartNode();
    Press("GameModeToggle");
    EXPECT_TRUE(Shown("Game Mode Confirm Panel"));
    EXPECT_TRUE(DualApplied());
    // A no must leave the owners, the stored mode and the paused match as they were, so the same
    // press can ask again below.
    Press("GameModeConfirmNoButton");
    EXPECT_FALSE(Shown("Game Mode Confirm Panel"));
    EXPECT_TRUE(DualApplied());
    EXPECT_EQ(Setting(Constants::GameModePreffered), 1);
    EXPECT_EQ(State(), GameState::Paused);
    EXPECT_FALSE(Restarted());

    Press("GameModeToggle");
    Press("GameModeConfirmYesButton");
    EXPECT_FALSE(Shown("Game Mode Confirm Panel"));
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_TRUE(Restarted());
    EXPECT_TRUE(SingleApplied());
    EXPECT_EQ(Setting(Constants::GameModePreffered), 0);
    EXPECT_TRUE(Shown("Init Panel"));
    EXPECT_FALSE(Shown("Pause Panel"));

    // And back to dual through a restart: the restart itself applies the stored mode, once.
    StartAndPause();
    match->RunGameSeconds(3.0); // the earlier start animation is over
    // With no animation active here, the one counted after the restart can come only from that
    // restart. Two would mean that the mode had been applied twice.
    ASSERT_EQ(ConquerAnimations(), 0);
    Press("GameModeToggle");
    Press("GameModeConfirmYesButton");
    EXPECT_TRUE(DualApplied());
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(ConquerAnimations(), 1) << "one start animation on the player's extra start node";
}

// ----- bonus nodes

TEST_F(FeatureSelectorsTest, EveryLevelChangeOntoLevel15AnnouncesBonusNodesAndLowerLevelsSwitchThemOff) {
    Open(14, 20, {{14, false}, {15, false}, {16, false}});
    EXPECT_FALSE(Shown("BonusNodesToggle"));
    // Both passes enter level 15 from 14, and both must show the popup. This differs from dual
    // start, whose popup stays away once its level is stored.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        match->Controller().PlayNextLevel();
        match->Step();
        EXPECT_TRUE(Shown("Bonus Nodes Unlocked Popup"));
        EXPECT_FALSE(Shown("Bonus Node Tutorial Panel")) << "one popup at a time";
        EXPECT_TRUE(Shown("BonusNodesToggle"));
        Press("BonusNodesPopupOkButton");
        EXPECT_FALSE(Shown("Bonus Nodes Unlocked Popup"));
        // Then level 15 explains its bonus.
        EXPECT_TRUE(Shown("Bonus Node Tutorial Panel"));
        Press("BonusTutorialCloseButton");
        EXPECT_FALSE(Shown("Bonus Node Tutorial Panel"));
        // Only the first pass goes on to 16 and back down to 14, which leaves the match where the
        // second pass has to begin.
        if (entry == 0) {
            Press("BonusNodesToggle");
            EXPECT_EQ(Setting(Constants::BonusNodeActivationPreffered), 1);
            EXPECT_TRUE(match->Node(0).BonusActive());
            match->Controller().PlayNextLevel();
            match->Step();
            EXPECT_FALSE(Shown("Bonus Nodes Unlocked Popup"));
            EXPECT_TRUE(match->Node(0).BonusActive());
            match->Controller().PlayPreviousLevel();
            match->Step();
            EXPECT_TRUE(match->Node(0).BonusActive());
            match->Controller().PlayPreviousLevel();
            match->Step();
            // Level 14 is below the feature, so entering it clears the stored choice, the
            // selector's value and the bonus on the node, besides hiding the toggle.
            EXPECT_EQ(Setting(Constants::BonusNodeActivationPreffered), 0);
            EXPECT_EQ(Component<BonusNodeSelector>().EnabledBonusNodes(), 0);
            EXPECT_FALSE(match->Node(0).BonusActive());
            EXPECT_FALSE(Shown("BonusNodesToggle"));
        }
    }
    // The second pass ends on level 15 with the bonus still off: the choice made in the first pass
    // was overwritten on level 14 and does not come back.
    EXPECT_TRUE(Shown("Off Look"));
    EXPECT_FALSE(match->Node(0).BonusActive());
}

TEST_F(FeatureSelectorsTest, OpeningTheGameOnLevel15DoesNotAnnounceBonusNodes) {
    // The popup belongs to a change of level, so a scene that starts on 15 offers the toggle
    // without announcing it.
    Open(15, 15, {{15, false}});
    EXPECT_TRUE(Shown("BonusNodesToggle"));
    EXPECT_FALSE(Shown("Bonus Nodes Unlocked Popup"));
}

TEST_F(FeatureSelectorsTest, SwitchingBonusNodesWhilePausedAsksFirstAndAcceptingRestarts) {
    // Level 18 is past 15, where the toggle comes in, and is not one of the levels 15, 20 and 25
    // that explain a bonus, so no panel lies over the first press.
    Open(18, 18, {{18, false}});
    MarkHumanStartNode();
    Press("BonusNodesToggle");
    EXPECT_TRUE(match->Node(0).BonusActive());
    EXPECT_TRUE(Shown("On Look"));
    EXPECT_FALSE(Restarted());

    StartAndPause();
    MarkHumanStartNode();
    Press("BonusNodesToggle");
    EXPECT_TRUE(Shown("Bonus Nodes Confirm Panel"));
    Press("BonusNodesConfirmNoButton");
    EXPECT_TRUE(match->Node(0).BonusActive());
    EXPECT_EQ(Setting(Constants::BonusNodeActivationPreffered), 1);
    EXPECT_EQ(State(), GameState::Paused);

    // The same toggle that kept the 37 units before the start must lose them here, since a yes
    // puts the change through a restart.
    Press("BonusNodesToggle");
    Press("BonusNodesConfirmYesButton");
    EXPECT_FALSE(Shown("Bonus Nodes Confirm Panel"));
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_FALSE(match->Node(0).BonusActive());
    EXPECT_EQ(Setting(Constants::BonusNodeActivationPreffered), 0);
    EXPECT_TRUE(Shown("Off Look"));
}

// ----- colour

TEST_F(FeatureSelectorsTest, TheColourButtonShowsFromLevel10) {
    // Level 12 is unlocked throughout, so hiding the button again on the way back to 9 shows that
    // it follows the current level and not the highest one reached.
    Open(9, 12, {{9, false}, {10, false}});
    EXPECT_FALSE(Shown("ColorPanelButton"));
    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_TRUE(Shown("ColorPanelButton"));
    match->Controller().PlayPreviousLevel();
    match->Step();
    EXPECT_FALSE(Shown("ColorPanelButton"));
}

TEST_F(FeatureSelectorsTest, AColourChosenBeforeTheStartAppliesAtOnceAndWhilePausedAfterTheRestartQuestion) {
    Open(12, 12, {{12, false}});
    ColorSelector& colors = Component<ColorSelector>();
    // The mark is the first child of the colour button. ActiveSelf reads its own switch whatever
    // its parents show, so it can be checked while the colour panel is closed, as it is in the
    // next check.
    auto markOn = [this](int i) {
        return Widget(*match->engine, "ColorButton" + std::to_string(i)).Children().front()->ActiveSelf();
    };
    EXPECT_TRUE(markOn(0));

    MarkHumanStartNode();
    Press("ColorPanelButton");
    ASSERT_TRUE(Shown("Color Panel"));
    Press("ColorButton2");
    EXPECT_FALSE(Shown("Color Panel"));
    EXPECT_EQ(colors.SelectedColorIndex, 2);
    EXPECT_EQ(match->Player(0).Color.ID, 2);
    EXPECT_EQ(Setting(ColorSelector::_prefColor), 2);
    EXPECT_FALSE(Restarted());
    EXPECT_TRUE(markOn(2));
    EXPECT_FALSE(markOn(0));

    StartAndPause();
    MarkHumanStartNode();
    Press("ColorPanelButton");
    // While paused the pick is held back and the human keeps colour 2 until the question is
    // answered. A no drops the pick altogether, so it has to be made again below.
    Press("ColorButton4");
    EXPECT_TRUE(Shown("Color Change Confirm Popup"));
    EXPECT_EQ(match->Player(0).Color.ID, 2);
    Press("ColorConfirmNoButton");
    EXPECT_FALSE(Shown("Color Change Confirm Popup"));
    EXPECT_EQ(colors.SelectedColorIndex, 2);
    EXPECT_EQ(match->Player(0).Color.ID, 2);
    EXPECT_EQ(Setting(ColorSelector::_prefColor), 2);
    EXPECT_EQ(State(), GameState::Paused);

    Press("ColorPanelButton");
    Press("ColorButton4");
    Press("ColorConfirmYesButton");
    EXPECT_FALSE(Shown("Color Change Confirm Popup"));
    EXPECT_EQ(colors.SelectedColorIndex, 4);
    EXPECT_EQ(match->Player(0).Color.ID, 4);
    // The human swaps with the player whose colour was taken. Player 4 gets 0, the colour the
    // human had at first, and not 2, the one worn just before this change.
    EXPECT_EQ(match->Player(4).Color.ID, 0);
    EXPECT_EQ(Setting(ColorSelector::_prefColor), 4);
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_TRUE(markOn(4));
    EXPECT_FALSE(markOn(2));
}

// ----- speed slider

TEST_F(FeatureSelectorsTest, TheSpeedSliderTakesTheHeightForTheNumberOfSwitchesShown) {
    struct Case {
        std::int32_t level;
        bool dualStart;
        int switches;
    };
    // The bonus switch counts from level 15 and the start mode switch from 30 if the level has
    // extra nodes. Level 12 thus has none, 15 has one, 30 without extra nodes still one, and 30
    // with them two. That number is the index into _heights.
    for (const Case& c : {Case{12, false, 0}, Case{15, false, 1}, Case{30, false, 1}, Case{30, true, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Open(c.level, c.level, {{c.level, c.dualStart}});
        SliderDisplayScript& display = Component<SliderDisplayScript>();
        const engine::RectTransform& rect = *W("SpeedSlider").GetComponent<engine::RectTransform>();
        // Copied before the screen turns, so the second check compares against the height the
        // slider had at first.
        const float expected = display._heights.at(static_cast<std::size_t>(c.switches));
        EXPECT_FLOAT_EQ(rect.sizeDelta.y, expected);
        // Turning the screen moves the slider, but leaves its height.
        match->engine->GetScreen() = {720, 1280, 320.0f};
        match->Step();
        EXPECT_FLOAT_EQ(rect.sizeDelta.y, expected);
    }
    // Guards the loop above: if the heights were all equal, it would pass whatever number of
    // switches was counted.
    EXPECT_NE(Component<SliderDisplayScript>()._heights[0], Component<SliderDisplayScript>()._heights[2]);
}

TEST_F(FeatureSelectorsTest, TheSliderHeightFollowsALevelChange) {
    Open(14, 15, {{14, false}, {15, false}});
    SliderDisplayScript& display = Component<SliderDisplayScript>();
    const engine::RectTransform& rect = *W("SpeedSlider").GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect.sizeDelta.y, display._heights[0]);
    // Level 15 brings in the bonus switch, so the expected entry moves from index 0 to 1. rect is
    // the same slider throughout, so its height has to change within the open scene.
    match->Controller().PlayNextLevel();
    match->Step();
    EXPECT_FLOAT_EQ(rect.sizeDelta.y, display._heights[1]);
}

TEST(SliderPercentTest, TheValueIsRoundedToTwoDecimalsHalvesToEvenAndWrittenAsPercent) {
    struct Case {
        float value;
        const char* text;
    };
    // 1.125 and 1.375 are exact in binary, so they are true halves: 112.5 goes down to the even
    // 112 and 137.5 up to the even 138. Rounding halves up would give 113 for the first.
    for (const Case& c : {Case{1.5f, "150%"}, Case{0.75f, "75%"}, Case{3.0f, "300%"}, Case{1.13f, "113%"},
                          Case{1.125f, "112%"}, Case{1.375f, "138%"}, Case{2.071f, "207%"}}) {
        EXPECT_EQ(SliderDisplayScript::PercentText(c.value), c.text) << c.value;
    }
}

TEST_F(FeatureSelectorsTest, ThePercentShowsOnTheKnobAfterAChangeForHalfASecondOfGameTime) {
    Open(12, 12, {{12, false}});
    EXPECT_FALSE(Shown("Speed Percent")) << "the change made while the slider is set up shows nothing";
    auto& slider = *W("SpeedSlider").GetComponent<engine::Slider>();
    slider.SetValue(2.0f);
    EXPECT_TRUE(Shown("Speed Percent"));
    EXPECT_EQ(W("Percent").GetComponent<engine::Text>()->text, "200%");
    match->RunGameSeconds(0.4);
    EXPECT_TRUE(Shown("Speed Percent"));
    // This change comes 0.4 s after the first. The check 0.45 s later is 0.85 s past the first
    // change, so the percent shows only if the time began anew; another 0.1 s makes 0.55 s and it
    // must be gone.
    slider.SetValue(1.5f);
    EXPECT_EQ(W("Percent").GetComponent<engine::Text>()->text, "150%");
    match->RunGameSeconds(0.45);
    EXPECT_TRUE(Shown("Speed Percent")) << "a change starts the half second again";
    match->RunGameSeconds(0.1);
    EXPECT_FALSE(Shown("Speed Percent"));
}

TEST_F(FeatureSelectorsTest, WithTheSlowestSpeedStoredTheFirstChangeOfThePlayerShowsThePercent) {
    // With the lowest speed stored, setting up the slider may not change its value at all.
    // Ignoring the first change heard, in place of the one made during set-up, could then swallow
    // the player's own.
    Open(12, 12, {{12, false}}, {}, Constants::MinGameSpeed);
    W("SpeedSlider").GetComponent<engine::Slider>()->SetValue(1.0f);
    EXPECT_TRUE(Shown("Speed Percent"));
    EXPECT_EQ(W("Percent").GetComponent<engine::Text>()->text, "100%");
}

// ----- bonus explanation

TEST_F(FeatureSelectorsTest, TheBonusExplanationShowsOnLevels15And20And25Only) {
    struct Case {
        std::int32_t level;
        const char* title;
    };
    // A null title means that nothing may be explained on that level. The neighbours 14, 16, 24
    // and 26 check that the explanation does not spill over to the levels around.
    const Case cases[] = {{14, nullptr}, {15, "Production bonus"}, {16, nullptr}, {20, "Shield bonus"},
                          {24, nullptr}, {25, "Speed bonus"},      {26, nullptr}};
    Open(14, 26, {{14, false}, {15, false}, {16, false}, {20, false}, {24, false}, {25, false}, {26, false}});
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Selecting the level before lets PlayNextLevel land on the wanted one: for 20 it selects
        // 19, which need not be among the levels added above. The explanation is thus tested
        // through a real level change.
        match->Manager().SetSelectedLevel(c.level - 1);
        match->Controller().PlayNextLevel();
        match->Step();
        ASSERT_EQ(match->Controller().GetActualLevelId(), c.level);
        // The popup of level 15 comes first; the explanation follows once it is closed.
        if (c.level == 15) {
            EXPECT_FALSE(Shown("Bonus Node Tutorial Panel"));
            Press("BonusNodesPopupOkButton");
        }
        EXPECT_EQ(Shown("Bonus Node Tutorial Panel"), c.title != nullptr);
        if (c.title != nullptr) {
            // The first text found under the panel is taken as the title, so a text placed ahead
            // of it in the scene would break this check.
            const auto* title =
                W("Bonus Node Tutorial Panel").GetComponentsInChildren<engine::Text>(true).front();
            EXPECT_EQ(title->text, c.title);
            EXPECT_NE(W("Bonus Icon").GetComponent<engine::Image>()->sprite, nullptr);
            EXPECT_FALSE(Shown("Bonus Nodes Unlocked Popup"));
            Press("BonusTutorialCloseButton");
            EXPECT_FALSE(Shown("Bonus Node Tutorial Panel"));
        }
    }
}

TEST_F(FeatureSelectorsTest, OpeningTheGameOnLevel20ExplainsTheShieldBonus) {
    // Unlike the unlock popup of level 15, the explanation needs no level change: it also shows
    // when the game opens on its level.
    Open(20, 20, {{20, false}});
    EXPECT_TRUE(Shown("Bonus Node Tutorial Panel"));
    MarkHumanStartNode();
    Press("BonusTutorialCloseButton");
    Press("StartButton");
    Press("PauseButton");
    Press("RestartButton");
    EXPECT_FALSE(Shown("Bonus Node Tutorial Panel")) << "a restart does not explain the bonus again";
}

} // namespace
} // namespace tarvelle::testing
