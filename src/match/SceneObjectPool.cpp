#include "match/SceneObjectPool.h"

#include "engine/SceneObject.h"

#include <stdexcept>

namespace tarvelle {

void SceneObjectPool::Awake() {
    if (!_made) {
        MakePool();
    }
}

void SceneObjectPool::MakePool() {
    if (!_template) {
        throw std::logic_error("The pool '" + Object().name + "' has no template; set one when the scene is built.");
    }
    _made = true;
    _pool.reserve(static_cast<std::size_t>(std::max(_poolSize, 0)));
    for (std::int32_t i = 0; i < _poolSize; ++i) {
        MakeOne();
    }
}

engine::SceneObject& SceneObjectPool::MakeOne() {
    // Made inactive inside one assembly, so the copy wakes only when it is first taken.
    engine::Engine& engine = GetEngine();
    engine::SceneObject* copy = nullptr;
    {
        engine::Engine::Assembly assembly(engine);
        copy = &engine.Instantiate(_template, &Object());
        copy->SetActive(false);
    }
    _pool.push_back(copy);
    return *copy;
}

engine::SceneObject& SceneObjectPool::GetObject() {
    if (!_made) {
        MakePool();
    }
    for (engine::SceneObject* object : _pool) {
        if (!object->IsDestroyed() && !object->ActiveSelf()) {
            object->SetActive(true);
            return *object;
        }
    }
    engine::SceneObject& added = MakeOne();
    added.SetActive(true);
    return added;
}

void SceneObjectPool::ResetPool() {
    for (engine::SceneObject* object : _pool) {
        if (!object->IsDestroyed()) {
            object->SetActive(false);
        }
    }
}

std::size_t SceneObjectPool::ActiveCount() const {
    std::size_t count = 0;
    for (const engine::SceneObject* object : _pool) {
        count += object->ActiveSelf() ? 1 : 0;
    }
    return count;
}

} // namespace tarvelle
