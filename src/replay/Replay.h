// A recorded match: what it started from, every frame's length and speed, the player's input in
// world coordinates, and hashes of the match along the way and at its end.
#pragma once

#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Time.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvelle::replay {

// A run of frames of one length, one clock speed and one chosen game speed (the speed a resume
// goes back to).
struct FrameRun {
    float realSeconds = 0.0f;
    float timeScale = 1.0f;
    float gameSpeed = 1.0f;
    std::uint32_t count = 0;
    bool operator==(const FrameRun&) const = default;
};

// What the drag input read in one frame (a frame may hold several, one per asking input).
struct PointerEvent {
    std::uint32_t frame = 0;
    bool down = false;
    bool up = false;
    bool onUi = false;
    bool hasPoint = false;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The wall clock of the frame (a double tap is timed by it), in nanoseconds since 1970.
    std::int64_t wallNanoseconds = 0;
    bool operator==(const PointerEvent&) const = default;
};

// A pause, a resume or a start given through the interface.
enum class StateRequest : std::uint8_t { Start = 1, Pause = 2, Resume = 3 };

struct StateEvent {
    std::uint32_t frame = 0;
    StateRequest request = StateRequest::Pause;
    // Made inside the frame (a button, the back key), where the interface handles its input: the
    // match's parts updated before it see the new state only in the next frame. Otherwise made
    // between two frames (a simulation) and applied before the frame.
    bool inFrame = false;
    bool operator==(const StateEvent&) const = default;
};

// The path input's memory of a first tap, which a second one pairs with to clear a target: a tap
// on the start screen before the recording began still counts in the match.
struct TapStart {
    bool pending = false;
    std::int32_t node = -1;
    std::int64_t wallNanoseconds = 0;
    bool operator==(const TapStart&) const = default;
};

struct Checkpoint {
    std::uint32_t frame = 0; // the hash after this frame
    std::uint64_t hash = 0;
    bool operator==(const Checkpoint&) const = default;
};

// A computer opponent as the match found it: its difficulty (adapted to restarts) and where it
// stood in its planning.
struct ComputerStart {
    std::int32_t playerId = 0;
    std::int32_t difficulty = 0;
    float nextActionDelay = 0.0f;
    float nextActionCurrent = 0.0f;
    std::int32_t actionSkippedCounter = 0;
    bool actionTriggered = false;
    bool firstMove = false;
    bool blocked = false;
    bool disabled = false;
    bool operator==(const ComputerStart&) const = default;
};

// A node as the match found it: its order (-1 for none) and its production's and shields' clocks.
struct NodeStart {
    std::int32_t node = 0;
    std::int32_t target = -1;
    double generateShieldTime = 0.0;
    bool spawnUnit = false;
    double spawnUnitTime = 0.0;
    bool sendUnit = false;
    double sendUnitTime = 0.0;
    std::int32_t slowedSpawnMultiplyer = 0;
    bool blocked = false;
    bool operator==(const NodeStart&) const = default;
};

struct Replay {
    // The end reason of a match cut short before it was won or lost.
    static constexpr std::int32_t Unfinished = -1;

    std::string levelJson; // the level record as the match played it
    engine::RandomGenerator::State random;
    engine::Time::Clocks clocks;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t unlockedMaxLevel = 1;
    engine::Settings::ValueMap settings;
    std::vector<ComputerStart> computers;
    std::vector<NodeStart> nodes;
    TapStart tap;
    std::uint64_t startHash = 0;

    std::vector<FrameRun> frames;
    std::vector<PointerEvent> pointer;
    std::vector<StateEvent> states;
    std::vector<Checkpoint> checkpoints;

    std::int32_t endReason = 0; // as EndReason stores it, or Unfinished
    std::uint64_t endHash = 0;

    [[nodiscard]] std::uint32_t FrameCount() const {
        std::uint64_t total = 0;
        for (const FrameRun& run : frames) {
            total += run.count;
        }
        return static_cast<std::uint32_t>(total);
    }
    bool operator==(const Replay&) const = default;
};

// Every this many frames the match's hash is kept, so a replay that drifts names its first frame.
inline constexpr std::uint32_t CheckpointEveryFrames = 30;

} // namespace tarvelle::replay
