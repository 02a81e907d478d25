// Turns a level record into the playable scene (node, disabled-node and edge objects with the
// graph that lists them) and makes the levels beyond the packaged ones.
#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "levels/LevelData.h"
#include "match/LevelGraph.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tarvelle {

class EdgeController;
class LevelController;
class LevelGeneratorParams;
class NodeController;

class LevelBuilder final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::Engine::Template _nodeTemplate;
    engine::Engine::Template _disabledNodeTemplate;
    engine::Engine::Template _edgeTemplate;
    engine::SceneObject* _edgesContainer = nullptr;
    engine::SceneObject* _nodessContainer = nullptr;
    LevelGeneratorParams* _levelParams = nullptr;
    LevelController* _levelController = nullptr;

    // A generated level whose Id is levelNumber.
    [[nodiscard]] LevelData GetRandomLevelData(std::int32_t levelNumber);
    LevelGeneratorParams& GetRandomGeneratedLevelParams();
    LevelGraph CreateLevel(const LevelData& levelData);
    // Destroys every object under the two containers.
    void ClearLevel();

    [[nodiscard]] const std::vector<engine::SceneObject*>& DisabledNodes() const { return _disabledNodes; }

private:
    NodeController* CreateNode(const NodeData& nodeData);
    [[nodiscard]] const engine::Engine::Template& GetNodeTemplate(const NodeData& nodeData) const;
    std::vector<EdgeController*> CreateEdges(const std::unordered_map<std::int32_t, NodeController*>& nodes,
                                             const LevelData& levelData);
    EdgeController* CreateEdge(NodeController& node1, NodeController& node2);

    std::vector<engine::SceneObject*> _disabledNodes;
};

} // namespace tarvelle
