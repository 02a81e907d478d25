// The line of one edge between two nodes. It is drawn from the end units flow from, and takes a
// highlighted look while the human player sends units along it. While an opponent sends units
// along it towards one of the human player's nodes, and the human player has no order on it, it is
// lit in the opponent's colour, dimmer than the player's own orders.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>

namespace tarvelle::engine {
class LineRenderer;
struct Material;
} // namespace tarvelle::engine

namespace tarvelle {

class NodeController;
struct PlayerColor;

class EdgeController final : public engine::Component {
public:
    // ----- set in the edge template
    std::shared_ptr<const engine::Material> _defaultMaterial;
    std::shared_ptr<const engine::Material> _targetedMaterial;
    engine::Color32 _defaultColor{255, 255, 255, 60};
    engine::Color32 _targetedColor{255, 255, 255, 160};
    std::shared_ptr<const engine::Material> _attackedMaterial;
    // The opacity of an attack's light, in the attacker's ShieldOffColor.
    std::uint8_t _attackedAlpha = 110;

    void Init(NodeController* node1, NodeController* node2);
    void OnNodeTargetChange(NodeController& node);
    void Reset();
    void OnPlayerColorChange(const PlayerColor& color);
    // Looks again at the ends' owners and targets for an attack on the human player.
    void RefreshAttack();

    [[nodiscard]] NodeController* Node1() const { return _node1; }
    [[nodiscard]] NodeController* Node2() const { return _node2; }
    [[nodiscard]] NodeController* CurrentSource() const { return _currentSource; }
    [[nodiscard]] bool IsTargeted() const { return _targeted; }
    // The opponent's node whose units are shown coming along this edge; none otherwise.
    [[nodiscard]] NodeController* Attacker() const { return _attacker; }

protected:
    void Update() override;

private:
    void Draw();
    void ApplyDefaultLook();
    void ApplyTargetedLook();
    void ApplyAttackedLook(NodeController& attacker);
    [[nodiscard]] NodeController* OtherEnd() const;
    [[nodiscard]] NodeController* AttackingEnd() const;

    engine::LineRenderer* _lineRenderer = nullptr;
    NodeController* _node1 = nullptr;
    NodeController* _node2 = nullptr;
    NodeController* _currentSource = nullptr;
    bool _initialized = false;
    bool _targeted = false;
    NodeController* _attacker = nullptr;
    engine::EventConnection _node1Connection;
    engine::EventConnection _node2Connection;
    engine::EventConnection _node1OwnerConnection;
    engine::EventConnection _node2OwnerConnection;
    engine::EventConnection _colorConnection;
};

} // namespace tarvelle
