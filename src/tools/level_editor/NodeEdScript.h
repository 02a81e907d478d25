// One node of the level being edited: its settings as a level record holds them, and the marker
// that shows them (a disc in the owner's colour, the player number, the shields, the marks).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "levels/LevelData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvelle::engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
} // namespace tarvelle::engine

namespace tarvelle {

class NodeEdScript final : public engine::Component {
public:
    // Start units are the shields a neutral node starts with; the editor keeps them in this range.
    static constexpr std::int32_t MaxStartUnitCount = 99;

    // ----- settings of the node
    std::int32_t _maxUnitCount = 0; // kept for the record's authors; the tool does not read it
    std::int32_t _startUnitCount = 0;
    std::int32_t _id = 0;
    std::int32_t _player = NoPlayerNumber;
    bool _disabled = false;
    bool _additional = false;
    NodeBonusType _bonusType = NodeBonusType::None;

    // ----- display parts, set when the scene is built
    engine::TextMesh* _maxUnitsText = nullptr;
    // Not in the record's display list: the start units shown beside the player number.
    engine::TextMesh* _startUnitsText = nullptr;
    engine::SceneObject* _disabledGraphic = nullptr;
    engine::SceneObject* _enabledGraphic = nullptr;
    engine::SpriteRenderer* _playerGraphic = nullptr;
    engine::SpriteRenderer* _additionalNodeGraphic = nullptr;
    engine::SpriteRenderer* _bonusTypeDisplay = nullptr;
    // Indexed by bonus type value; no bonus has no picture.
    std::array<std::shared_ptr<const engine::Sprite>, 4> _bonusTypeIcons;
    // Indexed by player number (0 neutral, 1 the human player, 2 to 6 the computer players).
    std::vector<engine::Color> _playerColors;
    // Lit while the node is selected in the editor.
    engine::SpriteRenderer* _selectionGraphic = nullptr;

    [[nodiscard]] std::int32_t Id() const { return _id; }
    [[nodiscard]] bool IsAdditional() const { return _additional; }
    [[nodiscard]] std::int32_t GetPlayer() const { return _player; }

    // Takes the node's settings; an extra start node listed for it takes its player from there.
    void Init(const NodeData& nodeData, const std::vector<AdditionalStartNode>& AdditionalStartNodes);
    // The node's record without neighbours: the editor fills those in from the edge markers.
    [[nodiscard]] NodeData ExportToNodeData() const;

    // Brings the display parts up to date with the settings.
    void Refresh();
    void SetSelected(bool selected);

protected:
    void LateUpdate() override { Refresh(); }

private:
    [[nodiscard]] engine::Color PlayerColor(std::int32_t player) const;

    std::optional<std::int32_t> _shownPlayer;
    std::optional<std::int32_t> _shownStartUnits;
};

} // namespace tarvelle
