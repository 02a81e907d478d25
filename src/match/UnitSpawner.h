// The production of one node: a timer that adds units and a timer that sends them to the target.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace tarvelle {

class LevelController;
class NodeController;
class NodeVisualizer;

class UnitSpawner final : public engine::Component {
public:
    static constexpr std::int32_t SlowedSpawnMultiplyer = 4;

    // Set by tutorials: a blocked node neither produces, nor sends, nor grows shields.
    bool Blocked = false;

    // The spawner's clock deadlines and switches, so a replay starts a node where the match did.
    struct Timers {
        bool spawnUnit = false;
        double spawnUnitTime = 0.0;
        bool sendUnit = false;
        double sendUnitTime = 0.0;
        std::int32_t slowedSpawnMultiplyer = 0;
        bool blocked = false;
        bool operator==(const Timers&) const = default;
    };
    [[nodiscard]] Timers GetTimers() const {
        return {_spawnUnit, _spawnUnitTime, _sendUnit, _sendUnitTime, _slowedSpawnMultiplyer, Blocked};
    }
    void SetTimers(const Timers& timers) {
        _spawnUnit = timers.spawnUnit;
        _spawnUnitTime = timers.spawnUnitTime;
        _sendUnit = timers.sendUnit;
        _sendUnitTime = timers.sendUnitTime;
        _slowedSpawnMultiplyer = timers.slowedSpawnMultiplyer;
        Blocked = timers.blocked;
    }
    bool SlowedSpawn = false;

    void Init(LevelController* levelController, NodeController* nodeController, NodeVisualizer* nodeVisual,
              std::int32_t unitCap);
    void CreateSpawnUnitTimer() { _spawnUnit = true; }
    void UpdateSpanwUnitTimer(bool pause) { _spawnUnit = !pause; }
    void CreateSendUnitsTimer() { _sendUnit = true; }
    void UpdateSendUnitsTimer(bool pause) { _sendUnit = !pause; }
    void SpawnUnit();
    void SendUnitToTargets();
    [[nodiscard]] float GetSpawnUnitDelay() const;
    [[nodiscard]] float GetSendUnitDelay() const;

    [[nodiscard]] bool SpawnTimerOn() const { return _spawnUnit; }
    [[nodiscard]] bool SendTimerOn() const { return _sendUnit; }

protected:
    void Update() override;

private:
    void SendUnits(std::int32_t hp);
    [[nodiscard]] float TimeScale() const;

    NodeVisualizer* _nodeVisual = nullptr;
    LevelController* _levelController = nullptr;
    NodeController* _node = nullptr;
    std::int32_t _unitCap = 0;
    bool _spawnUnit = false;
    // Deadlines on the game clock; switching a timer off never moves them.
    double _spawnUnitTime = 0.0;
    bool _sendUnit = false;
    double _sendUnitTime = 0.0;
    std::int32_t _slowedSpawnMultiplyer = SlowedSpawnMultiplyer;
};

} // namespace tarvelle
