// A travelling unit: it moves from its source node to its target, fights enemy units it touches
// and ends at the first other node it reaches.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Handle.h"

#include <cstdint>

namespace tarvelle {

class LevelController;
class PlayerController;

class UnitController final : public engine::Component {
public:
    static constexpr float NormalSpeed = 1.5f;
    static constexpr float HighSpeed = 5.5f;

    void Init(PlayerController* playerData, bool boostedSpeed);
    void SendUnit(engine::SceneObject& source, engine::SceneObject& target, std::int32_t hp);
    void HandleCollisionWithUnit(const UnitController& collidedUnit);

    [[nodiscard]] PlayerController* Player() const { return _player; }
    [[nodiscard]] engine::SceneObject* Target() const { return _target.Get(); }
    void SetTarget(engine::SceneObject* target) { _target = target; }
    [[nodiscard]] engine::SceneObject* Source() const { return _source.Get(); }
    void SetSource(engine::SceneObject* source) { _source = source; }
    [[nodiscard]] std::int32_t Hp() const { return _hp; }
    void SetHp(std::int32_t hp) { _hp = hp; }
    [[nodiscard]] float Speed() const { return _speed; }
    [[nodiscard]] bool Stopped() const { return _stopped; }
    [[nodiscard]] bool Boosted() const { return _bonuspeed; }
    [[nodiscard]] std::int32_t ReceivedDamage() const { return _receiveDamage; }
    // Numbers the units sent in one scene, so a record of a match can tell them apart.
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::CircleCollider2D& other) override;

private:
    void ReactOnGameStateChange();
    void ResetSpeed() { _speed = _bonuspeed ? HighSpeed : NormalSpeed; }

    engine::Handle<engine::SceneObject> _target;
    engine::Handle<engine::SceneObject> _source;
    std::int32_t _hp = 1;
    PlayerController* _player = nullptr;
    float _speed = NormalSpeed;
    bool _stopped = false;
    bool _bonuspeed = false;
    std::int32_t _receiveDamage = 0;
    LevelController* _levelController = nullptr;
    std::uint64_t _serial = 0;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
