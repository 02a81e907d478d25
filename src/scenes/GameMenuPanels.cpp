/*
 * Lays out the menu canvas and connects its controls to GameMenuController. BuildGameMenu makes
 * the canvas, the controller and the click sound, then runs a Builder whose methods add the panels
 * one group at a time and store pointers to them in the controller. Presses travel the other way,
 * through lambdas that hold the controller's pointer. The order of the steps matters: it decides
 * what draws on top, and some steps use what earlier ones stored. Controls that move when the
 * screen turns are also entered in the OrientationLayout with a portrait and a landscape place.
 */
#include "scenes/GameMenuPanels.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ImmediateGui.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/GameMenuController.h"
#include "menus/MobileFps.h"
#include "menus/PreparingLevelIndicator.h"
#include "scenes/MatchSummaryView.h"
#include "scenes/OptionsPanel.h"
#include "scenes/OrientationLayout.h"
#include "scenes/PanelKit.h"
#include "scenes/SceneSounds.h"
#include "scenes/SkipAndRatePanels.h"
#include "scenes/SummaryCard.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tarvelle {

namespace {

using engine::Button;
using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using panels::AddButton;
using panels::AddIconButton;
using panels::AddLabel;
using panels::ButtonLook;
using panels::Offset;
using panels::Pinned;
using ui::Icon;
using ui::Palette;

// Below the game-service panels and the video, above the game.
constexpr int MenuSortingOrder = 10;

constexpr Vector2 Round{96.0f, 96.0f};
constexpr Vector2 Wide{480.0f, 100.0f};
// Two of these centred at -124 and 124 leave a gap of 16 and span 480 from edge to edge, the width
// of one Wide button. A change to either size or to the offsets breaks that alignment in the pause
// panel.
constexpr Vector2 Half{232.0f, 96.0f};
constexpr Vector2 SliderSize{240.0f, 96.0f};
// The row of controls along the bottom edge: its centre above the edge (clear of a phone's gesture
// bar), and its members' offsets.
constexpr float BottomRowY = 96.0f;
// The play button reaches 150 from the centre and a Round button is 48 to each side, so at 220 the
// skip button starts at 172, leaving a gap of 22.
constexpr float RowSideX = 220.0f;

// The game speed as players read it: "1.5x", "0.75x", "3x".
std::string SpeedText(float speed) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(speed));
    std::string s(text);
    // The loop stops at the decimal point, so zeros of the whole part survive: "10.00" becomes
    // "10." here and "10" below, while "1.50" becomes "1.5" and keeps its point.
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s + "x";
}

// A modal screen with its title; the root shows and hides it.
struct Modal {
    SceneObject* root = nullptr;
    SceneObject* card = nullptr;
};

Modal AddModal(Engine& engine, SceneObject& canvas, const std::string& name, Vector2 cardSize,
               const std::string& title, engine::Color titleColor = Palette::Text) {
    const panels::ModalPanel modal = panels::AddModalPanel(engine, canvas, name, cardSize);
    // The title is 200 narrower than the card, which leaves 100 free on each side: 360 wide on a
    // card of 560.
    AddLabel(engine, modal.card, "Title", Pinned({0.5f, 1.0f}, {0.0f, -58.0f}, {cardSize.x - 200.0f, 70.0f}),
             title, 46)
        .color = titleColor;
    // The members of ModalPanel are references to scene objects, so these pointers stay good after
    // the local variable is gone.
    return {&modal.root, &modal.card};
}

// Holds what the panel methods share during one BuildGameMenu call. It is a local there and gone
// before the first press, so the handlers copy the menu pointer and must not capture "this".
// summaryView stays null until EndPanels sets it, and EndPanel dereferences it, so EndPanel can't
// be called earlier.
struct Builder {
    Engine& engine;
    GameMenuController& menu;
    SceneObject& canvas;
    OrientationLayout& layout;
    LevelController& controller;
    MatchSummary* matchSummary = nullptr;
    MatchSummaryView* summaryView = nullptr;

