// The simple drag input: a drag from an own node gives it one target, the neighbour nearest to
// the pointer, and one line shows the pending order. The first order of a level starts the match.
#pragma once

#include "engine/EventList.h"
#include "input/NodeDragInput.h"

namespace tarvelle::engine {
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class InputController final : public NodeDragInput {
public:
    // ----- set when the scene is built
    engine::LineRenderer* _dragLineMark = nullptr;

    void OnLevelChange();

protected:
    void Start() override;
    void OnPress(engine::Vector3 pointer) override;
    void Drag(engine::Vector3 pointer) override;
    void FinishDrag(engine::Vector3 pointer) override;
    void EndPress() override;

private:
    [[nodiscard]] static NodeController* NearestNeighbour(const NodeController& source,
                                                          engine::Vector3 pointer);

    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
