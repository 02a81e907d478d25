// The lifecycle of components: registered, woken (Awake), enabled and disabled.
#include "engine/Engine.h"

#include <algorithm>

namespace tarvelle::engine {

// _engineIndex is the slot the component takes in _components, so it is read before the push_back.
// _order grows with each registration, which keeps the order of making apart from the slot.
void Engine::Register(Component& component) {
    component._id = _registry.Register(&component);
    component._registry = &_registry;
    component._engineIndex = _components.size();
    _components.push_back(&component);
    component._order = ++_componentsMade;
    // Told apart once, here, so that drawing never asks a component what it is.
    if (auto* renderer = dynamic_cast<Renderer*>(&component)) {
        auto& list = _renderers[static_cast<std::size_t>(renderer->_kind)];
        renderer->_listIndex = list.size();
        list.push_back(renderer);
    }
}

void Engine::ForgetRenderer(Component& component) {
    if (auto* renderer = dynamic_cast<Renderer*>(&component)) {
        // The slot is emptied rather than erased, so the _listIndex of each later renderer stays
        // right. Until CloseRendererHoles has run, a walk over these lists can meet null.
        _renderers[static_cast<std::size_t>(renderer->_kind)][renderer->_listIndex] = nullptr;
        _renderersHaveHoles = true;
    }
}

void Engine::CloseRendererHoles() {
    if (!_renderersHaveHoles) {
        return;
    }
    for (auto& list : _renderers) {
        std::erase(list, nullptr);
        // Erasing moves the later entries forward: in [A, null, C], C goes from 2 to 1. With its
        // old index, ForgetRenderer would empty the wrong slot.
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->_listIndex = i;
        }
    }
    _renderersHaveHoles = false;
}

void Engine::Awaken(Component& component) {
    if (component._awoken || component._destroyRequested) {
        return;
    }
    // Set before Awake runs, so a nested call for the same component returns at once.
    component._awoken = true;
    component.Awake();
    // Asked only after Awake, which may itself have disabled or destroyed the component.
    if (component._enabled && !component._destroyRequested && component._object->ActiveInHierarchy()) {
        Enable(component);
    }
}

void Engine::Enable(Component& component) {
    if (component._enabledCalled || component._destroyRequested) {
        return;
    }
    component._enabledCalled = true;
    NoteWhetherRuns(component);
    // A component switched off and on again before its start is still queued, so it must not enter
    // twice.
    if (!component._started && !component._queuedForStart) {
        component._queuedForStart = true;
        _startQueue.push_back(&component);
    }
    component.OnEnable();
}

void Engine::Disable(Component& component) {
    if (!component._enabledCalled) {
        return;
    }
    component._enabledCalled = false;
    NoteWhetherRuns(component);
    _routines.StopAllOf(component);
    component.OnDisable();
}

void Engine::FlushAssembly() {
    // Awake may open assemblies of its own; each flush takes what is pending at that moment.
    while (!_pendingAwake.empty()) {
        std::vector<Component*> pending;
        // Swapping leaves _pendingAwake empty for what Awake adds, and the loop walks a vector
        // that nobody else changes. Components on inactive objects leave the list here without
        // being woken.
        pending.swap(_pendingAwake);
        for (Component* c : pending) {
            if (!c->_awoken && !c->_destroyRequested && c->_object->ActiveInHierarchy()) {
                Awaken(*c);
            }
        }
    }
}

} // namespace tarvelle::engine
