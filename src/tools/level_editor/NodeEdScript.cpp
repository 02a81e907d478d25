/*
 * Holds the settings of one node marker and keeps its graphics in step with them. Init copies a
 * level record in, ExportToNodeData gives one back, and between the two the editor may simply
 * change the fields, because Refresh runs every frame in LateUpdate. Display parts that are null
 * are skipped.
 */
#include "tools/level_editor/NodeEdScript.h"

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"

#include <string>

namespace tarvelle {

void NodeEdScript::Init(const NodeData& nodeData,
                        const std::vector<AdditionalStartNode>& AdditionalStartNodes) {
    _id = nodeData.Id;
    _disabled = nodeData.Disabled;
    _player = nodeData.Player;
    _startUnitCount = nodeData.StartUnitsCount;
    _bonusType = nodeData.Bonus;
    _additional = false;
    for (const AdditionalStartNode& start : AdditionalStartNodes) {
        // If a node is listed more than once, the last entry decides its player.
        if (start.NodeId == _id) {
            if (_additionalNodeGraphic != nullptr) {
                _additionalNodeGraphic->color = PlayerColor(start.Player);
            }
            _additional = true;
            _player = start.Player;
        }
    }
    if (!_additional && _playerGraphic != nullptr) {
        _playerGraphic->color = PlayerColor(nodeData.Player);
    }
    if (_maxUnitsText != nullptr) {
        // Shows the record's own player first. For a neutral node listed as an extra start of
        // player 3 this writes "0", and Refresh then sees 3 and replaces it.
        _maxUnitsText->text = std::to_string(nodeData.Player);
        _shownPlayer = nodeData.Player;
    }
    Refresh();
}

NodeData NodeEdScript::ExportToNodeData() const {
    NodeData node;
    node.Id = _id;
    // While the node is an extra start, _player names who will receive it. Exporting that number
    // here would make the player own the node from the beginning.
    node.Player = _additional ? NoPlayerNumber : _player;
    node.StartUnitsCount = _startUnitCount;
    node.Disabled = _disabled;
    const engine::Vector3 position = Object().Position();
    node.Position = {position.x, position.y};
    node.Bonus = _bonusType;
    return node;
}

engine::Color NodeEdScript::PlayerColor(std::int32_t player) const {
    // An empty table has no neutral entry to fall back on, so this comes before the lookup.
    if (_playerColors.empty()) {
        return engine::Color::White();
    }
    // Numbers outside the table (a hand-edited file) show as neutral rather than failing.
    const bool known = player >= 0 && static_cast<std::size_t>(player) < _playerColors.size();
    return _playerColors[known ? static_cast<std::size_t>(player) : 0];
}

void NodeEdScript::Refresh() {
    // The labels change only when their numbers do, so an idle frame makes no new text.
    if (_maxUnitsText != nullptr && _shownPlayer != _player) {
        _maxUnitsText->text = std::to_string(_player);
        _shownPlayer = _player;
    }
    if (_startUnitsText != nullptr && _shownStartUnits != _startUnitCount) {
        _startUnitsText->text = std::to_string(_startUnitCount);
        _shownStartUnits = _startUnitCount;
    }
    if (_additionalNodeGraphic != nullptr) {
        _additionalNodeGraphic->Object().SetActive(_additional);
        _additionalNodeGraphic->color = PlayerColor(_player);
    }
    // An extra start node belongs to nobody until the dual start gives it to its player.
    if (_playerGraphic != nullptr) {
        _playerGraphic->color = PlayerColor(_additional ? NoPlayerNumber : _player);
    }
    if (_disabledGraphic != nullptr) {
        _disabledGraphic->SetActive(_disabled);
    }
    if (_enabledGraphic != nullptr) {
        _enabledGraphic->SetActive(!_disabled);
    }
    if (_bonusTypeDisplay != nullptr) {
        const auto index = static_cast<std::size_t>(_bonusType);
        // A bonus value beyond the four icons clears the picture instead of reading past the
        // array.
        _bonusTypeDisplay->sprite = index < _bonusTypeIcons.size() ? _bonusTypeIcons[index] : nullptr;
    }
}

void NodeEdScript::SetSelected(bool selected) {
    if (_selectionGraphic != nullptr) {
        _selectionGraphic->Object().SetActive(selected);
    }
}

} // namespace tarvelle
