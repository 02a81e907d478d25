/*
 * Drives a live match from a Replay through the engine's frame callbacks. BeforeFrame waits until
 * the scene has settled, lets Begin restore the recorded start, and from then on sets each frame's
 * length and speed. During the frame Sample hands out the recorded pointer events and ApplyStates
 * makes the recorded requests; AfterFrame compares hashes and moves on. _frame is the frame being
 * played, and the indexes into the replay's lists only move forward, which relies on the lists
 * being in frame order.
 */
#include "replay/ReplayPlayer.h"

#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "engine/UiSystem.h"
#include "input/InputControllerNew.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/UnitSpawner.h"
#include "profile/GameManager.h"
#include "replay/MatchHash.h"
#include "replay/ReplayRecorder.h"

#include <chrono>
#include <unordered_map>

namespace tarvelle::replay {

ReplayPlayer::ReplayPlayer(engine::Engine& engine, Replay replay)
    : _engine(engine), _replay(std::move(replay)), _total(_replay.FrameCount()) {
    _engine.AddFrameObserver(*this);
}

// The engine, the interface and the clock hold callbacks to this object, so they are taken back
// before it goes.
ReplayPlayer::~ReplayPlayer() {
    _engine.RemoveFrameObserver(*this);
    if (engine::UiSystem* ui = _ui.Get()) {
        ui->onUpdate = nullptr;
    }
    if (_begun) {
        _engine.GetTime().SetWallClock({});
        // The level may have been replaced since Begin, so _controller is only compared with the
        // live one, not followed. A feed that someone else has set stays in place.
        if (LevelController* live = LevelController::Instance(); live == _controller && live != nullptr &&
                                                                 live->GetPointerFeed() == this) {
            live->SetPointerFeed(nullptr);
            live->SetPlayingBack(false);
        }
    }
}

// Runs once, just before frame 0. The match is restored first, then the random stream and the
// clocks, and the start hash is taken when all of it is in place.
void ReplayPlayer::Begin(engine::Engine& engine, LevelController& controller) {
    _controller = &controller;
    // A watched match is not recorded again.
    for (ReplayRecorder* recorder : engine.FindObjectsOfType<ReplayRecorder>(true)) {
        recorder->Stop();
    }
    controller.SetPointerFeed(this);
    controller.SetPlayingBack(true);
    for (const ComputerStart& computer : _replay.computers) {
        for (PlayerController* player : controller.Players()) {
            auto* ai = player->ID == computer.playerId ? player->Object().GetComponent<RandomTargetAi>() : nullptr;
            if (ai != nullptr) {
                ai->SetPlanState({computer.difficulty, computer.nextActionDelay, computer.nextActionCurrent,
                                  computer.actionSkippedCounter, computer.actionTriggered, computer.firstMove,
                                  computer.blocked, computer.disabled});
            }
        }
    }
    std::unordered_map<std::int32_t, NodeController*> nodes;
    // All nodes are gathered before any order is given, because a target may come later in the
    // graph than the node that aims at it. Clearing first leaves no order from the scene's own
    // start.
    for (NodeController* node : controller.Graph().Nodes) {
        nodes.emplace(node->Id(), node);
        node->ClearTarget();
    }
    for (const NodeStart& start : _replay.nodes) {
        const auto from = nodes.find(start.node);
        if (from == nodes.end()) {
            continue;
        }
        NodeController& node = *from->second;
        // A target that names no node, such as -1 for none, leaves the node without an order.
        if (const auto to = nodes.find(start.target); to != nodes.end()) {
            node.SetTarget(to->second);
        }
        node.SetGenerateShieldTime(start.generateShieldTime);
        node.Spawner().SetTimers({start.spawnUnit, start.spawnUnitTime, start.sendUnit, start.sendUnitTime,
                                  start.slowedSpawnMultiplyer, start.blocked});
    }
    if (auto* input = engine.FindObjectOfType<InputControllerNew>(true)) {
        input->SetTapMemory({_replay.tap.pending, _replay.tap.node,
                             std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::nanoseconds(_replay.tap.wallNanoseconds)))});
    }
    // Requests the interface made inside a frame are made at the interface's turn in the frame.
    _ui = engine.FindObjectOfType<engine::UiSystem>();
    if (engine::UiSystem* ui = _ui.Get()) {
        ui->onUpdate = [this] {
            if (_begun && _frame < _total) {
                ApplyStates(true);
            }
        };
    }
    // Set after the restoring calls above, so the recorded values stand whatever those calls drew
    // or changed.
    engine.GetRandom().SetState(_replay.random);
    engine.GetTime().SetClocks(_replay.clocks);
    engine.GetTime().timeScale = _replay.frames.front().timeScale;
    // Until the first event is sampled, the wall clock shows that event's time; without events it
    // stays at zero.
    _wallNanoseconds = _replay.pointer.empty() ? 0 : _replay.pointer.front().wallNanoseconds;
    engine.GetTime().SetWallClock([this] {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(_wallNanoseconds)));
    });
    const std::uint64_t start = MatchHash(engine, controller);
    // A difference is noted but does not stop the playback.
    if (start != _replay.startHash) {
        NoteDifference("the start (hash " + HashText(start) + ", recorded " + HashText(_replay.startHash) + ")");
    }
    _begun = true;
}

