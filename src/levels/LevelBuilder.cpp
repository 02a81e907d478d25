/*
 * Draws generator settings to suit a level number, generates level data until one passes the
 * checks, and turns level data into scene objects. CreateLevel makes the nodes first, then links
 * them as neighbours, then lays the edges, since each step looks up what the one before it made.
 * The templates, the containers and the level controller's players must be in place before that.
 * Objects without a NodeController are gathered in _disabledNodes instead of among the graph's
 * nodes.
 */
#include "levels/LevelBuilder.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/generation/LevelDataValidator.h"
#include "levels/generation/LevelGenerator.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "presentation/EdgeController.h"
#include "profile/GameManager.h"

#include <stdexcept>
#include <string>

namespace tarvelle {

LevelData LevelBuilder::GetRandomLevelData(std::int32_t levelNumber) {
    LevelGenerator generator(GetEngine());
    // The settings are drawn anew for each attempt, so a refused level does not bind the next one
    // to the same size, layout or number of players.
    LevelData level = GenerateUntilAccepted(
        generator,
        [&]() -> const LevelGeneratorParams& { return GetRandomGeneratedLevelParams(levelNumber); },
        IsPlayableGeneratedLevel);
    level.Id = levelNumber;
    return level;
}

// Stops at the first accepted level. When every attempt is refused, the last level made is
// returned all the same, so a caller that must have an accepted one has to test the result itself.
LevelData LevelBuilder::GenerateUntilAccepted(LevelGenerator& generator,
                                              const std::function<const LevelGeneratorParams&()>& drawParams,
                                              const std::function<bool(const LevelData&)>& accept) {
    LevelData level;
    for (int attempt = 0; attempt < MaxGenerationAttempts; ++attempt) {
        level = generator.GenerateLevel(drawParams());
        if (accept(level)) {
            break;
        }
    }
    return level;
}

bool LevelBuilder::IsPlayableGeneratedLevel(const LevelData& level) {
    return LevelDataValidator::HasLevelEnoughAIPlayers(level.Nodes) &&
           LevelDataValidator::EnoughAdditionalNodes(level.Nodes, level.AdditionalStartNodes);
}

LevelGeneratorParams& LevelBuilder::GetRandomGeneratedLevelParams() {
    return GetRandomGeneratedLevelParams(GameManager::Require().SelectedLevel());
}

// Overwrites the shared _levelParams and returns a reference to it, so the next call changes what
// an earlier caller still holds. All draws come from the engine's one random source: adding,
// dropping or moving a Range call shifts the draws after it, and the same random state then gives
// other levels.
LevelGeneratorParams& LevelBuilder::GetRandomGeneratedLevelParams(std::int32_t levelNumber) {
    if (_levelParams == nullptr) {
        throw std::logic_error("The level builder has no LevelGeneratorParams to fill; set _levelParams.");
    }
    engine::Random& random = GetEngine().GetRandom();

    LevelSize size = LevelSize::Small;
    // Below level 5 the size stays Small and nothing is drawn for it. From level 10 on, a draw of
    // 14 still gives Small, 15 to 49 give Medium, and 50 or more gives Big.
    if (levelNumber >= 10) {
        const int r = random.Range(0, 100);
        size = r <= 14 ? LevelSize::Small : r <= 49 ? LevelSize::Medium : LevelSize::Big;
    } else if (levelNumber >= 5) {
        size = random.Range(0, 2) == 0 ? LevelSize::Small : LevelSize::Medium;
    }

    const LevelLayout layout = random.Range(0, 10) == 0 ? LevelLayout::Grid : LevelLayout::Free;

    std::int32_t players = 0;
    switch (size) {
    case LevelSize::Small:
        players = random.Range(2, 4);
        break;
    case LevelSize::Medium:
        players = random.Range(2, 5);
        break;
    case LevelSize::Big:
        players = random.Range(4, 7);
        break;
    }

    // Brutal is never drawn. Past the packaged levels the opponents play at least at Medium, as
    // they do on the packaged late levels: against Easy ones a level the careful player finds
    // hard is easy for every other kind of player.
    int difficulty = static_cast<int>(AIDifficulty::Primitive);
    // Tested from the highest bound down, and the first match wins, so the order of the branches
    // matters. Level 8, if within LevelCount, takes the last branch; a level up to 5 within
    // LevelCount keeps Primitive without a draw.
    if (levelNumber >= 101) {
        difficulty = random.Range(3, 4);
    } else if (levelNumber > Constants::LevelCount) {
        difficulty = random.Range(2, 4);
    } else if (levelNumber >= 21) {
        difficulty = random.Range(1, 4);
    } else if (levelNumber >= 11) {
        difficulty = random.Range(0, 3);
    } else if (levelNumber >= 6) {
        difficulty = random.Range(0, 2);
    }

    _levelParams->LevelSize = size;
    _levelParams->LevelLayout = layout;
    _levelParams->PlayerCount = players;
    // The ranges above are the enum's own numbers, so reordering AIDifficulty would change how
    // hard the levels are.
    _levelParams->AIDifficulty = static_cast<AIDifficulty>(difficulty);
    return *_levelParams;
}

LevelGraph LevelBuilder::CreateLevel(const LevelData& levelData) {
    LevelGraph graph;
    std::unordered_map<std::int32_t, NodeController*> nodes;
    for (const NodeData& data : levelData.Nodes) {
        NodeController* node = CreateNode(data);
        if (node == nullptr) {
            continue;
        }
        if (!nodes.emplace(data.Id, node).second) {
            throw std::runtime_error("Level " + std::to_string(levelData.Id) + " lists node " +
                                     std::to_string(data.Id) + " twice; give every node its own id.");
        }
        graph.Nodes.push_back(node);
    }
    // A second pass, because a node may name a neighbour that stands later in the list and did not
    // exist during the first.
    for (const NodeData& data : levelData.Nodes) {
        if (data.Disabled) {
            continue;
        }
        std::vector<NodeController*> neighbours;
        for (const std::int32_t id : data.Neighbours) {
            // An id without an enabled node is passed over here; CreateEdges throws for it when it
            // is higher than the id of the node that lists it.
            if (const auto found = nodes.find(id); found != nodes.end()) {
                neighbours.push_back(found->second);
            }
        }
        nodes.at(data.Id)->SetNeighbours(neighbours);
    }
    graph.Edges = CreateEdges(nodes, levelData);
    // Points at the builder's own list, not a copy, so the graph must not use it after the builder
    // is gone.
    graph.DisabledNodes = &_disabledNodes;
    return graph;
}

const engine::Engine::Template& LevelBuilder::GetNodeTemplate(const NodeData& nodeData) const {
    return nodeData.Disabled ? _disabledNodeTemplate : _nodeTemplate;
}

NodeController* LevelBuilder::CreateNode(const NodeData& nodeData) {
    engine::Engine& engine = GetEngine();
    engine::SceneObject& instance = engine.Instantiate(GetNodeTemplate(nodeData), _nodessContainer);
    instance.SetLocalPosition({nodeData.Position.x, nodeData.Position.y, 0.0f});
    instance.SetLocalRotation(0.0f);
    auto* node = instance.GetComponent<NodeController>();
    // The missing NodeController decides this, not the Disabled flag. Such an object gets no name,
    // no owner and no Init, and the null tells CreateLevel to leave it out of the graph.
    if (node == nullptr) {
        _disabledNodes.push_back(&instance);
        return nullptr;
    }
    instance.name = "Node " + std::to_string(nodeData.Id);
    // Players count from 1 in the level data and from 0 in the list, so player 1 is players[0]; 0
    // or less means that the node starts without an owner. StartUnitsCount is passed on only for
    // such an ownerless node.
    if (nodeData.Player >= 1) {
        const auto& players = _levelController->Players();
        if (static_cast<std::size_t>(nodeData.Player) > players.size()) {
            throw std::runtime_error("Node " + std::to_string(nodeData.Id) + " starts with player " +
                                     std::to_string(nodeData.Player) + ", but the scene has only " +
                                     std::to_string(players.size()) + " players.");
        }
        node->Init(nodeData.Id, _levelController, players[static_cast<std::size_t>(nodeData.Player - 1)], 0,
                   0, nodeData.Bonus);
    } else {
        node->Init(nodeData.Id, _levelController, nullptr, 0, nodeData.StartUnitsCount, nodeData.Bonus);
    }
    return node;
}

std::vector<EdgeController*>
LevelBuilder::CreateEdges(const std::unordered_map<std::int32_t, NodeController*>& nodes,
                          const LevelData& levelData) {
    std::vector<EdgeController*> edges;
    for (const NodeData& data : levelData.Nodes) {
        if (data.Disabled) {
            continue;
        }
        for (const std::int32_t id : data.Neighbours) {
            // A link listed by both of its nodes gets one edge, made from the lower id. When 2 and
            // 5 list each other, node 2 makes the edge and node 5 skips it. A link that only the
            // higher node lists gets no edge.
            if (id < data.Id) {
                continue;
            }
            const auto other = nodes.find(id);
            if (other == nodes.end()) {
                throw std::runtime_error("Node " + std::to_string(data.Id) + " of level " +
                                         std::to_string(levelData.Id) + " links to node " +
                                         std::to_string(id) + ", which is not an enabled node.");
            }
            edges.push_back(CreateEdge(*nodes.at(data.Id), *other->second));
        }
    }
    return edges;
}

EdgeController* LevelBuilder::CreateEdge(NodeController& node1, NodeController& node2) {
    engine::SceneObject& instance = GetEngine().Instantiate(_edgeTemplate, _edgesContainer);
    instance.SetLocalPosition({});
    instance.SetLocalRotation(0.0f);
    auto* edge = instance.GetComponent<EdgeController>();
    if (edge == nullptr) {
        throw std::logic_error("The edge template has no EdgeController; add one to it.");
    }
    edge->Init(&node1, &node2);
    return edge;
}

// Empties the containers but keeps them for the next level. Node and edge pointers from an earlier
// LevelGraph refer to the objects destroyed here and must not be used afterwards.
void LevelBuilder::ClearLevel() {
    for (engine::SceneObject* container : {_nodessContainer, _edgesContainer}) {
        if (container == nullptr) {
            continue;
        }
        for (engine::SceneObject* child : container->Children()) {
            GetEngine().Destroy(*child);
        }
    }
}

} // namespace tarvelle
