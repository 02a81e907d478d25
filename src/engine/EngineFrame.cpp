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
            if (_updaterRuns[i] == 0) {
                continue;
            }
            Component& c = *_updaters[i];
            if (c._started && c._enabledCalled && !c._destroyRequested) {
                c.Update();
                _updateListsDirty |= c._passUpdate;
            }
        }
        RefreshUpdateLists();
        for (std::size_t i = 0, count = _lateUpdaters.size(); i < count; ++i) {
            if (_lateUpdaterRuns[i] == 0) {
                continue;
            }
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
            NoteWhetherRuns(*c);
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
    _updaterRuns.clear();
    _lateUpdaterRuns.clear();
    for (Component* c : _components) {
        if (c == nullptr) {
            continue;
        }
        const std::uint8_t runs = c->_started && c->_enabledCalled && !c->_destroyRequested ? 1 : 0;
        c->_updateSlot = Component::NoSlot;
        c->_lateUpdateSlot = Component::NoSlot;
        if (!c->_passUpdate) {
            c->_updateSlot = static_cast<std::uint32_t>(_updaters.size());
            _updaters.push_back(c);
            _updaterRuns.push_back(runs);
        }
        if (!c->_passLateUpdate) {
            c->_lateUpdateSlot = static_cast<std::uint32_t>(_lateUpdaters.size());
            _lateUpdaters.push_back(c);
            _lateUpdaterRuns.push_back(runs);
        }
    }
    _updateListsDirty = false;
}

// Called wherever a component starts, is enabled or disabled (destruction disables first).
void Engine::NoteWhetherRuns(const Component& component) {
    const std::uint8_t runs =
        component._started && component._enabledCalled && !component._destroyRequested ? 1 : 0;
    if (component._updateSlot < _updaterRuns.size() && _updaters[component._updateSlot] == &component) {
        _updaterRuns[component._updateSlot] = runs;
    }
    if (component._lateUpdateSlot < _lateUpdaterRuns.size() &&
        _lateUpdaters[component._lateUpdateSlot] == &component) {
        _lateUpdaterRuns[component._lateUpdateSlot] = runs;
    }
}

void Engine::RequireOutsideFrame(const char* operation) const {
    if (_inFrame) {
        throw std::logic_error(
            std::string(operation) +
            " was called inside a frame. Use LoadScene, which loads at the end of the frame.");
    }
}

} // namespace tarvelle::engine
