// The bar shown while a replay plays: pause and play, 1×, 2× and 4×, and leave. It reads the
// viewer's presses before the replay shuts them out of the match and its panels.
#pragma once

#include "engine/FrameObserver.h"
#include "engine/Handle.h"
#include "replay/Replay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvelle::engine {
class Engine;
class FrameRenderer;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class ReplayControls final : public engine::FrameObserver {
public:
    // frames: the replay's frames, for the time shown (their recorded lengths); framesPlayed tells
    // how far it is.
    ReplayControls(engine::Engine& engine, std::vector<replay::FrameRun> frames,
                   std::function<std::uint32_t()> framesPlayed);
    ~ReplayControls() override;
    ReplayControls(const ReplayControls&) = delete;
    ReplayControls& operator=(const ReplayControls&) = delete;

    [[nodiscard]] bool Paused() const { return _paused; }
    // How many recorded frames each shown frame plays: 1, 2 or 4.
    [[nodiscard]] int Speed() const { return _speed; }
    [[nodiscard]] bool LeaveRequested() const { return _leave; }

    // One shown frame of the watched match: while paused nothing of the match moves (the bar is
    // drawn over the same picture and its presses count once); else the chosen speed's recorded
    // frames while the replay plays (one otherwise), the last of them drawn.
    void StepWatched(engine::FrameRenderer& renderer, bool playing, float seconds);

    void BeforeFrame(engine::Engine& engine, float& realSeconds) override;
    void AfterFrame(engine::Engine& engine) override;

private:
    struct Control {
        engine::SceneObject* object = nullptr;
        std::function<void()> act;
    };

    void ShowState();
    // The match's own pause button and level number stand aside while watching.
    void HideGameControls();
    // The recorded real time up to the given frame (frames only go forward).
    double SecondsUpTo(std::uint32_t frame);

    engine::Engine& _engine;
    std::vector<replay::FrameRun> _frames;
    double _totalSeconds = 0.0;
    // Where SecondsUpTo stands: the run, the frames before it and their seconds.
    std::size_t _run = 0;
    std::uint32_t _framesBeforeRun = 0;
    double _secondsBeforeRun = 0.0;
    std::function<std::uint32_t()> _framesPlayed;
    std::array<Control, 5> _controls;
    engine::SceneObject* _pauseIcon = nullptr;
    engine::SceneObject* _playIcon = nullptr;
    engine::Text* _status = nullptr;
    std::array<engine::SceneObject*, 3> _speedMarks{};
    engine::SceneObject* _canvas = nullptr;
    engine::Handle<engine::SceneObject> _gamePause;
    engine::Handle<engine::SceneObject> _gameLevelText;
    std::string _levelTitle;
    bool _paused = false;
    int _speed = 1;
    bool _leave = false;
    std::uint32_t _shownSecond = UINT32_MAX;
};

} // namespace tarvelle