    void InitPanel() {
        SceneObject& panel = panels::AddGroup(engine, canvas, "Init Panel", panels::Stretch());
        menu._initPanel = &panel;

        // Only the bars at the edges take presses: the level between them stays free for the first drag.
        constexpr Vector2 BarSize{500.0f, 148.0f};
        // In portrait the bar covers 156 to 304 below the top edge, and the options button ends at
        // 134, so the two can't touch even on a narrow screen. The landscape place further down,
        // 110 below the edge, puts them side by side at the same height.
        const panels::Placement barPortrait = Pinned({0.5f, 1.0f}, {0.0f, -230.0f}, BarSize);
        SceneObject& bar = panels::AddPanel(engine, panel, "Level Bar", barPortrait);
        bar.SetActive(true);
        // A portrait screen has height to spare: the bar moves down, out of the options button's corner.
        layout.Entries.push_back({bar.GetComponent<engine::RectTransform>(), barPortrait,
                                  Pinned({0.5f, 1.0f}, {0.0f, -110.0f}, BarSize)});
        Button& previous =
            AddIconButton(engine, bar, "InitPreviousLevelButton",
                          Pinned({0.0f, 0.5f}, {74.0f, 0.0f}, {108.0f, 108.0f}), Icon::Previous, {});
        Button& next = AddIconButton(engine, bar, "InitNextLevelButton",
                                     Pinned({1.0f, 0.5f}, {-74.0f, 0.0f}, {108.0f, 108.0f}), Icon::Next, {});
        GameMenuController* m = &menu;
        // The buttons were made with an empty click handler because the controller needs the start
        // and the end of a press as well as the click; all three are bound here.
        previous.onPointerDown.Add([m] { m->PreviousLevelPointerDown(); });
        previous.onPointerUp.Add([m] { m->PreviousLevelPointerUp(); });
        previous.onClick.Add([m] { m->PlayPreviousLevel(); });
        next.onPointerDown.Add([m] { m->NextLevelPointerDown(); });
        next.onPointerUp.Add([m] { m->NextLevelPointerUp(); });
        next.onClick.Add([m] { m->PlayNextLevel(); });
        menu._previousLevelBtns.push_back(&previous);
        menu._nextLevelBtns.push_back(&next);
        AddLabel(engine, bar, "Level Caption", Offset({0.0f, 40.0f}, {240.0f, 36.0f}), "LEVEL", 24).color =
            Palette::MutedText;
        // IngameGui runs before this and adds its own text, so the in-game number is the first
        // entry of this list and the bar's number the second. Both start empty.
        menu._levelTexts.push_back(
            &AddLabel(engine, bar, "Level Number", Offset({0.0f, -14.0f}, {240.0f, 84.0f}), "", 70));

        Button& start = AddIconButton(
            engine, panel, "StartButton", Pinned({0.5f, 0.0f}, {0.0f, BottomRowY}, {300.0f, 112.0f}),
            Icon::Play, [m] { m->StartLevel(); }, ButtonLook::Primary, "Play", 40);
        Button& skip = AddIconButton(engine, panel, "InitSkipLevelButton",
                                     Pinned({0.5f, 0.0f}, {RowSideX, BottomRowY}, Round), Icon::Skip,
                                     [m] { m->ShowSkipLevelPanel(); });
        // Hidden from the start; the controller gets the object so that it can show the button.
        skip.Object().SetActive(false);
        menu._skipLevelButtonInitPanel = &skip.Object();
        PreparingCard(panel, start);
    }

