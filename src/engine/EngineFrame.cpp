// One frame of the engine, in its fixed order of steps.
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle::engine {

void Engine::Step(float realSeconds) {
    RequireOutsideFrame("Step");
    MakeCurrent();
    for (std::size_t i = 0; i < _frameObservers.size(); ++i) {
        _frameObservers[i]->BeforeFrame(*this, realSeconds);
    }
    // An error that escapes a hook ends the frame too, so the caller can still shut down.
    struct FrameScope {
        bool& inFrame;
        explicit FrameScope(bool& flag) : inFrame(flag) { inFrame = true; }
        ~FrameScope() { inFrame = false; }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };
    {
        const FrameScope frame(_inFrame);
        _time.Advance(realSeconds);
        _physics.Step();
        RunStartPhase();
        ForEachLiveComponent([](Component& c) {
            if (c._started) {
                c.Update();
            }
        });
        ForEachLiveComponent([](Component& c) {
            if (c._started) {
                c.LateUpdate();
            }
        });
        _routines.Run(_time.GameTime(), _time.FrameCount());
        ProcessDestruction();
        ProcessSceneLoad();
    }
    if (_validateEachFrame) {
        ValidateInvariants();
    }
    for (std::size_t i = 0; i < _frameObservers.size(); ++i) {
        _frameObservers[i]->AfterFrame(*this);
    }
    SaveSettings(/*now=*/false);
    if (_renderer != nullptr) {
        _renderer->Render(*this);
    }
    _input.EndFrame();
}

void Engine::AddFrameObserver(FrameObserver& observer) {
    if (std::find(_frameObservers.begin(), _frameObservers.end(), &observer) == _frameObservers.end()) {
        _frameObservers.push_back(&observer);
    }
}

void Engine::RemoveFrameObserver(FrameObserver& observer) {
    std::erase(_frameObservers, &observer);
}

void Engine::RunStartPhase() {
    _startScratch.clear();
    _startScratch.swap(_startQueue);
    for (Component* c : _startScratch) {
        c->_queuedForStart = false;
        if (!c->_started && c->_enabledCalled && !c->_destroyRequested) {
            c->_started = true;
            c->Start();
        }
    }
    _startScratch.clear();
}

void Engine::RequireOutsideFrame(const char* operation) const {
    if (_inFrame) {
        throw std::logic_error(
            std::string(operation) +
            " was called inside a frame. Use LoadScene, which loads at the end of the frame.");
    }
}

} // namespace tarvelle::engine
