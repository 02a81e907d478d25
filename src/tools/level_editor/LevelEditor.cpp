/*
 * Holds the level being edited as node and edge markers under two containers, and converts between
 * them and LevelData. LoadLevel and GenerateLevel each obtain a LevelData and pass it to
 * BuildLevel, which checks it, clears the old markers and makes the new nodes before the edges,
 * since an edge finds its ends through _nodeMap. GetLevelData goes the other way and takes each
 * node's neighbours from the edge markers, not from the lists that were loaded. Removed markers
 * leave their container at once but are destroyed at the end of the frame.
 */
#include "tools/level_editor/LevelEditor.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "levels/LevelFileError.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"
#include "levels/generation/LevelGenerator.h"
#include "match/Constants.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/LevelExport.h"
#include "tools/level_editor/NodeEdScript.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace tarvelle {

namespace {

// The graph faults that stop the markers from being built: a repeated node id, or an enabled node
// that lists a missing id above its own (links to lower ids are made from the other side, so a
// missing lower id simply makes no edge). Checked before anything is cleared.
void RequireBuildable(const LevelData& level) {
    // A view or a marker far out cannot be drawn or edited.
    if (const auto outside = LevelRules::CheckRanges(level); !outside.empty()) {
        // Only the first problem is spelled out; with three, the message ends in "(and 2 more)".
        throw std::invalid_argument("The level cannot be shown: " + outside.front().ToString() +
                                    (outside.size() > 1 ? " (and " + std::to_string(outside.size() - 1) + " more)" : "") +
                                    ".");
    }
    std::set<std::int32_t> ids;
    for (const NodeData& node : level.Nodes) {
        if (!ids.insert(node.Id).second) {
            throw std::invalid_argument("The level has more than one node with id " +
                                        std::to_string(node.Id) + "; give every node its own id.");
        }
    }
    // A second pass, because a node may list a neighbour that comes later in the level, so all ids
    // have to be known first.
    for (const NodeData& node : level.Nodes) {
        if (node.Disabled) {
            continue;
        }
        for (const std::int32_t neighbour : node.Neighbours) {
            // BuildLevel makes edges by the same higher-id test, so a level that passes here gives
            // InstantiateEdge two ids that are in _nodeMap. The two conditions have to change
            // together.
            if (neighbour > node.Id && ids.count(neighbour) == 0) {
                throw std::invalid_argument("Node " + std::to_string(node.Id) + " lists node " +
                                            std::to_string(neighbour) +
                                            ", which is not in the level; remove it from its neighbours.");
            }
        }
    }
}

// Links between enabled nodes that only one end lists, and links to ids that are not there. A
// disabled node's own list plays no part, so links to and from disabled nodes are left out.
std::vector<std::string> DescribeOneSidedLinks(const LevelData& level) {
    // Disabled nodes are included, so that a link to one can be told apart from a link to an id
    // that does not exist. The pointers refer into level.Nodes, which stays unchanged while they
    // are used.
    std::map<std::int32_t, const NodeData*> byId;
    for (const NodeData& node : level.Nodes) {
        byId.emplace(node.Id, &node);
    }
    std::vector<std::string> lines;
    for (const NodeData& node : level.Nodes) {
        if (node.Disabled) {
            continue;
        }
        // As a set, a neighbour listed twice is reported once, and the lines come out in order of
        // id.
        const std::set<std::int32_t> listed(node.Neighbours.begin(), node.Neighbours.end());
        for (const std::int32_t id : listed) {
            if (id == node.Id) {
                continue;
            }
            const std::string pair = "node " + std::to_string(node.Id) + " lists node " + std::to_string(id);
            const auto other = byId.find(id);
            if (other == byId.end()) {
                // When BuildLevel calls this, RequireBuildable has already refused missing ids
                // above the node's own, so only lower ones arrive here, and those make no edge.
                lines.push_back(pair + ", which is not in the level: dropped");
                continue;
            }
            const NodeData& back = *other->second;
            if (back.Disabled ||
                std::find(back.Neighbours.begin(), back.Neighbours.end(), node.Id) != back.Neighbours.end()) {
                continue;
            }
            // Follows how BuildLevel makes edges. If only node 2 lists node 5, the edge is made
            // and both nodes export it; if only node 5 lists node 2, no edge is made and the link
            // is lost.
            lines.push_back(pair + ", which does not list it: " + (id > node.Id ? "kept for both" : "dropped"));
        }
    }
    return lines;
}

// The markers under a container in hierarchy order, leaving out those waiting for the end of the
// frame to be destroyed.
template <typename Marker> std::vector<Marker*> LiveMarkersUnder(const engine::SceneObject* container) {
    std::vector<Marker*> markers;
    if (container != nullptr) {
        for (Marker* marker : container->GetComponentsInChildren<Marker>(true)) {
            if (!marker->Object().IsDestroyed()) {
                markers.push_back(marker);
            }
        }
    }
    return markers;
}

} // namespace