    // Where the board will appear, while the level is still being made.
    void PreparingCard(SceneObject& panel, Button& start) {
        constexpr Vector2 CardSize{460.0f, 150.0f};
        SceneObject& card =
            panels::AddPanel(engine, panel, "Preparing Level", Offset({0.0f, 0.0f}, CardSize));
        AddLabel(engine, card, "Preparing Label", Offset({0.0f, 22.0f}, {CardSize.x - 40.0f, 56.0f}),
                 "Preparing level", 38);
        // Added to the canvas and not to the card, so switching the card off doesn't switch off
        // the component that looks after it.
        auto& indicator = canvas.AddComponent<PreparingLevelIndicator>();
        indicator._levelController = menu._levelController;
        indicator._card = &card;
        indicator._startButton = &start;
        constexpr float DotGap = 40.0f;
        // Subtracting 1 from the index centres the row: the dots land at -40, 0 and 40, with 18
        // between neighbours.
        for (int i = 0; i < 3; ++i) {
            engine::Image& dot = panels::AddIcon(
                engine, card, "Preparing Dot " + std::to_string(i),
                Offset({DotGap * static_cast<float>(i - 1), -34.0f}, {22.0f, 22.0f}), Icon::Knob);
            dot.color = Palette::Accent;
            indicator._dots.push_back(&dot);
        }
    }

    void IngameGui() {
        SceneObject& gui = panels::AddGroup(engine, canvas, "Ingame Gui", panels::Stretch());
        GameMenuController* m = &menu;
        // Same corner and size as the options button in Fragment. That one is built later, so it
        // would cover this button if both groups were shown.
        AddIconButton(engine, gui, "PauseButton", Pinned({1.0f, 1.0f}, {-80.0f, -86.0f}, Round), Icon::Pause,
                      [m] { m->ShowBackToMenuPanel(); });
        engine::Text& level = AddLabel(engine, gui, "Ingame Level Text",
                                       Pinned({0.5f, 1.0f}, {0.0f, -70.0f}, {220.0f, 56.0f}), "", 36);
        level.color = Palette::MutedText;
        menu._levelTexts.push_back(&level);
        gui.SetActive(false);
        menu._ingameGui = &gui;
    }

    void PausePanel() {
        GameMenuController* m = &menu;
        Modal modal = AddModal(engine, canvas, "Pause Panel", {560.0f, 340.0f}, "Paused");
        AddIconButton(
            engine, *modal.card, "ResumeButton", Offset({0.0f, 18.0f}, Wide), Icon::Play,
            [m] { m->HideBackToMenuPanel(); }, ButtonLook::Primary, "Resume");
        AddIconButton(
            engine, *modal.card, "RestartButton", Offset({-124.0f, -104.0f}, Half), Icon::Restart,
            [m] { m->RestartLevel(); }, ButtonLook::Secondary, "Restart");
        AddIconButton(
            engine, *modal.card, "BackToMenuButton", Offset({124.0f, -104.0f}, Half), Icon::Home,
            [m] { m->BackToMenu(); }, ButtonLook::Secondary, "Menu");
        // The controller needs only the root, since the card and its buttons go on and off with
        // it.
        menu._backToMenuPanel = modal.root;
    }

