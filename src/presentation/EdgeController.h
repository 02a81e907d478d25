// The line of one edge between two nodes. This build keeps the two ends and draws nothing yet.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class NodeController;

class EdgeController final : public engine::Component {
public:
    void Init(NodeController* node1, NodeController* node2) {
        _node1 = node1;
        _node2 = node2;
    }
    void Reset() {}

    [[nodiscard]] NodeController* Node1() const { return _node1; }
    [[nodiscard]] NodeController* Node2() const { return _node2; }

private:
    NodeController* _node1 = nullptr;
    NodeController* _node2 = nullptr;
};

} // namespace tarvelle
