/*
 * Takes a built level apart, destroying objects through their own engine and emptying each list
 * straight afterwards, so no pointer to a destroyed object remains and a second call finds nothing
 * to do.
 */
#include "match/LevelGraph.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/NodeController.h"
#include "presentation/EdgeController.h"

namespace tarvelle {

void LevelGraph::ClearLevel() {
    for (NodeController* node : Nodes) {
        node->GetEngine().Destroy(node->Object());
    }
    Nodes.clear();
    for (EdgeController* edge : Edges) {
        edge->GetEngine().Destroy(edge->Object());
    }
    Edges.clear();
    // The pointer is null in a graph that has not been given the builder's list.
    if (DisabledNodes != nullptr) {
        for (engine::SceneObject* object : *DisabledNodes) {
            object->GetEngine().Destroy(*object);
        }
        DisabledNodes->clear();
    }
}

} // namespace tarvelle