    // Runs after PausePanel, so the options button and the speed slider draw over the pause screen
    // when both are shown.
    void Fragment() {
        GameMenuController* m = &menu;
        SceneObject& fragment = panels::AddGroup(engine, canvas, "Pause Init Fragment", panels::Stretch());
        AddIconButton(engine, fragment, "OptionsButton", Pinned({1.0f, 1.0f}, {-80.0f, -86.0f}, Round),
                      Icon::Options, [m] { m->ShowOptions(); });

        // The slider's lower edge is at 184, which clears the play button's top at 152. In
        // landscape it moves beside that button instead, with its right edge at -240 against the
        // button's left edge at -150.
        const panels::Placement portrait = Pinned({0.5f, 0.0f}, {0.0f, 232.0f}, SliderSize);
        engine::Slider& slider = panels::AddSlider(engine, fragment, "SpeedSlider", portrait);
        // Authored on the game's range, so setting the range when the menu starts changes nothing.
        slider.SetMinValue(Constants::MinGameSpeed);
        slider.SetMaxValue(Constants::MaxGameSpeed);
        // The range and the first value are set before the listener is added below, so building
        // the menu doesn't call ChangeGameSpeed. The label reads the value after this line and
        // starts out correct.
        slider.SetValueWithoutNotify(Constants::MinGameSpeed);
        engine::Text& value = AddLabel(engine, slider.Object(), "SpeedValueLabel",
                                       Pinned({0.5f, 1.0f}, {0.0f, 16.0f}, {300.0f, 40.0f}),
                                       "Speed " + SpeedText(slider.Value()), 28);
        value.color = Palette::MutedText;
        slider.onValueChanged.Add([m, &value](float speed) {
            value.text = "Speed " + SpeedText(speed);
            // The argument is a constant 0, not the new speed; the controller has the slider
            // itself through _gameSpeedSlider.
            m->ChangeGameSpeed(0);
        });
        menu._gameSpeedSlider = &slider;
        menu._pauseInitFragmentPanel = &fragment;

        // In landscape the slider joins the bottom row on the left, keeping the middle of the screen free.
        layout.Entries.push_back({slider.Object().GetComponent<engine::RectTransform>(), portrait,
                                  Pinned({0.5f, 0.0f}, {-360.0f, BottomRowY - 10.0f}, SliderSize), true});
    }

    struct Action {
        // The name is the scene object's and the caption is what players read. Both are bare
        // pointers, so pass string literals or text that outlives the call.
        const char* name;
        Icon icon;
        const char* caption;
        std::function<void()> onClick;
    };

    // An end-of-match card: a title and a line, the summary of the match, one big action and a
    // row of smaller ones below it (with room for a third).
    SceneObject* EndPanel(const std::string& name, const std::string& title, engine::Color titleColor,
                          const std::string& line, Action main, std::vector<Action> row) {
        const summary::EndCard card =
            summary::AddEndCard(engine, canvas, *summaryView, name, title, titleColor, line);
        card.PlaceMain(AddIconButton(engine, card.card, main.name, Offset({0.0f, 0.0f}, Wide), main.icon,
                                     std::move(main.onClick), ButtonLook::Primary, main.caption));
        // The list is this call's own copy, so the handlers can be moved out of it; a const loop
        // variable would turn the moves into copies.
        for (Action& action : row) {
            AddIconButton(engine, card.row, action.name, Offset({0.0f, 0.0f}, MatchSummaryView::RowSlotSize),
                          action.icon, std::move(action.onClick), ButtonLook::Secondary, action.caption, 24);
        }
        return &card.root;
    }

    void EndPanels() {
        GameMenuController* m = &menu;
        // Has to come first, because both end cards are built around this one view. The summary
        // pointer may be null and is passed on as it is.
        summaryView = &summary::BuildSummaryView(engine, canvas, matchSummary, controller);
        menu._finishWinPanel =
            EndPanel("Win Panel", "Victory!", Palette::Accent, "Level cleared",
                     {"WinNextLevelButton", Icon::Next, "Next level", [m] { m->PlayNexLevelAfterWin(); }},
                     {{"WinRestartButton", Icon::Restart, "Replay", [m] { m->RestartLevel(); }},
                      {"WinBackToMenuButton", Icon::Home, "Menu", [m] { m->BackToMenu(); }}});
        menu._finishFailPanel =
            EndPanel("Fail Panel", "Defeated", Palette::Warning, "Every node was lost",
                     {"FailRestartButton", Icon::Restart, "Try again", [m] { m->RestartLevel(); }},
                     {{"FailSkipLevelButton", Icon::Skip, "Skip", [m] { m->ShowSkipLevelPanel(); }},
                      {"FailBackToMenuButton", Icon::Home, "Menu", [m] { m->BackToMenu(); }}});
    }