// Building and clearing need the containers and fail here with the field's name, whereas GetNodes
// and GetEdges treat a missing container as an empty level.
engine::SceneObject& LevelEditor::Container(engine::SceneObject* container, const char* field) const {
    if (container == nullptr) {
        throw std::logic_error(std::string("LevelEditor on '") + Object().name + "' has no " + field +
                               "; the editor scene sets it.");
    }
    return *container;
}

void LevelEditor::LoadLevel() {
    const std::string name = std::string(Constants::LevelNameUrlPart) + std::to_string(_levelId);
    std::string text;
    std::string source;
    // Without a levels folder the level comes from the packaged resources, otherwise from the file
    // in that folder. source only tells the parser where the text came from.
    if (_levelsFolder.empty()) {
        const auto packaged = GetEngine().GetResources().LoadText(name);
        if (!packaged) {
            throw engine::FileError("There is no packaged level " + std::to_string(_levelId) + " (" + name +
                                    ").");
        }
        text = *packaged;
        source = name;
    } else {
        const std::filesystem::path path = LevelExport::PackagedPath(_levelsFolder, _levelId);
        text = engine::files::ReadText(path);
        source = path.string();
    }
    // Parsing finishes before BuildLevel starts, so a text that cannot be read or parsed leaves
    // the current markers alone.
    BuildLevel(LevelJson::Parse(text, source));
}

void LevelEditor::GenerateLevel() {
    // The parameters are required only for generating; BuildLevel and GetLevelData skip the
    // difficulty when there are none.
    if (_generatorParams == nullptr) {
        throw std::logic_error("LevelEditor on '" + Object().name +
                               "' has no _generatorParams; the editor scene sets them.");
    }
    LevelGenerator generator(GetEngine(), _leftRightSpan, _topSpan, _bottomSpan);
    BuildLevel(generator.GenerateLevel(*_generatorParams));
}

void LevelEditor::BuildLevel(const LevelData& levelData) {
    // Comes first because it throws on a level that cannot be built, at which point the old
    // markers and the old list of one-sided links are still in place.
    RequireBuildable(levelData);
    _oneSidedLinks = DescribeOneSidedLinks(levelData);
    // Emptied so that ids of the old level which the new one lacks no longer find a marker.
    _nodeMap = {};
    ClearContainers();
    for (const NodeData& node : levelData.Nodes) {
        InstantiateNode(node, levelData.AdditionalStartNodes);
    }
    // Runs after all the nodes are made, because both ends have to be in _nodeMap.
    for (const NodeData& node : levelData.Nodes) {
        if (node.Disabled) {
            continue;
        }
        for (const std::int32_t neighbour : node.Neighbours) {
            // A link that both ends list is met twice, and only the lower id makes the edge: for
            // nodes 2 and 5, node 2 creates it and node 5 skips it. A node that lists itself is
            // skipped too.
            if (neighbour > node.Id) {
                InstantiateEdge(node.Id, neighbour);
            }
        }
    }
    if (engine::Camera* camera = engine::Camera::Main(GetEngine())) {
        camera->Object().SetPosition(levelData.CameraPosition);
        camera->orthographicSize = levelData.CameraSize;
    }
    if (_generatorParams != nullptr) {
        // While editing, the difficulty lives in the generator's parameters; GetLevelData reads it
        // back from there.
        _generatorParams->AIDifficulty = levelData.AiDifficulty;
    }
}

void LevelEditor::ClearContainers() {
    DeleteChildren(Container(_edgeContainer, "_edgeContainer"));
    DeleteChildren(Container(_nodeContainer, "_nodeContainer"));
}

void LevelEditor::DeleteChildren(engine::SceneObject& container) {
    // Destruction waits for the end of the frame; taking each child out of the container first
    // removes it from the level at once.
    while (!container.Children().empty()) {
        // Takes the front child each time, because SetParent below removes it from this list; that
        // removal is also what ends the loop.
        engine::SceneObject& child = *container.Children().front();
        child.SetParent(nullptr, false);
        GetEngine().Destroy(child);
    }
}

void LevelEditor::InstantiateNode(const NodeData& nodeData,
                                  const std::vector<AdditionalStartNode>& additionalStartNodes) {
    engine::SceneObject& object =
        GetEngine().Instantiate(_nodeTemplate, &Container(_nodeContainer, "_nodeContainer"));
    object.SetLocalPosition({nodeData.Position.x, nodeData.Position.y, 0.0f});
    object.SetLocalRotation(0.0f);
    auto* marker = object.GetComponent<NodeEdScript>();
    if (marker == nullptr) {
        throw std::logic_error("The node marker template makes no NodeEdScript.");
    }
    marker->Init(nodeData, additionalStartNodes);
    // Edges and FindNode look nodes up here by id, so a marker missing from the map could not be
    // linked.
    _nodeMap[nodeData.Id] = marker;
}

