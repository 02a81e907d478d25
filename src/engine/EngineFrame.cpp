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
        // Writes finished since the last frame tell their owners here, on the frame's thread.
        _writer->DeliverOutcomes();
        _time.Advance(realSeconds);
        _physics.Step();
        RunStartPhase();
        // Components that turn out to have no Update of their own are left out from the next frame.
        RefreshUpdateLists();
        for (std::size_t i = 0, count = _updaters.size(); i < count; ++i) {
            Component& c = *_updaters[i];
            if (c._started && c._enabledCalled && !c._destroyRequested) {
                c.Update();
                _updateListsDirty |= c._passUpdate;
            }
        }
        RefreshUpdateLists();
        for (std::size_t i = 0, count = _lateUpdaters.size(); i < count; ++i) {
            Component& c = *_lateUpdaters[i];
            if (c._started && c._enabledCalled && !c._destroyRequested) {
                c.LateUpdate();
                _updateListsDirty |= c._passLateUpdate;
            }
        }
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

void Engine::RefreshUpdateLists() {
    if (!_updateListsDirty) {
        return;
    }
    _updaters.clear();
    _lateUpdaters.clear();
    for (Component* c : _components) {
        if (c == nullptr) {
            continue;
        }
        if (!c->_passUpdate) {
            _updaters.push_back(c);
        }
        if (!c->_passLateUpdate) {
            _lateUpdaters.push_back(c);
        }
    }
    _updateListsDirty = false;
}

void Engine::RequireOutsideFrame(const char* operation) const {
    if (_inFrame) {
        throw std::logic_error(
            std::string(operation) +
            " was called inside a frame. Use LoadScene, which loads at the end of the frame.");
    }
}

} // namespace tarvelle::engine
