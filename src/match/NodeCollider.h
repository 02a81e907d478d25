// A node's side of unit contacts: reinforcement by friendly units, attacks and conquest by others.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <memory>

namespace tarvelle::engine {
class AudioClip;
class AudioSource;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class NodeController;
class NodeVisualizer;
class PlayerController;
class UnitController;

class NodeCollider final : public engine::Component {
public:
    // Authored in the node template.
    engine::AudioSource* _nodeTarvelleAudioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> _conquer;
    std::shared_ptr<const engine::AudioClip> _lost;

    void Init(NodeController* node, NodeVisualizer* nodeVisual, LevelController* levelController);

    // A unit has touched this node: the unit ends here (unless this node is its source) and the
    // node takes it in or is attacked by it. Whichever of the two objects hears of the contact
    // first handles it; the unit is gone by the time the other would.
    void ApplyUnit(UnitController& unit);

protected:
    void OnTriggerEnter2D(engine::CircleCollider2D& other) override;

private:
    void Attack(UnitController& unit);
    void Conquer(PlayerController* newOwner, std::int32_t units);

    NodeController* _node = nullptr;
    NodeVisualizer* _nodeVisual = nullptr;
    LevelController* _levelController = nullptr;
};

} // namespace tarvelle
