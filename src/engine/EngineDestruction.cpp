// Destroying objects and components: asked for during the frame, carried out at its end.
#include "engine/Engine.h"

#include "engine/Log.h"

#include <algorithm>

namespace tarvelle::engine {

namespace {

// Hooks that destroy objects which destroy objects... end here instead of hanging the frame.
constexpr int MaxDestructionRounds = 64;

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneObject* child : root.Children()) {
        CollectSubtree(*child, out);
    }
}

} // namespace

void Engine::Destroy(SceneObject& object) {
    RequireNotVisiting("Destroying an object");
    if (object._destroyRequested) {
        return;
    }
    object._destroyRequested = true;
    _destroyQueue.push_back(&object);
    // The object takes part in the rest of the frame, but nothing it timed fires any more.
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        for (const auto& c : o->_components) {
            _routines.StopAllOf(*c);
        }
    }
}

void Engine::Destroy(Component& component) {
    RequireNotVisiting("Destroying a component");
    if (component._destroyRequested) {
        return;
    }
    // Disabled at once so it takes no further part in the frame; freed at its end.
    Disable(component);
    component._destroyRequested = true;
    _componentDestroyQueue.push_back(&component);
}

void Engine::ProcessDestruction() {
    for (int round = 0; round < MaxDestructionRounds; ++round) {
        if (_destroyQueue.empty() && _componentDestroyQueue.empty()) {
            break;
        }
        std::vector<Component*> components;
        components.swap(_componentDestroyQueue);
        for (Component* c : components) {
            if (!c->_object->_dying) {
                DestroyComponentNow(*c);
            }
        }
        // OnDestroy hooks may queue more objects; they are taken in the same pass.
        for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
            SceneObject* object = _destroyQueue[i];
            if (!object->_dying) {
                DestroyNow(*object);
            }
        }
        _destroyQueue.clear();
        if (round == MaxDestructionRounds - 1 && !_componentDestroyQueue.empty()) {
            Log::Error(
                "Destruction went on for too many rounds in one frame; the rest waits for the next frame.");
        }
    }
    FreeDying();
    if (_componentsHaveHoles) {
        std::erase(_components, nullptr);
        for (std::size_t i = 0; i < _components.size(); ++i) {
            _components[i]->_engineIndex = i;
        }
        _componentsHaveHoles = false;
    }
    CloseRendererHoles();
}

void Engine::DestroyComponentNow(Component& component) {
    if (component._awoken) {
        component._awoken = false;
        component.OnDestroy();
    }
    _routines.StopAllOf(component);
    std::erase(_startQueue, &component);
    std::erase(_pendingAwake, &component);
    _registry.Unregister(component._id);
    _components[component._engineIndex] = nullptr;
    LeaveRunningLists(component);
    ForgetRenderer(component);
    _componentsHaveHoles = true;
    auto& owned = component._object->_components;
    std::erase_if(owned, [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
}

void Engine::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        o->_destroyRequested = true;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Disable(*o->_components[i]);
        }
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c._destroyRequested = true;
            if (c._awoken) {
                c._awoken = false;
                c.OnDestroy();
            }
        }
    }
    if (SceneObject* parent = root.Parent()) {
        std::erase(parent->_children, &root);
        root._parent = nullptr;
    }
    // Handles die now; the memory is freed once the whole destruction step is over.
    for (SceneObject* o : subtree) {
        o->_dying = true;
        for (auto& c : o->_components) {
            _routines.StopAllOf(*c);
            _registry.Unregister(c->_id);
            _components[c->_engineIndex] = nullptr;
            LeaveRunningLists(*c);
            ForgetRenderer(*c);
        }
        _registry.Unregister(o->_id);
    }
    _componentsHaveHoles = true;
    _haveDying = true;
}

void Engine::FreeDying() {
    if (!_haveDying) {
        return;
    }
    _haveDying = false;
    auto ofDying = [](const Component* c) { return c->_object->_dying; };
    std::erase_if(_componentDestroyQueue, ofDying);
    std::erase_if(_startQueue, ofDying);
    std::erase_if(_pendingAwake, ofDying);
    std::erase_if(_destroyQueue, [](const SceneObject* o) { return o->_dying; });
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->_dying; });
}

void Engine::DestroyRootsNow(bool keepSurvivors) {
    std::vector<SceneObject*> roots;
    for (const auto& object : _objects) {
        if (object->Parent() == nullptr && !(keepSurvivors && object->_surviveSceneLoad)) {
            roots.push_back(object.get());
        }
    }
    // All are marked first, so no hook of one sees another as still wanted.
    for (SceneObject* object : roots) {
        object->_destroyRequested = true;
    }
    for (SceneObject* object : roots) {
        if (!object->_dying) {
            DestroyNow(*object);
        }
    }
    ProcessDestruction();
}

} // namespace tarvelle::engine
