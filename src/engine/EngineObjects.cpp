// The engine's objects: creating, finding and instantiating them, assemblies and layer names.
#include "engine/Engine.h"

#include "engine/Log.h"

#include <stdexcept>

namespace tarvelle::engine {

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // The object lives on the heap, so this reference stays valid when the pointer moves into
    // _objects and when that container grows.
    SceneObject& ref = *object;
    ref._id = _registry.Register(&ref);
    ref._registry = &_registry;
    _objects.push_back(std::move(object));
    if (parent != nullptr) {
        ref.SetParent(parent, false);
    }
    return ref;
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    if (object.Parent() != nullptr) {
        object.SetParent(nullptr, true);
    }
    object._surviveSceneLoad = true;
}

// Searches in the order of _objects and returns the first match; dying and inactive objects are
// passed over, and null means none was found.
SceneObject* Engine::Find(std::string_view name) const {
    for (const auto& object : _objects) {
        if (object->name == name && !object->_dying && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject& Engine::Instantiate(const Template& objectTemplate, SceneObject* parent) {
    // Opened before the template runs, so the components it makes wait for Awake until the root
    // hangs under its parent.
    Assembly assembly(*this);
    SceneObject& root = objectTemplate(*this);
    if (parent != nullptr) {
        root.SetParent(parent, false);
    }
    // Closed by hand so that an exception from Awake reaches the caller; the destructor would only
    // log it.
    assembly.Close();
    return root;
}

Engine::Assembly::Assembly(Engine& engine) : _engine(engine) {
    ++_engine._assemblyDepth;
}

void Engine::Assembly::Close() {
    if (_closed) {
        return;
    }
    // Marked first: if the flush throws, the destructor must not lower the depth a second time.
    _closed = true;
    // Only the outermost assembly flushes: a nested one takes the depth from 2 to 1 and leaves the
    // waking to the one around it.
    if (--_engine._assemblyDepth == 0) {
        _engine.FlushAssembly();
    }
}

Engine::Assembly::~Assembly() {
    if (_closed) {
        return;
    }
    // Reached when Close was skipped, for example because a template threw. An exception leaving a
    // destructor would end the program.
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error(std::string("Creating the assembled components failed: ") + e.what());
    }
}

void Engine::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0..31.");
    }
    _layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

int Engine::NameToLayer(std::string_view name) const {
    for (std::size_t i = 0; i < _layerNames.size(); ++i) {
        // Unnamed layers never match, and of two layers with the same name the lower one wins.
        if (!_layerNames[i].empty() && _layerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& Engine::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? _layerNames[static_cast<std::size_t>(layer)] : none;
}

} // namespace tarvelle::engine
