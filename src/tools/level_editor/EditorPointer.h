// What the pointer does on the level: picks and drags node markers, picks edges, joins or parts
// two nodes in link mode, and pans the view when it presses empty space.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/MarkerHandle.h"
#include "tools/level_editor/NodeEdScript.h"

#include <functional>
#include <string>

namespace tarvelle::engine {
class Camera;
class UiSystem;
} // namespace tarvelle::engine

namespace tarvelle {

class EditorCamera;
class LevelEditor;

class EditorPointer final : public engine::Component {
public:
    // A press this close to a node's centre (world units) picks the node.
    static constexpr float NodePickRadius = 0.8f;
    // A press this close to an edge's line picks the edge.
    static constexpr float EdgePickDistance = 0.3f;
    // A press becomes a drag once the pointer moves this far (screen pixels).
    static constexpr float DragThreshold = 4.0f;
    // Dragged nodes land on this grid, so files keep short numbers: 1/20 of a world unit.
    static constexpr int PositionStepsPerUnit = 20;
    static constexpr float PositionStep = 1.0f / PositionStepsPerUnit;
    // The grid point nearest to value, as the float nearest its decimal (1.8, not 36 * 0.05f,
    // which is 1.8000001 in a file).
    [[nodiscard]] static float Snapped(float value);

    // ----- set when the scene is built
    LevelEditor* _editor = nullptr;
    engine::Camera* _camera = nullptr;
    EditorCamera* _editorCamera = nullptr;
    engine::UiSystem* _ui = nullptr;
    // Told what a pick or a link did, for the status line.
    std::function<void(const std::string&)> OnMessage;

    [[nodiscard]] NodeEdScript* SelectedNode() const { return _selectedNode.Get(); }
    [[nodiscard]] EdgeEdScript* SelectedEdge() const { return _selectedEdge.Get(); }
    [[nodiscard]] bool IsLinking() const { return _linking && SelectedNode() != nullptr; }

    void SelectNode(NodeEdScript* node);
    void SelectEdge(EdgeEdScript* edge);
    void ClearSelection();
    // In link mode the next node picked is joined to the selected one, or parted from it when
    // they are joined already.
    void SetLinking(bool linking);
    // Joins or parts the selected node and another; returns what it did.
    std::string ToggleLink(NodeEdScript& other);

    // The node marker, or else the edge, under a screen point; null when there is none.
    [[nodiscard]] NodeEdScript* NodeAt(engine::Vector2 screen) const;
    [[nodiscard]] EdgeEdScript* EdgeAt(engine::Vector2 screen) const;

protected:
    void Update() override;

private:
    enum class Gesture { None, Node, Pan };

    void Press(engine::Vector2 screen);
    void Hold(engine::Vector2 screen);
    [[nodiscard]] engine::Vector2 WorldAt(engine::Vector2 screen) const;
    void Tell(const std::string& text) const;

    MarkerHandle<NodeEdScript> _selectedNode;
    engine::Handle<EdgeEdScript> _selectedEdge;
    bool _linking = false;
    Gesture _gesture = Gesture::None;
    bool _moved = false;
    engine::Vector2 _pressScreen;
    engine::Vector2 _lastScreen;
    engine::Vector2 _grabOffset;
};

} // namespace tarvelle
