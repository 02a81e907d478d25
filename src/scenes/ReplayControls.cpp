/*
 * Builds an overlay bar and turns the viewer's presses into playback state that StepWatched then
 * applies to the engine. BeforeFrame matches a press against the table of controls, whose actions
 * change the pause flag, the speed or the leave flag. Changes of pause or speed go through
 * ShowState, which brings icons and marks in line and makes the status text stale. AfterFrame
 * turns the count of frames played into the clock text. The object registers itself with the
 * engine and removes itself again, so the engine must outlive it.
 */
#include "scenes/ReplayControls.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "scenes/PanelKit.h"
#include "scenes/UiArt.h"

#include <algorithm>
#include <cstdio>

namespace tarvelle {

namespace {

using engine::Vector2;
using panels::Pinned;
using ui::Palette;

// Above every panel of the game, below nothing.
constexpr int ControlsSortingOrder = 2000;
constexpr Vector2 Round{96.0f, 96.0f};
// The buttons' centres apart, and the bar's edge around them.
constexpr float Step = 108.0f;
constexpr Vector2 Padding{16.0f, 12.0f};
// Five button centres span four steps: 4 * 108 + 96 + 2 * 16 = 560 wide, and 96 + 2 * 12 = 120
// high. Another button means another step here.
constexpr Vector2 BarSize{4.0f * Step + Round.x + 2.0f * Padding.x, Round.y + 2.0f * Padding.y};
// The bar's lower edge as high above the screen's as the game's bottom row of buttons is, clear of
// a phone's gesture bar; its width leaves a margin at the sides of the narrowest screen (20:9),
// clear of the rounded corners.
constexpr float BottomMargin = 48.0f;
static_assert(BarSize.x <= panels::ShortSideUnits - 80.0f);

// Minutes are not folded into hours: 75 gives 1:15 and 3600 gives 60:00. The largest 32-bit value
// needs eleven characters and the terminator, so the buffer holds any input.
std::string Clock(std::uint32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60U, seconds % 60U);
    return text;
}

} // namespace