    // Called after the end cards and the options panel, so both of these screens draw over them.
    void QuitAndNetwork() {
        GameMenuController* m = &menu;
        Modal quit = AddModal(engine, canvas, "Quit Game Panel", {560.0f, 300.0f}, "Quit the game?");
        AddLabel(engine, *quit.card, "Subtitle", Offset({0.0f, 40.0f}, {480.0f, 40.0f}),
                 "Your unlocked levels are saved.", 28)
            .color = Palette::MutedText;
        AddButton(
            engine, *quit.card, "QuitYesButton", Offset({-124.0f, -60.0f}, Half), "Quit",
            [m] { m->QuitGame(); }, ButtonLook::Danger);
        AddButton(
            engine, *quit.card, "QuitNoButton", Offset({124.0f, -60.0f}, Half), "Stay",
            [m] { m->CloseQuitGamePanel(); }, ButtonLook::Primary);
        menu._quitGamePanel = quit.root;

        Modal network =
            AddModal(engine, canvas, "Network Not Reachable Panel", {560.0f, 340.0f}, "No connection");
        AddLabel(engine, *network.card, "Message", Offset({0.0f, 14.0f}, {480.0f, 90.0f}),
                 "The network cannot be reached right now.", 30);
        AddButton(
            engine, *network.card, "NetworkOkButton", Offset({0.0f, -100.0f}, Half), "OK",
            [m] { m->HideNetworkNotReachablePanel(); }, ButtonLook::Primary);
        menu._networkNotReachablePanel = network.root;
    }
};

} // namespace

GameMenuController& BuildGameMenu(Engine& engine, LevelController& controller, AIDifficultyManager& aiManager,
                                  const std::shared_ptr<engine::AudioMixer>& mixer, MatchSummary* summary) {
    SceneObject& canvas = panels::AddCanvas(engine, "Menu Canvas", nullptr, MenuSortingOrder);
    auto& click = canvas.AddComponent<engine::AudioSource>();
    click.clip = SceneSounds::Get().Click;
    // Without this the click could sound once as the scene starts.
    click.playOnAwake = false;
    click.outputMixer = mixer;
    click.outputGroup = "Effects";
    auto& menu = canvas.AddComponent<GameMenuController>();
    // Set before the builder runs, because PreparingCard copies this pointer into its indicator.
    menu._levelController = &controller;
    menu._aiManager = &aiManager;
    menu._buttonClickSound = &click;

    // Later siblings draw over earlier ones: the modal screens come after what they cover.
    Builder builder{engine, menu, canvas, canvas.AddComponent<OrientationLayout>(), controller, summary};
    builder.IngameGui();
    builder.InitPanel();
    builder.PausePanel();
    builder.Fragment();
    builder.EndPanels();
    // The card leaves the game speed readable while it is open.
    std::vector<SceneObject*> keepClear{&menu._gameSpeedSlider->Object()};
    // Fragment keeps no pointer to the speed label, so it is found by name among the slider's
    // children. If the name changes there and not here, the label silently drops out of the list.
    for (SceneObject* child : menu._gameSpeedSlider->Object().Children()) {
        if (child->name == "SpeedValueLabel") {
            keepClear.push_back(child);
        }
    }
    // Depends on Fragment having stored the slider, which the list above dereferences.
    BuildOptionsPanel(engine, canvas, menu, keepClear);
    builder.QuitAndNetwork();
    // Built last so that it covers the init and fail panels, whose skip buttons open it.
    menu._skipLevelPanel = &BuildSkipAndRatePanels(engine, canvas, controller);
    return menu;
}

// Lives on an object of its own, outside the menu canvas, so hiding menu panels doesn't affect it.
MobileFps& BuildFpsCounter(Engine& engine) {
    SceneObject& object = engine.CreateObject("FPS Counter");
    auto& gui = object.AddComponent<engine::ImmediateGui>();
    gui.fontSize = 28;
    gui.labelColor = Palette::Text;
    auto& fps = object.AddComponent<MobileFps>();
    fps._gui = &gui;
    return fps;
}

} // namespace tarvelle
