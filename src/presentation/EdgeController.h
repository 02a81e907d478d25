// The line of one edge between two nodes. It is drawn from the end units flow from, and takes a
// highlighted look while the human player sends units along it.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Math.h"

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

    void Init(NodeController* node1, NodeController* node2);
    void OnNodeTargetChange(NodeController& node);
    void Reset();
    void OnPlayerColorChange(const PlayerColor& color);

    [[nodiscard]] NodeController* Node1() const { return _node1; }
    [[nodiscard]] NodeController* Node2() const { return _node2; }
    [[nodiscard]] NodeController* CurrentSource() const { return _currentSource; }
    [[nodiscard]] bool IsTargeted() const { return _targeted; }

protected:
    void Update() override;

private:
    void Draw();
    void ApplyDefaultLook();
    void ApplyTargetedLook();
    [[nodiscard]] NodeController* OtherEnd() const;

    engine::LineRenderer* _lineRenderer = nullptr;
    NodeController* _node1 = nullptr;
    NodeController* _node2 = nullptr;
    NodeController* _currentSource = nullptr;
    bool _initialized = false;
    bool _targeted = false;
    engine::EventConnection _node1Connection;
    engine::EventConnection _node2Connection;
    engine::EventConnection _colorConnection;
};

} // namespace tarvelle
