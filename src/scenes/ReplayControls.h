// The bar shown while a replay plays: pause and play, 1×, 2× and 4×, and leave. It reads the
// viewer's presses before the replay shuts them out of the match and its panels.
#pragma once

#include "engine/FrameObserver.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tarvelle::engine {
class Engine;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class ReplayControls final : public engine::FrameObserver {
public:
    // frameTotal: the replay's frames, for the time shown; framesPlayed tells how far it is.
    ReplayControls(engine::Engine& engine, std::uint32_t frameTotal, std::function<std::uint32_t()> framesPlayed);
    ~ReplayControls() override;
    ReplayControls(const ReplayControls&) = delete;
    ReplayControls& operator=(const ReplayControls&) = delete;

    [[nodiscard]] bool Paused() const { return _paused; }
    // How many recorded frames each shown frame plays: 1, 2 or 4.
    [[nodiscard]] int Speed() const { return _speed; }
    [[nodiscard]] bool LeaveRequested() const { return _leave; }

    void BeforeFrame(engine::Engine& engine, float& realSeconds) override;
    void AfterFrame(engine::Engine& engine) override;

private:
    struct Control {
        engine::SceneObject* object = nullptr;
        std::function<void()> act;
    };

    void ShowState();

    engine::Engine& _engine;
    std::uint32_t _frameTotal;
    std::function<std::uint32_t()> _framesPlayed;
    std::array<Control, 5> _controls;
    engine::SceneObject* _pauseIcon = nullptr;
    engine::SceneObject* _playIcon = nullptr;
    engine::Text* _status = nullptr;
    std::array<engine::SceneObject*, 3> _speedMarks{};
    engine::SceneObject* _canvas = nullptr;
    bool _paused = false;
    int _speed = 1;
    bool _leave = false;
    std::uint32_t _shownSecond = UINT32_MAX;
};

} // namespace tarvelle
