// The one-shot look of a conquest: a ring that grows out of the node and fades. When it has played
// it hands its pooled object back through the NodeConquerAnimDestruct beside it.
#pragma once

#include "engine/Component.h"

namespace tarvelle::engine {
class SpriteRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class NodeConquerAnimDestruct;

class ConquerAnimation final : public engine::Component {
public:
    // Seconds of game time.
    float Duration = 0.8f;
    float StartScale = 0.6f;
    float EndScale = 2.2f;
    float StartAlpha = 0.9f;

    [[nodiscard]] float Progress() const { return Duration > 0.0f ? _elapsed / Duration : 1.0f; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply(float progress);

    engine::SpriteRenderer* _sprite = nullptr;
    NodeConquerAnimDestruct* _follower = nullptr;
    float _elapsed = 0.0f;
};

} // namespace tarvelle
