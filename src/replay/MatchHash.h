// A hash of everything a match decides on: the random stream, the game clock, every node's owner,
// units, shields and target, and every live unit's place, owner and strength, bit for bit.
#pragma once

#include <cstdint>
#include <string>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

namespace replay {

[[nodiscard]] std::uint64_t MatchHash(engine::Engine& engine, const LevelController& controller);

// A hash as the replay tools print it: sixteen hexadecimal digits.
[[nodiscard]] std::string HashText(std::uint64_t hash);

} // namespace replay
} // namespace tarvelle
