#include "presentation/PlayerPalette.h"

#include "engine/Engine.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SingleInstance.h"
#include "menus/ColorSelector.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeVisualizer.h"

namespace tarvelle {

PlayerPalette* PlayerPalette::Instance() {
    return SingleInstance<PlayerPalette>::Get();
}

void PlayerPalette::Awake() {
    SingleInstance<PlayerPalette>::Set(*this);
    const engine::Settings& settings = GetEngine().GetSettings();
    _colorBlind = settings.HasKey(_prefColorBlindPalette) && settings.GetInt(_prefColorBlindPalette) == 1;
    // Before the match controller dresses its players, which it does from this table.
    ApplyTable();
}

void PlayerPalette::OnDestroy() {
    SingleInstance<PlayerPalette>::ClearIf(*this);
}

void PlayerPalette::SetColorBlind(bool colorBlind) {
    GetEngine().GetSettings().SetInt(_prefColorBlindPalette, colorBlind ? 1 : 0);
    if (colorBlind == _colorBlind) {
        return;
    }
    _colorBlind = colorBlind;
    ApplyTable();
    RedressMatch();
}

void PlayerPalette::ApplyTable() {
    ++_version;
    if (_colorSelector != nullptr) {
        _colorSelector->PlayerColors = _colorBlind ? _colorBlindColors : _standardColors;
    }
}

void PlayerPalette::RedressMatch() {
    LevelController* controller = LevelController::Instance();
    if (controller == nullptr || _colorSelector == nullptr) {
        return;
    }
    // Every player keeps the colour set it wears, the human player's chosen one included; only the
    // set's colours are taken from the other table.
    const std::vector<PlayerColor>& table = _colorSelector->PlayerColors;
    for (PlayerController* player : controller->Players()) {
        const std::int32_t id = player->Color.ID;
        if (id >= 0 && static_cast<std::size_t>(id) < table.size()) {
            player->Color = table[static_cast<std::size_t>(id)];
        }
    }
    for (NodeController* node : controller->Graph().Nodes) {
        node->Visual().RefreshColors();
        node->Visual().SetWinParticlesColor();
    }
    // The edges and the drag marks wear the human player's colours and follow this event. An edge
    // takes a new colour at its next order; one standing now is shown again, as the order it is.
    if (!controller->Players().empty()) {
        controller->OnPlayerColorChange.Invoke(controller->Players().front()->Color);
    }
    for (EdgeController* edge : controller->Graph().Edges) {
        if (edge->IsTargeted() && edge->CurrentSource() != nullptr) {
            edge->OnNodeTargetChange(*edge->CurrentSource());
        }
        edge->RefreshAttack();
    }
}

const PlayerPalette::SpritePtr& PlayerPalette::MarkOf(const std::array<SpritePtr, MarkCount>& marks,
                                                      const PlayerController* owner) const {
    static const SpritePtr none;
    if (!_colorBlind || owner == nullptr || owner->Color.ID < 0 ||
        static_cast<std::size_t>(owner->Color.ID) >= marks.size()) {
        return none;
    }
    return marks[static_cast<std::size_t>(owner->Color.ID)];
}

const PlayerPalette::SpritePtr& PlayerPalette::OwnerMarkSprite(const PlayerController* owner) const {
    return MarkOf(_ownerMarks, owner);
}

const PlayerPalette::SpritePtr& PlayerPalette::UnitMarkSprite(const PlayerController* owner) const {
    return MarkOf(_unitMarks, owner);
}

} // namespace tarvelle
