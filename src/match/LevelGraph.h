// The built level: its node components, edge components and disabled-node objects.
#pragma once

#include <vector>

namespace tarvelle::engine {
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class EdgeController;
class NodeController;

struct LevelGraph {
    std::vector<NodeController*> Nodes;
    std::vector<EdgeController*> Edges;
    // The level builder's own list, shared so that clearing the graph empties the builder's too.
    std::vector<engine::SceneObject*>* DisabledNodes = nullptr;

    // Destroys the objects of every node, edge and disabled node, and empties the lists.
    void ClearLevel();
};

} // namespace tarvelle
