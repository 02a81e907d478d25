// Recycles scene objects made from one template: an inactive object is free for reuse.
#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

class SceneObjectPool final : public engine::Component {
public:
    // Authored.
    engine::Engine::Template _template;
    std::int32_t _poolSize = 0;

    // The first free object, activated; the pool grows by one when none is free.
    engine::SceneObject& GetObject();
    // Every object is free again.
    void ResetPool();

    [[nodiscard]] const std::vector<engine::SceneObject*>& Objects() const { return _pool; }
    [[nodiscard]] std::size_t ActiveCount() const;

protected:
    void Awake() override;

private:
    void MakePool();
    engine::SceneObject& MakeOne();

    std::vector<engine::SceneObject*> _pool;
    bool _made = false;
};

} // namespace tarvelle
