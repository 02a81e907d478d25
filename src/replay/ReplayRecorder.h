// Records the match in play: from the frame it starts in to the frame it ends in, with what it
// started from, so the match can be played again exactly. A finished match is handed to the sink.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/FrameObserver.h"
#include "input/PointerFeed.h"
#include "replay/Replay.h"
#include "replay/ReplayStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvelle {

class InputControllerNew;
class LevelController;

namespace replay {

// The computer opponents' plans and the nodes' orders as they stand (filled in place).
void TakeStandingState(const LevelController& controller, std::vector<ComputerStart>& computers,
                       std::vector<NodeStart>& nodes);

class ReplayRecorder final : public engine::Component, public engine::FrameObserver, public PointerFeed {
public:
    // Every finished match is kept in the data folder's replay folder, written off the frame.
    bool keepInDataFolder = true;
    // Also gets every finished match (simulations and tests).
    std::function<void(const Replay&)> onFinished;

    // The pointer the drag inputs would read without the recorder (a bot's, in simulations); none
    // is the live pointer.
    void SetInnerFeed(PointerFeed* feed) { _inner = feed; }
    // Stops recording for good (a replay being watched is not recorded again).
    void Stop();
    // The match so far as a replay that ends now (simulations cut matches short), taken between
    // frames before anything else changes the match; none when no match is being recorded.
    [[nodiscard]] std::optional<Replay> Snapshot();
    [[nodiscard]] bool Recording() const { return _recording; }
    [[nodiscard]] const std::optional<Replay>& LastFinished() const { return _lastFinished; }
    // Waits for the last replay's write, if one is under way.
    void FlushStore() {
        if (_store) {
            _store->Flush();
        }
    }

    void BeforeFrame(engine::Engine& engine, float& realSeconds) override;
    void AfterFrame(engine::Engine& engine) override;
    PointerSample Sample(engine::Engine& engine, bool held) override;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Begin(engine::Engine& engine);
    void TakeFrameEvents();
    void Finish(engine::Engine& engine);
    void AddFrame(const FrameRun& frame);
    // The match so far up to its last checkpoint, for when the scene is being taken down and its
    // parts no longer stand as the last frame left them.
    [[nodiscard]] std::optional<Replay> CutAtLastCheckpoint() const;
    void KeepCut(std::optional<Replay> cut);

    std::unique_ptr<ReplayStore> _store;
    LevelController* _controller = nullptr;
    const InputControllerNew* _pathInput = nullptr;
    PointerFeed* _inner = nullptr;
    bool _stopped = false;
    bool _observing = false;
    bool _recording = false;
    // Recording from an Init frame on, kept only if the match starts before the press ends.
    bool _tentative = false;
    bool _pressHeld = false;
    bool _lastFrameQuiet = false;
    // Between AfterFrame and the next BeforeFrame: a request made now comes before its frame.
    bool _betweenFrames = true;
    engine::RandomGenerator::State _frameStartRandom;
    FrameRun _thisFrame;
    std::uint32_t _frameIndex = 0;
    Replay _replay;
    std::optional<Replay> _lastFinished;
    // This frame's input, gathered before it is known whether the frame belongs to a match.
    std::vector<PointerEvent> _framePointer;
    std::vector<std::pair<StateRequest, bool>> _frameStates; // with whether it came inside the frame
    engine::EventConnection _stateConnection;
    engine::EventConnection _resetConnection;
};

} // namespace replay
} // namespace tarvelle
