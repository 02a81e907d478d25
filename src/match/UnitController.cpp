/*
 * Carries a unit from its source towards its target and settles its fights in two steps. Init sets
 * the owner and speed, SendUnit the place, target and strength. Contacts only add to
 * _receiveDamage; the next Update subtracts the sum and has the level controller destroy a unit
 * with no strength left. Changes of the game state stop the unit, let it go on or remove it.
 */
#include "match/UnitController.h"

#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/LevelController.h"
#include "match/MatchObserver.h"
#include "match/NodeCollider.h"
#include "match/PlayerController.h"

#include <cmath>

namespace tarvelle {

namespace {

constexpr float RadiansToDegrees = 57.29578f;

} // namespace

void UnitController::Awake() {
    _levelController = LevelController::Instance();
    if (_levelController != nullptr) {
        _gameStateConnection =
            _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    }
}

void UnitController::Init(PlayerController* playerData, bool boostedSpeed) {
    // The flag has to be set first, since ResetSpeed reads it.
    _bonuspeed = boostedSpeed;
    ResetSpeed();
    Object().SetActive(true);
    _player = playerData;
    if (auto* sprite = Object().GetComponentInChildren<engine::SpriteRenderer>(true)) {
        if (playerData != nullptr) {
            sprite->Object().SetLayer(playerData->Object().Layer());
            sprite->color = playerData->Color.CoreColor;
        }
    }
}

void UnitController::SendUnit(engine::SceneObject& source, engine::SceneObject& target, std::int32_t hp) {
    Object().SetPosition(source.Position());
    _target = &target;
    _source = &source;
    _hp = hp;
    // The object may have travelled before, so damage and a stop left from that trip must not
    // carry over.
    _receiveDamage = 0;
    _stopped = false;
    float size = 1.0f;
    // Strength 1 keeps size 1.0, 2 to 5 gives 1.3, and 6 or more gives 1.7.
    if (hp > 5) {
        size = 1.7f;
    } else if (hp >= 2) {
        size = 1.3f;
    }
    Object().SetLocalScale({size, size, 1.0f});
    const engine::Vector2 d = (target.Position().XY() - Object().Position().XY()).Normalized();
    // A target straight above gives 90 - 90 = 0 degrees and one to the right 0 - 90 = -90, so zero
    // rotation means heading up.
    Object().SetLocalRotation(engine::exact::Atan2(d.y, d.x) * RadiansToDegrees - 90.0f);
    if (_levelController != nullptr) {
        _serial = _levelController->NextUnitSerial();
    }
    Object().SetActive(true);
}

// Leaves _hp alone, so both units read each other's full strength whichever hears of the contact
// first. With 3 against 5, the first ends at -2 and the second at 2.
void UnitController::HandleCollisionWithUnit(const UnitController& collidedUnit) {
    if (collidedUnit._player != _player) {
        _receiveDamage += collidedUnit._hp;
    }
}

void UnitController::OnTriggerEnter2D(engine::CircleCollider2D& other) {
    engine::SceneObject& otherObject = other.Object();
    if (auto* unit = otherObject.GetComponent<UnitController>()) {
        // Both units hear of the contact; each takes the other's strength once, the lower one
        // reports it.
        HandleCollisionWithUnit(*unit);
        if (_levelController != nullptr && Id().index < unit->Id().index && unit->_player != _player) {
            if (MatchObserver* observer = _levelController->Observer()) {
                observer->OnUnitContact(*this, *unit);
            }
        }
        return;
    }
    if (auto* node = otherObject.GetComponent<NodeCollider>()) {
        node->ApplyUnit(*this);
    }
}

void UnitController::Update() {
    if (engine::SceneObject* target = _target.Get(); target != nullptr && !_stopped) {
        const engine::Vector2 next = engine::Vector2::MoveTowards(
            Object().Position().XY(), target->Position().XY(), _speed * GetEngine().GetTime().DeltaTime());
        Object().SetPosition({next.x, next.y, 0.0f});
    }
    // Outside the movement check, so a stopped unit still takes the damage it has gathered.
    if (_receiveDamage != 0) {
        const std::int32_t before = _hp;
        const std::int32_t damage = _receiveDamage;
        _hp -= _receiveDamage;
        _receiveDamage = 0;
        if (_levelController != nullptr) {
            if (MatchObserver* observer = _levelController->Observer()) {
                observer->OnUnitDamage(*this, before, damage);
            }
        }
    }
    if (_hp <= 0 && _levelController != nullptr) {
        _levelController->DestroyUnit(*this, true);
    }
}

void UnitController::ReactOnGameStateChange() {
    // A unit waiting for reuse still hears of state changes; it only resets itself and must not be
    // destroyed again.
    if (!Object().ActiveInHierarchy()) {
        ResetSpeed();
        _stopped = false;
        return;
    }
    ResetSpeed();
    switch (_levelController->GetGameState()) {
    case GameState::Started:
        _stopped = false;
        break;
    case GameState::Paused:
        _stopped = true;
        break;
    case GameState::Init:
        _levelController->DestroyUnit(*this, false);
        break;
    case GameState::Ended:
        // A win removes the units of every player; any other ending removes only those of the
        // player with ID 0, and the rest travel on.
        if (_levelController->GetEndReason() == EndReason::Win || (_player != nullptr && _player->ID == 0)) {
            _levelController->DestroyUnit(*this, false);
        } else {
            _stopped = false;
        }
        break;
    case GameState::AdPause:
        break;
    }
}

} // namespace tarvelle
