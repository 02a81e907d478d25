// The busy match the scene benchmarks measure, on the desktop and in the browser alike: the game
// scene on a Big grid level of six players, every owned node ordered to a neighbour and holding so
// many units that none falls, and about 3,000 units kept in flight.
#pragma once

#include "engine/EngineFwd.h"
#include "match/LevelController.h"

#include <cstddef>
#include <random>

namespace tarvelle::bench {

class BusyFight {
public:
    static constexpr int UnitsInFlight = 3000;

    // Stores the level and a profile that reaches it in the engine's data folder, loads the game
    // scene on it and starts the match. Throws std::logic_error when the scene makes no match.
    explicit BusyFight(engine::Engine& engine);

    // Sends units from owned nodes along their links until the units in flight are back to their
    // number, as a long fight keeps them.
    void TopUp();
    [[nodiscard]] std::size_t InFlight() const;

private:
    engine::Engine& _engine;
    LevelController* _controller = nullptr;
    std::minstd_rand _random{5};
};

} // namespace tarvelle::bench