ReplayControls::ReplayControls(engine::Engine& engine, std::vector<replay::FrameRun> frames,
                               std::function<std::uint32_t()> framesPlayed)
    : _engine(engine), _frames(std::move(frames)), _framesPlayed(std::move(framesPlayed)) {
    // A run is a count of consecutive frames that share one recorded length, so its time is length
    // times count.
    for (const replay::FrameRun& run : _frames) {
        _totalSeconds += static_cast<double>(run.realSeconds) * run.count;
    }
    engine::Engine::Assembly assembly(engine);
    _canvas = &panels::AddCanvas(engine, "Replay Canvas", nullptr, ControlsSortingOrder);
    // The game scene opens after the first frames; the bar stays through its loading.
    engine.DontDestroyOnLoad(*_canvas);
    engine::SceneObject& bar = panels::AddPanel(engine, *_canvas, "Replay Bar", Pinned({0.5f, 0.0f}, {0.0f, BottomMargin + 0.5f * BarSize.y}, BarSize));
    bar.SetActive(true);
    // In the match's own level number's place at the top, which every level leaves free of its
    // nodes; the level number becomes part of it.
    _status = &panels::AddLabel(engine, *_canvas, "ReplayStatusLabel", Pinned({0.5f, 1.0f}, {0.0f, -70.0f}, {640.0f, 56.0f}),
                                "Replay", 32);
    _status->color = Palette::Text;

    // The click handlers of the bar's buttons stay empty: BeforeFrame runs the actions through
    // _controls, and an action here as well could answer one press twice.
    auto& pause = panels::AddIconButton(engine, bar, "ReplayPauseButton", Pinned({0.5f, 0.5f}, {-2.0f * Step, 0.0f}, Round),
                                        ui::Icon::Pause, [] {}, panels::ButtonLook::Primary);
    auto& play = panels::AddIconButton(engine, bar, "ReplayPlayButton", Pinned({0.5f, 0.5f}, {-2.0f * Step, 0.0f}, Round),
                                       ui::Icon::Play, [] {}, panels::ButtonLook::Primary);
    _playIcon = &play.Object();
    _pauseIcon = &pause.Object();
    _playIcon->SetActive(false);
    // The actions capture this, which stays valid because the class can be neither copied nor
    // moved.
    _controls[0] = {_pauseIcon, [this] {
                        _paused = !_paused;
                        ShowState();
                    }};
    const std::array<const char*, 3> names{"ReplaySpeed1Button", "ReplaySpeed2Button", "ReplaySpeed4Button"};
    const std::array<const char*, 3> labels{"1\xC3\x97", "2\xC3\x97", "4\xC3\x97"};
    for (int i = 0; i < 3; ++i) {
        auto& button = panels::AddButton(engine, bar, names[static_cast<std::size_t>(i)],
                                         Pinned({0.5f, 0.5f}, {(static_cast<float>(i) - 1.0f) * Step, 0.0f}, Round),
                                         labels[static_cast<std::size_t>(i)], [] {});
        // A bar under the chosen speed.
        engine::SceneObject& mark = panels::AddGroup(engine, button.Object(), "Chosen",
                                                     Pinned({0.5f, 0.0f}, {0.0f, 8.0f}, {56.0f, 6.0f}));
        auto& image = mark.AddComponent<engine::Image>();
        image.sprite = ui::RoundedBox({56.0f, 6.0f}, 3.0f, ui::BoxStyle::Button);
        image.color = Palette::Accent;
        image.raycastTarget = false;
        _speedMarks[static_cast<std::size_t>(i)] = &mark;
        // Gives 1, 2 and 4 for the three buttons, the same shift ShowState uses to find the chosen
        // mark. Their controls take slots 1 to 3, between pause and leave.
        const int speed = 1 << i;
        _controls[static_cast<std::size_t>(1 + i)] = {&button.Object(), [this, speed] {
                                                          _speed = speed;
                                                          ShowState();
                                                      }};
    }
    auto& leave = panels::AddIconButton(engine, bar, "ReplayExitButton", Pinned({0.5f, 0.5f}, {2.0f * Step, 0.0f}, Round),
                                        ui::Icon::Close, [] {}, panels::ButtonLook::Danger);
    // Only raises a flag for the owner to read through LeaveRequested; nothing in this class
    // lowers it again.
    _controls[4] = {&leave.Object(), [this] { _leave = true; }};
    assembly.Close();
    ShowState();
    // Registered last, when the pointers the callbacks use have been set.
    _engine.AddFrameObserver(*this);
}

ReplayControls::~ReplayControls() {
    // Without this the engine would keep calling an object that is gone.
    _engine.RemoveFrameObserver(*this);
}

void ReplayControls::ShowState() {
    _pauseIcon->SetActive(!_paused);
    _playIcon->SetActive(_paused);
    // The play button stands where the pause button does and answers the same press.
    _controls[0].object = _paused ? _playIcon : _pauseIcon;
    for (std::size_t i = 0; i < _speedMarks.size(); ++i) {
        _speedMarks[i]->SetActive((1 << i) == _speed);
    }
    // No real second has this value, so the next AfterFrame rewrites the text even within the same
    // second; otherwise a new speed would show late.
    _shownSecond = UINT32_MAX;
}

