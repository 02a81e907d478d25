/*
 * Folds the match's state into one 64-bit FNV-1a number, field by field in a fixed order: the
 * random stream and clocks first, then the nodes, then the live units of the pool. ReplayPlayer
 * compares these numbers with recorded ones, so adding, dropping or reordering a field here makes
 * existing recordings report a difference.
 */
#include "replay/MatchHash.h"

#include "engine/BitCopy.h"
#include "engine/Engine.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "match/UnitSpawner.h"

#include <cstdio>

namespace tarvelle::replay {

namespace {

// The overloads widen their value to 64 bits, so an Add takes in eight bytes, lowest first,
// whatever the byte order of the machine.
class Fnv {
public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            _hash ^= (value >> (8 * i)) & 0xFFU;
            _hash *= 1099511628211ULL;
        }
    }
    // Going through uint32_t keeps the upper half zero: -1 goes in as 0x00000000FFFFFFFF, not
    // sign-extended.
    void Add(std::int32_t value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(float value) { Add(static_cast<std::uint64_t>(engine::BitCopy<std::uint32_t>(value))); }
    void Add(double value) { Add(engine::BitCopy<std::uint64_t>(value)); }
    [[nodiscard]] std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ULL;
};

std::int32_t OwnerId(const PlayerController* player) {
    return player != nullptr ? player->ID : -1;
}

} // namespace

std::string HashText(std::uint64_t hash) {
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::uint64_t MatchHash(engine::Engine& engine, const LevelController& controller) {
    Fnv hash;
    const engine::RandomGenerator::State random = engine.GetRandom().GetState();
    hash.Add(random.state);
    hash.Add(random.increment);
    hash.Add(engine.GetTime().GameTime());
    hash.Add(engine.GetTime().timeScale);
    hash.Add(static_cast<std::int32_t>(controller.GetGameState()));
    for (const NodeController* node : controller.Graph().Nodes) {
        hash.Add(node->Id());
        hash.Add(OwnerId(node->Player()));
        hash.Add(node->UnitsCount());
        hash.Add(node->Shields());
        const NodeController* target = node->TargetNode();
        hash.Add(target != nullptr ? target->Id() : -1);
        hash.Add(node->GenerateShieldTime());
        const UnitSpawner::Timers timers = node->Spawner().GetTimers();
        // Three flags in one number: spawning and blocked but not sending gives 1 | 4 = 5.
        hash.Add(static_cast<std::int32_t>((timers.spawnUnit ? 1 : 0) | (timers.sendUnit ? 2 : 0) | (timers.blocked ? 4 : 0)));
        hash.Add(timers.spawnUnitTime);
        hash.Add(timers.sendUnitTime);
        hash.Add(timers.slowedSpawnMultiplyer);
    }
    if (controller._unitsPool != nullptr) {
        // Units go in by their order in the pool, so the same units in another order give another
        // hash.
        for (engine::SceneObject* object : controller._unitsPool->Objects()) {
            // Pooled objects that are not in play are skipped, so values left in them do not
            // count.
            if (object->IsDestroyed() || !object->ActiveSelf()) {
                continue;
            }
            const auto* unit = object->GetComponent<UnitController>();
            if (unit == nullptr) {
                continue;
            }
            const engine::Vector3 p = object->Position();
            hash.Add(p.x);
            hash.Add(p.y);
            hash.Add(OwnerId(unit->Player()));
            hash.Add(unit->Hp());
        }
    }
    return hash.Value();
}

} // namespace tarvelle::replay
