// Plays a replay in a game scene opened at its level: the match starts from the recorded state,
// every frame gets its recorded length and speed, the drag inputs read the recorded pointer, and
// the match's hash is compared with the recorded one at every checkpoint.
#pragma once

#include "engine/FrameObserver.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "input/PointerFeed.h"
#include "replay/Replay.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarvelle::engine {
class UiSystem;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

namespace replay {

class ReplayPlayer final : public engine::FrameObserver, public PointerFeed {
public:
    // The engine's game scene must be open (or about to open) at the replay's level with the
    // replay's settings; the match is set up from the recording once the scene has run a frame.
    ReplayPlayer(engine::Engine& engine, Replay replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    [[nodiscard]] const Replay& Recorded() const { return _replay; }
    [[nodiscard]] bool Begun() const { return _begun; }
    // Every recorded frame has been played.
    [[nodiscard]] bool Finished() const { return _begun && _frame >= _total; }
    [[nodiscard]] std::uint32_t FramesPlayed() const { return _frame; }
    [[nodiscard]] std::uint32_t FrameTotal() const { return _total; }
    // The first checkpoint (or the start, as frame "start") whose hash differs from the recorded one.
    [[nodiscard]] const std::optional<std::string>& FirstDifference() const { return _firstDifference; }
    [[nodiscard]] std::optional<std::uint64_t> EndHash() const { return _endHash; }

    void BeforeFrame(engine::Engine& engine, float& realSeconds) override;
    void AfterFrame(engine::Engine& engine) override;
    PointerSample Sample(engine::Engine& engine, bool held) override;

private:
    void Begin(engine::Engine& engine, LevelController& controller);
    void NoteDifference(const std::string& where);
    // The frame's requests made inside it (true) or before it (false).
    void ApplyStates(bool inFrame);

    engine::Engine& _engine;
    Replay _replay;
    LevelController* _controller = nullptr;
    // The scene's interface may go before the player does (the game quits while watching).
    engine::Handle<engine::UiSystem> _ui;
    bool _begun = false;
    bool _settled = false;
    engine::RandomGenerator::State _settleRandom;
    std::uint32_t _total = 0;
    std::uint32_t _frame = 0;
    std::size_t _run = 0;
    std::uint32_t _inRun = 0;
    std::size_t _nextPointer = 0;
    std::size_t _nextState = 0;
    std::size_t _nextCheckpoint = 0;
    std::int64_t _wallNanoseconds = 0;
    std::optional<std::string> _firstDifference;
    std::optional<std::uint64_t> _endHash;
};

} // namespace replay
} // namespace tarvelle