// Keeps only the first place, since a match that has drifted tends to differ at later checkpoints
// too.
void ReplayPlayer::NoteDifference(const std::string& where) {
    if (!_firstDifference) {
        _firstDifference = where;
    }
}

void ReplayPlayer::BeforeFrame(engine::Engine& engine, float& realSeconds) {
    // The viewer's own presses and keys reach neither the match nor its panels.
    engine.GetInput().EndFrame();
    if (!_begun) {
        LevelController* controller = LevelController::Instance();
        if (controller == nullptr || !_settled || controller->GetGameState() != GameState::Init) {
            // The scene opens as it would for a player, until its first frames have drawn every
            // random number of its start (components that start late draw one frame later).
            _settleRandom = engine.GetRandom().GetState();
            return;
        }
        // Goes on to play frame 0 in this same call.
        Begin(engine, *controller);
    }
    if (_frame >= _total) {
        return;
    }
    const FrameRun& run = _replay.frames[_run];
    // The speed the player chose (while paused) before the requests: a resume goes back to it.
    if (GameManager& manager = GameManager::Require(); manager.GameSpeed() != run.gameSpeed) {
        manager.SetGameSpeed(run.gameSpeed);
    }
    ApplyStates(false);
    // After the requests, the clock runs at the recorded speed (a resume set it anew).
    realSeconds = run.realSeconds;
    engine.GetTime().timeScale = run.timeScale;
}

// Stops at the first request of another frame or another kind. If frame 40 holds a resume between
// frames and then a pause inside, BeforeFrame makes the resume and stops; the interface's update
// makes the pause. _nextState has then moved on, so the call in AfterFrame does not repeat it.
void ReplayPlayer::ApplyStates(bool inFrame) {
    while (_nextState < _replay.states.size() && _replay.states[_nextState].frame == _frame &&
           _replay.states[_nextState].inFrame == inFrame) {
        switch (_replay.states[_nextState].request) {
        case StateRequest::Start:
            _controller->PlayLevel();
            break;
        case StateRequest::Pause:
            _controller->PauseGame();
            break;
        case StateRequest::Resume:
            _controller->ContinueGame();
            break;
        }
        ++_nextState;
    }
}

void ReplayPlayer::AfterFrame(engine::Engine& engine) {
    if (!_begun) {
        // The stream is as BeforeFrame saved it, so this frame drew no random number and the next
        // BeforeFrame may begin.
        _settled = LevelController::Instance() != nullptr && engine.GetRandom().GetState() == _settleRandom;
        return;
    }
    if (_frame >= _total) {
        return;
    }
    // Without an interface (or one switched off) the frame's own requests come at its end.
    ApplyStates(true);
    // Checked before _frame moves on, as a checkpoint holds the hash after its own frame.
    while (_nextCheckpoint < _replay.checkpoints.size() && _replay.checkpoints[_nextCheckpoint].frame == _frame) {
        const std::uint64_t hash = MatchHash(engine, *_controller);
        const std::uint64_t recorded = _replay.checkpoints[_nextCheckpoint].hash;
        if (hash != recorded) {
            NoteDifference("frame " + std::to_string(_frame) + " (hash " + HashText(hash) + ", recorded " +
                           HashText(recorded) + ")");
        }
        ++_nextCheckpoint;
    }
    // Pointer events left over in a frame (an input that asked less often than recorded) are dropped.
    while (_nextPointer < _replay.pointer.size() && _replay.pointer[_nextPointer].frame <= _frame) {
        ++_nextPointer;
    }
    if (_frame + 1 == _total) {
        _endHash = MatchHash(engine, *_controller);
    }
    ++_frame;
    // With runs of 3 and 2 frames, the third frame brings _inRun to 3 and the second run starts at
    // 0. The last run is not left, so _run stays a valid index.
    if (++_inRun >= _replay.frames[_run].count && _run + 1 < _replay.frames.size()) {
        ++_run;
        _inRun = 0;
    }
}

// A call takes one event, so several inputs asking in one frame get theirs in recorded order.
// Calls beyond the recorded ones get an empty sample.
PointerSample ReplayPlayer::Sample(engine::Engine& /*engine*/, bool /*held*/) {
    PointerSample sample;
    if (!_begun || _frame >= _total || _nextPointer >= _replay.pointer.size() ||
        _replay.pointer[_nextPointer].frame != _frame) {
        return sample;
    }
    const PointerEvent& e = _replay.pointer[_nextPointer++];
    sample.down = e.down;
    sample.up = e.up;
    sample.onUi = e.onUi;
    if (e.hasPoint) {
        sample.world = engine::Vector3{e.x, e.y, e.z};
    }
    // Moves the wall clock to this event, where it stays until the next one, so a double tap is
    // timed as it was recorded.
    _wallNanoseconds = e.wallNanoseconds;
    return sample;
}

} // namespace tarvelle::replay
