// The level editor: lays a level record out as node and edge markers that the designer moves and
// changes, and reads the markers back as a level record for a packaged level file.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"
#include "levels/LevelData.h"
#include "tools/level_editor/MarkerHandle.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvelle::engine {
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class EdgeEdScript;
class LevelGeneratorParams;
class NodeEdScript;

class LevelEditor final : public engine::Component {
public:
    // ----- set when the scene is built
    // The packaged level to load, and the Id of an exported record.
    std::int32_t _levelId = 1;
    // Margins handed to the generator.
    float _leftRightSpan = 0.7f;
    float _topSpan = 1.75f;
    float _bottomSpan = 2.8f;
    engine::SceneObject* _nodeContainer = nullptr;
    engine::SceneObject* _edgeContainer = nullptr;
    // Generation parameters; also holds the AI difficulty of the edited level.
    LevelGeneratorParams* _generatorParams = nullptr;
    engine::ObjectTemplate _nodeTemplate;
    engine::ObjectTemplate _edgeTemplate;
    // Where level_<n>.json files are read from; empty reads the packaged resources.
    std::filesystem::path _levelsFolder;

    // Reads packaged level _levelId and builds its markers. Throws when the file is missing or
    // is not a level record, and std::invalid_argument when its graph cannot be laid out; the
    // markers on screen are then left as they were.
    void LoadLevel();
    // One generator run with _generatorParams, without validation or retry; the record's Id
    // stays 0 until export.
    void GenerateLevel();
    // The markers as a level record: Id _levelId, the main camera's framing, the extra start
    // nodes and the AI difficulty of _generatorParams.
    [[nodiscard]] LevelData GetLevelData() const;

    // ----- editing
    // The live markers under the containers, in hierarchy order.
    [[nodiscard]] std::vector<NodeEdScript*> GetNodes() const;
    [[nodiscard]] std::vector<EdgeEdScript*> GetEdges() const;
    [[nodiscard]] EdgeEdScript* FindEdge(std::int32_t nodeA, std::int32_t nodeB) const;
    // Joins two different nodes of the last build; null when they are already joined or unknown.
    EdgeEdScript* AddEdge(std::int32_t nodeA, std::int32_t nodeB);
    // Takes the edge out of the level at once (its object goes at the end of the frame).
    void RemoveEdge(EdgeEdScript& edge);
    [[nodiscard]] NodeEdScript* FindNode(std::int32_t id) const;
    // What the last build made of links that only one of their nodes lists, one line each: a
    // link listed by the lower id only is still made (and exported both ways), one listed by the
    // higher id only, or naming a node that is not there, is dropped.
    [[nodiscard]] const std::vector<std::string>& OneSidedLinks() const { return _oneSidedLinks; }

private:
    void BuildLevel(const LevelData& levelData);
    void ClearContainers();
    void DeleteChildren(engine::SceneObject& container);
    void InstantiateNode(const NodeData& nodeData,
                         const std::vector<AdditionalStartNode>& additionalStartNodes);
    EdgeEdScript& InstantiateEdge(std::int32_t startNodeId, std::int32_t endNodeId);
    [[nodiscard]] static std::vector<std::int32_t> FindNeighbours(const NodeData& node,
                                                                  const std::vector<EdgeEdScript*>& edges);
    [[nodiscard]] engine::SceneObject& Container(engine::SceneObject* container, const char* field) const;

    std::map<std::int32_t, MarkerHandle<NodeEdScript>> _nodeMap;
    std::vector<std::string> _oneSidedLinks;
};

} // namespace tarvelle
