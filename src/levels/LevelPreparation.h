// Generated levels made away from the frame: the match controller asks for a level and takes it
// once it is ready. The work runs on a worker thread or in short slices of frames; whichever it
// is, finished levels come back only through TakeFinished, on the thread that plays the match.
#pragma once

#include "levels/LevelData.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

// What the level is made for: the player's screen shape (free layouts fill it) and the features
// the player has switched on (the level is measured with them).
struct LevelRequest {
    std::int32_t Level = 0;
    int ScreenWidth = 1280;
    int ScreenHeight = 720;
    bool BonusNodes = false;
    bool DualStart = false;
};

class LevelPreparation {
public:
    virtual ~LevelPreparation() = default;

    // Starts on the level unless it is already under way or waiting. An urgent request (a player
    // waits for it) goes before the others waiting.
    virtual void Request(const LevelRequest& request, bool urgent) = 0;
    // The levels finished since the last call, each once. Work done in slices runs its share of
    // this frame here.
    [[nodiscard]] virtual std::vector<LevelData> TakeFinished() = 0;
    // The level is asked for and not yet handed over.
    [[nodiscard]] virtual bool IsPreparing(std::int32_t level) const = 0;
};

} // namespace tarvelle
