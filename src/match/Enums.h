// The enumerations of a match: its state, how it ended, node bonus kinds, computer difficulty.
#pragma once

#include <cstdint>

namespace tarvelle {

// Level files and stored settings hold these as their integer values, so the values are fixed.

enum class GameState : std::int32_t {
    Init = 0,
    Started = 1,
    Paused = 2,
    Ended = 3,
    AdPause = 4, // no operation enters it; kept so the numbering stays as stored
};

// Meaningful only while the state is Ended; it keeps its last value otherwise.
enum class EndReason : std::int32_t {
    Fail = 0,
    Win = 1,
};

enum class NodeBonusType : std::int32_t {
    None = 0,
    Production = 1,
    Speed = 2,
    Shields = 3,
    NumberOfTypes = 4, // the count of kinds, never a node's bonus
};

enum class AIDifficulty : std::int32_t {
    Primitive = 0,
    Easy = 1,
    Medium = 2,
    Hard = 3,
    Brutal = 4,
};

} // namespace tarvelle
