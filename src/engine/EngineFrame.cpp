// One frame of the engine, in its fixed order of steps.
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle::engine {

// Step drives one frame, and the functions below it decide which components that frame calls.
// Start, Update, LateUpdate and the routines run while _inFrame is set; the bookkeeping check, the
// AfterFrame observers, the settings save and the renderer come after it is cleared. RunStartPhase
// marks components as started and NoteWhetherRuns lists them, so RunPhase need not test their
// state itself. A hook that throws leaves Step at once, and the steps after the block are skipped
// for that frame.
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
        // Starting comes before the phases, so a component started here is already listed for
        // Update and LateUpdate of the same frame.
        RunStartPhase();
        RunPhase<false>();
        RunPhase<true>();
        _routines.Run(_time.GameTime(), _time.FrameCount());
        // Besides freeing objects, this closes the null holes in _components, which
        // ValidateInvariants below would reject.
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
    // Components queued by a Start land in the emptied _startQueue and wait for the next frame, so
    // they do not grow the list walked here.
    _startScratch.swap(_startQueue);
    for (Component* c : _startScratch) {
        c->_queuedForStart = false;
        if (!c->_started && c->_enabledCalled && !c->_destroyRequested) {
            // Set before NoteWhetherRuns, which lists only started components, and before Start,
            // so a Start that throws still leaves the component counted as started.
            c->_started = true;
            NoteWhetherRuns(*c);
            c->Start();
        }
    }
    _startScratch.clear();
}

// Calls the phase's hook of every running component in creation order.
template <bool Late> void Engine::RunPhase() {
    RunningList& list = Late ? _lateUpdating : _updating;
    list.Tidy();
    RunningList::Walk walk(list);
    while (Component* c = walk.Next()) {
        if constexpr (Late) {
            c->LateUpdate();
            if (c->_passLateUpdate) {
                NoteWhetherRuns(*c);
            }
        } else {
            c->Update();
            // The flag is read after the call because the call may have set it; the component then
            // leaves this list but can stay in the other.
            if (c->_passUpdate) {
                NoteWhetherRuns(*c);
            }
        }
    }
}

// Compares what should be with the two list flags and acts only on a difference, so repeated calls
// are harmless. A started, enabled component with only _passUpdate set is taken out of _updating
// and kept in _lateUpdating. _order is the key for both Insert and Remove, so it must not change
// while the component is listed.
void Engine::NoteWhetherRuns(Component& component) {
    const bool runs = component._started && component._enabledCalled && !component._destroyRequested;
    const bool update = runs && !component._passUpdate;
    if (update != component._inUpdateList) {
        component._inUpdateList = update;
        update ? _updating.Insert(component._order, component) : _updating.Remove(component._order);
    }
    const bool late = runs && !component._passLateUpdate;
    if (late != component._inLateUpdateList) {
        component._inLateUpdateList = late;
        late ? _lateUpdating.Insert(component._order, component) : _lateUpdating.Remove(component._order);
    }
}

void Engine::LeaveRunningLists(Component& component) {
    if (component._inUpdateList) {
        component._inUpdateList = false;
        _updating.Remove(component._order);
    }
    if (component._inLateUpdateList) {
        component._inLateUpdateList = false;
        _lateUpdating.Remove(component._order);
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
