/*
 * Makes copies of one template and lends them out by switching them on; a copy is free when it
 * still exists and is switched off. GetObject searches from _firstMaybeFree, which a copy's
 * PoolMember lowers when the copy is disabled, and makes another copy when the search fails. The
 * first copies are made in Awake or in the first GetObject, whichever comes first, and _made keeps
 * that from happening twice.
 */
#include "match/SceneObjectPool.h"

#include "engine/Engine.h"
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
        throw std::logic_error("The pool '" + Object().name +
                               "' has no template; set one when the scene is built.");
    }
    _made = true;
    // A negative size would become a huge count in the cast; the loop below makes nothing for it
    // either.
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
        auto& member = copy->AddComponent<PoolMember>();
        member.Pool = this;
        // Read before the push_back below, so the size is the slot this copy will get.
        member.Index = _pool.size();
        assembly.Close();
    }
    _pool.push_back(copy);
    return *copy;
}

engine::SceneObject& SceneObjectPool::GetObject() {
    if (!_made) {
        MakePool();
    }
    // An object switched off while its pool was inactive reports nothing; the second pass from
    // the front finds it before the pool grows.
    for (const std::size_t start : {_firstMaybeFree, std::size_t{0}}) {
        for (std::size_t i = start; i < _pool.size(); ++i) {
            engine::SceneObject* object = _pool[i];
            if (!object->IsDestroyed() && !object->ActiveSelf()) {
                _firstMaybeFree = i + 1;
                object->SetActive(true);
                return *object;
            }
        }
        if (start == 0) {
            break;
        }
    }
    engine::SceneObject& added = MakeOne();
    _firstMaybeFree = _pool.size();
    added.SetActive(true);
    return added;
}

void SceneObjectPool::ResetPool() {
    // Zero stays in place during the loop, because a copy reporting itself freed can only lower
    // the index.
    _firstMaybeFree = 0;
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
