// Turns a level record into the playable scene (node, disabled-node and edge objects with the
// graph that lists them) and makes the levels beyond the packaged ones.
#pragma once

#include "engine/Component.h"
#include "engine/ObjectTemplate.h"
#include "levels/LevelData.h"
#include "match/LevelGraph.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tarvelle {

class EdgeController;
class LevelController;
class LevelGenerator;
class LevelGeneratorParams;
class NodeController;

class LevelBuilder final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::ObjectTemplate _nodeTemplate;
    engine::ObjectTemplate _disabledNodeTemplate;
    engine::ObjectTemplate _edgeTemplate;
    engine::SceneObject* _edgesContainer = nullptr;
    engine::SceneObject* _nodessContainer = nullptr;
    LevelGeneratorParams* _levelParams = nullptr;
    LevelController* _levelController = nullptr;

    static constexpr int MaxGenerationAttempts = 99;

    // A generated level whose Id is levelNumber: the first of up to MaxGenerationAttempts
    // generations, each with fresh parameters for levelNumber, that has computer players and an
    // extra start node for every start node; else the last one. Moves the main camera.
    [[nodiscard]] LevelData GetRandomLevelData(std::int32_t levelNumber);
    // Fills _levelParams with fresh draws for the game manager's selected level and returns it.
    LevelGeneratorParams& GetRandomGeneratedLevelParams();
    // The same draws for the given level number.
    LevelGeneratorParams& GetRandomGeneratedLevelParams(std::int32_t levelNumber);

    // The attempts of GetRandomLevelData with the parameters and the acceptance test given.
    [[nodiscard]] static LevelData
    GenerateUntilAccepted(LevelGenerator& generator,
                          const std::function<const LevelGeneratorParams&()>& drawParams,
                          const std::function<bool(const LevelData&)>& accept);
    // What a generated level needs to be kept: a computer player and enough extra start nodes.
    [[nodiscard]] static bool IsPlayableGeneratedLevel(const LevelData& level);
    LevelGraph CreateLevel(const LevelData& levelData);
    // Destroys every object under the two containers.
    void ClearLevel();

    [[nodiscard]] const std::vector<engine::SceneObject*>& DisabledNodes() const { return _disabledNodes; }

private:
    NodeController* CreateNode(const NodeData& nodeData);
    [[nodiscard]] const engine::ObjectTemplate& GetNodeTemplate(const NodeData& nodeData) const;
    std::vector<EdgeController*> CreateEdges(const std::unordered_map<std::int32_t, NodeController*>& nodes,
                                             const LevelData& levelData);
    EdgeController* CreateEdge(NodeController& node1, NodeController& node2);

    std::vector<engine::SceneObject*> _disabledNodes;
};

} // namespace tarvelle