EdgeEdScript& LevelEditor::InstantiateEdge(std::int32_t startNodeId, std::int32_t endNodeId) {
    engine::SceneObject& object =
        GetEngine().Instantiate(_edgeTemplate, &Container(_edgeContainer, "_edgeContainer"));
    object.SetLocalPosition({0.0f, 0.0f, 0.0f});
    auto* marker = object.GetComponent<EdgeEdScript>();
    if (marker == nullptr) {
        throw std::logic_error("The edge marker template makes no EdgeEdScript.");
    }
    // The 0 is a placeholder, as Init does not keep the id. at() throws for an unknown node, so
    // callers make sure of both ends first: BuildLevel through RequireBuildable, AddEdge through
    // FindNode.
    marker->Init(0, _nodeMap.at(startNodeId).Get(), _nodeMap.at(endNodeId).Get());
    return *marker;
}

// Each edge counts for both of its ends: an edge between 2 and 5 gives 5 for node 2 and 2 for node
// 5, so exported links are listed on both sides. The order is that of the edges.
std::vector<std::int32_t> LevelEditor::FindNeighbours(const NodeData& node,
                                                      const std::vector<EdgeEdScript*>& edges) {
    std::vector<std::int32_t> neighbours;
    for (const EdgeEdScript* edge : edges) {
        // Tested first because GetNeighbour throws for a node at neither end.
        if (edge->IsEdgeAdjacted(node.Id)) {
            neighbours.push_back(edge->GetNeighbour(node.Id));
        }
    }
    return neighbours;
}

std::vector<NodeEdScript*> LevelEditor::GetNodes() const {
    return LiveMarkersUnder<NodeEdScript>(_nodeContainer);
}

std::vector<EdgeEdScript*> LevelEditor::GetEdges() const {
    return LiveMarkersUnder<EdgeEdScript>(_edgeContainer);
}

LevelData LevelEditor::GetLevelData() const {
    const std::vector<NodeEdScript*> markers = GetNodes();
    const std::vector<EdgeEdScript*> edges = GetEdges();
    LevelData level;
    level.Id = _levelId;
    level.Nodes.reserve(markers.size());
    for (const NodeEdScript* marker : markers) {
        NodeData node = marker->ExportToNodeData();
        // Set here because links are held by the edge markers, and a marker's own export knows
        // nothing of the edges gathered above.
        node.Neighbours = FindNeighbours(node, edges);
        level.Nodes.push_back(std::move(node));
    }
    // Additional start nodes are a list of the level, apart from its nodes, so they are collected
    // from the markers' flags.
    for (const NodeEdScript* marker : markers) {
        if (marker->IsAdditional()) {
            level.AdditionalStartNodes.push_back({marker->Id(), marker->GetPlayer()});
        }
    }
    if (const engine::Camera* camera = engine::Camera::Main(GetEngine())) {
        level.CameraPosition = camera->Object().Position();
        level.CameraSize = camera->orthographicSize;
    }
    if (_generatorParams != nullptr) {
        level.AiDifficulty = _generatorParams->AIDifficulty;
    }
    return level;
}

NodeEdScript* LevelEditor::FindNode(std::int32_t id) const {
    const auto found = _nodeMap.find(id);
    // An entry can outlast its marker, so a handle that no longer resolves and a marker waiting to
    // be destroyed both count as not found.
    NodeEdScript* node = found != _nodeMap.end() ? found->second.Get() : nullptr;
    return node != nullptr && !node->Object().IsDestroyed() ? node : nullptr;
}

EdgeEdScript* LevelEditor::FindEdge(std::int32_t nodeA, std::int32_t nodeB) const {
    // Searches the live markers, so an edge removed earlier in the same frame is not found and the
    // pair can be joined again at once.
    for (EdgeEdScript* edge : GetEdges()) {
        if (edge->Joins(nodeA, nodeB)) {
            return edge;
        }
    }
    return nullptr;
}

EdgeEdScript* LevelEditor::AddEdge(std::int32_t nodeA, std::int32_t nodeB) {
    // Returns null and changes nothing for a link from a node to itself, for an id without a live
    // marker, and for a pair already joined in either direction.
    if (nodeA == nodeB || FindNode(nodeA) == nullptr || FindNode(nodeB) == nullptr ||
        FindEdge(nodeA, nodeB) != nullptr) {
        return nullptr;
    }
    return &InstantiateEdge(nodeA, nodeB);
}

void LevelEditor::RemoveEdge(EdgeEdScript& edge) {
    // Takes the edge out of the container now, so GetEdges and GetLevelData stop seeing it before
    // the frame ends.
    edge.Object().SetParent(nullptr, false);
    GetEngine().Destroy(edge.Object());
}

} // namespace tarvelle
