#include "presentation/UnitOwnerMark.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/PlayerController.h"
#include "match/UnitController.h"
#include "presentation/PlayerPalette.h"

#include <stdexcept>

namespace tarvelle {

void UnitOwnerMark::Awake() {
    if (_unit == nullptr) {
        _unit = Object().GetComponent<UnitController>();
    }
    if (_drop == nullptr || _unit == nullptr) {
        throw std::logic_error(
            "UnitOwnerMark on '" + Object().name +
            "' needs the unit's drop sprite and its UnitController; set them in the unit template.");
    }
    _plainDrop = _drop->sprite;
}

void UnitOwnerMark::Start() {
    _palette = PlayerPalette::Instance();
}

void UnitOwnerMark::LateUpdate() {
    if (_palette == nullptr || GetEngine().DrawsNothing()) {
        return;
    }
    const PlayerController* owner = _unit->Player();
    if (owner != _shownOwner || _palette->Version() != _shownVersion) {
        _shownOwner = owner;
        _shownVersion = _palette->Version();
        const auto& mark = _palette->UnitMarkSprite(owner);
        _marked = mark != nullptr;
        _drop->sprite = _marked ? mark : _plainDrop;
        if (owner != nullptr) {
            _drop->color = owner->Color.CoreColor;
        }
        // A unit is turned towards its target; its mark is drawn upright on the screen, or a square
        // would read as a diamond (and a triangle point elsewhere on a turned view).
        _drop->upright = _marked;
    }
}

} // namespace tarvelle
