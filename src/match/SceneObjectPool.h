// Recycles scene objects made from one template: an inactive object is free for reuse.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvelle {

class SceneObjectPool final : public engine::Component {
public:
    // Authored.
    engine::ObjectTemplate _template;
    std::int32_t _poolSize = 0;

    // The first free object, activated; the pool grows by one when none is free.
    engine::SceneObject& GetObject();
    // Every object is free again.
    void ResetPool();

    [[nodiscard]] const std::vector<engine::SceneObject*>& Objects() const { return _pool; }
    [[nodiscard]] std::size_t ActiveCount() const;

    // Told by an object of the pool when it is switched off, so the search for the first free
    // object can start there instead of at the front.
    void OnObjectFreed(std::size_t index) { _firstMaybeFree = std::min(_firstMaybeFree, index); }

protected:
    void Awake() override;

private:
    void MakePool();
    engine::SceneObject& MakeOne();

    std::vector<engine::SceneObject*> _pool;
    bool _made = false;
    // Every object before this index was in use when last looked at.
    std::size_t _firstMaybeFree = 0;
};

// Put on every object a pool makes: reports the object's return to the pool.
class PoolMember final : public engine::Component {
public:
    engine::Handle<SceneObjectPool> Pool;
    std::size_t Index = 0;

protected:
    void OnDisable() override {
        if (SceneObjectPool* pool = Pool.Get()) {
            pool->OnObjectFreed(Index);
        }
    }
};

} // namespace tarvelle