void ReplayControls::StepWatched(engine::FrameRenderer& renderer, bool playing, float seconds) {
    if (_paused) {
        // No Step runs while paused, so the bar's input is read by hand here; without it the play
        // button could not end the pause.
        BeforeFrame(_engine, seconds);
        renderer.Render(_engine);
        // Ends the input frame that Step would otherwise have ended, so one press does not toggle
        // the pause again on the next shown frame.
        _engine.GetInput().EndFrame();
        return;
    }
    // Fixed before the loop: a press handled in the first step changes the pause or speed from the
    // next call on. At speed 4, three steps run without a renderer and the fourth draws.
    const int steps = playing ? _speed : 1;
    for (int i = 0; i < steps; ++i) {
        _engine.SetRenderer(i + 1 == steps ? &renderer : nullptr);
        _engine.Step(seconds);
    }
    _engine.SetRenderer(&renderer);
}

void ReplayControls::HideGameControls() {
    // The match's own pause button would do nothing while watching: the bar's pauses the replay.
    engine::SceneObject* pause = _gamePause.Get();
    // The lookup by name is repeated while the handle yields nothing, so controls that appear
    // after a later scene load are still found.
    if (pause == nullptr) {
        pause = _engine.Find("PauseButton");
        _gamePause = pause;
    }
    if (pause != nullptr && pause->ActiveSelf()) {
        pause->SetActive(false);
    }
    engine::SceneObject* level = _gameLevelText.Get();
    if (level == nullptr) {
        level = _engine.Find("Ingame Level Text");
        _gameLevelText = level;
    }
    // The title is read only while the level text is active, just before hiding it. When the match
    // shows it again with another level, the new title is picked up and the status is rewritten.
    if (level != nullptr && level->ActiveSelf()) {
        if (const auto* text = level->GetComponent<engine::Text>(); text != nullptr && text->text != _levelTitle) {
            _levelTitle = text->text;
            _shownSecond = UINT32_MAX;
        }
        level->SetActive(false);
    }
}

double ReplayControls::SecondsUpTo(std::uint32_t frame) {
    while (_run < _frames.size() && frame >= _framesBeforeRun + _frames[_run].count) {
        _framesBeforeRun += _frames[_run].count;
        _secondsBeforeRun += static_cast<double>(_frames[_run].realSeconds) * _frames[_run].count;
        ++_run;
    }
    const double inRun =
        _run < _frames.size() ? static_cast<double>(_frames[_run].realSeconds) * (frame - _framesBeforeRun) : 0.0;
    return _secondsBeforeRun + inRun;
}

void ReplayControls::BeforeFrame(engine::Engine& engine, float& /*realSeconds*/) {
    HideGameControls();
    const engine::Input& input = engine.GetInput();
    if (!input.PointerDown() && !input.BackKeyDown()) {
        return;
    }
    // Checked before the pointer, so a frame with both kinds of press leaves.
    if (input.BackKeyDown()) {
        _leave = true;
        return;
    }
    for (const Control& control : _controls) {
        const auto* rect = control.object->GetComponent<engine::RectTransform>();
        // Inactive controls are skipped, and the first hit ends the search, so a press runs at
        // most one action.
        if (rect != nullptr && control.object->ActiveInHierarchy() && rect->ScreenRect().Contains(input.PointerPosition())) {
            control.act();
            return;
        }
    }
}

void ReplayControls::AfterFrame(engine::Engine& /*engine*/) {
    HideGameControls();
    const auto second = static_cast<std::uint32_t>(SecondsUpTo(_framesPlayed()));
    // The text is built once per whole second, or after _shownSecond has been reset.
    if (second == _shownSecond) {
        return;
    }
    _shownSecond = second;
    const auto total = static_cast<std::uint32_t>(_totalSeconds);
    std::string text = (_levelTitle.empty() ? std::string() : _levelTitle + "  \xC2\xB7  ") + "Replay  " +
                       Clock(std::min(second, total)) + " / " + Clock(total);
    // Paused takes precedence, so the chosen speed is not named until the replay runs again.
    if (_paused) {
        text += "  \xC2\xB7  paused";
    } else if (_speed > 1) {
        text += "  \xC2\xB7  " + std::to_string(_speed) + "\xC3\x97";
    }
    _status->text = std::move(text);
}

} // namespace tarvelle
