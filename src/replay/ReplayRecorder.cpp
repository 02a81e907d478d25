#include "replay/ReplayRecorder.h"

#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "input/InputControllerNew.h"
#include "levels/LevelJson.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/UnitSpawner.h"
#include "match/PlayerController.h"
#include "profile/GameManager.h"
#include "replay/MatchHash.h"

#include <algorithm>
#include <chrono>

namespace tarvelle::replay {

namespace {

std::int64_t WallNanoseconds(const engine::Engine& engine) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(engine.GetTime().WallNow().time_since_epoch())
        .count();
}

} // namespace

void TakeStandingState(const LevelController& controller, std::vector<ComputerStart>& computers,
                       std::vector<NodeStart>& nodes) {
    computers.clear();
    nodes.clear();
    for (const PlayerController* player : controller.Players()) {
        const auto* ai = player->Object().GetComponent<RandomTargetAi>();
        if (ai == nullptr || player->ID == 0) {
            continue;
        }
        const RandomTargetAi::PlanState plan = ai->GetPlanState();
        computers.push_back({player->ID, plan.difficulty, plan.nextActionDelay, plan.nextActionCurrent,
                             plan.actionSkippedCounter, plan.actionTriggered, plan.firstMove, plan.blocked,
                             plan.disabled});
    }
    for (const NodeController* node : controller.Graph().Nodes) {
        const NodeController* target = node->TargetNode();
        const UnitSpawner::Timers timers = node->Spawner().GetTimers();
        nodes.push_back({node->Id(), target != nullptr ? target->Id() : -1, node->GenerateShieldTime(),
                         timers.spawnUnit, timers.spawnUnitTime, timers.sendUnit, timers.sendUnitTime,
                         timers.slowedSpawnMultiplyer, timers.blocked});
    }
}

void ReplayRecorder::Awake() {
    // A busy drag gives a sample every frame; a few kept in reserve make a steady match allocate nothing.
    _framePointer.reserve(8);
    _frameStates.reserve(4);
}

void ReplayRecorder::Start() {
    if (_stopped) {
        return;
    }
    _controller = LevelController::Instance();
    if (_controller == nullptr) {
        return;
    }
    _controller->SetPointerFeed(this);
    _pathInput = GetEngine().FindObjectOfType<InputControllerNew>(true);
    _stateConnection = _controller->OnStateRequested.Connect([this](GameState requested) {
        const GameState now = _controller->GetGameState();
        StateRequest request = StateRequest::Start;
        if (requested == GameState::Paused) {
            request = StateRequest::Pause;
        } else if (now == GameState::Paused) {
            request = StateRequest::Resume;
        }
        _frameStates.emplace_back(request, !_betweenFrames);
    });
    // A restart or another level, even one started again before the frame ends: the match so far
    // is left unfinished, and a recording waiting for a start took the board before the change.
    _resetConnection = _controller->OnGameStateChange.Connect([this] {
        if (_controller->GetGameState() == GameState::Init) {
            _recording = false;
            _tentative = false;
        }
    });
    GetEngine().AddFrameObserver(*this);
    _observing = true;
}

void ReplayRecorder::KeepCut(std::optional<Replay> cut) {
    if (cut && keepInDataFolder) {
        if (!_store) {
            _store = std::make_unique<ReplayStore>(GetEngine().DataFolder());
        }
        _store->Keep(std::move(*cut), WallNanoseconds(GetEngine()) / 1'000'000);
    }
}

void ReplayRecorder::OnApplicationQuit() {
    // A match cut short by closing the game is still the last match; every part of the scene
    // still stands as the last frame left it.
    KeepCut(Snapshot());
    Stop();
}

void ReplayRecorder::OnDestroy() {
    // Leaving the scene mid-match: parts of it may already be gone, so the match is kept up to
    // its last checkpoint.
    KeepCut(CutAtLastCheckpoint());
    Stop();
}

std::optional<Replay> ReplayRecorder::CutAtLastCheckpoint() const {
    if (!_recording || _replay.checkpoints.empty()) {
        return std::nullopt;
    }
    Replay copy = _replay;
    const Checkpoint last = copy.checkpoints.back();
    std::uint32_t left = last.frame + 1;
    std::vector<FrameRun> frames;
    for (FrameRun run : copy.frames) {
        if (left == 0) {
            break;
        }
        run.count = std::min(run.count, left);
        left -= run.count;
        frames.push_back(run);
    }
    copy.frames = std::move(frames);
    std::erase_if(copy.pointer, [&last](const PointerEvent& e) { return e.frame > last.frame; });
    std::erase_if(copy.states, [&last](const StateEvent& e) { return e.frame > last.frame; });
    copy.endReason = Replay::Unfinished;
    copy.endHash = last.hash;
    return copy;
}

void ReplayRecorder::Stop() {
    _stopped = true;
    _recording = false;
    _tentative = false;
    _stateConnection = {};
    _resetConnection = {};
    if (_observing) {
        GetEngine().RemoveFrameObserver(*this);
        _observing = false;
    }
    if (_controller != nullptr && _controller->GetPointerFeed() == this) {
        _controller->SetPointerFeed(_inner);
    }
}

PointerSample ReplayRecorder::Sample(engine::Engine& engine, bool held) {
    PointerSample sample = _inner != nullptr ? _inner->Sample(engine, held) : input::LivePointerSample(engine, held);
    if (sample.down || sample.up || held) {
        PointerEvent e;
        e.down = sample.down;
        e.up = sample.up;
        e.onUi = sample.onUi;
        e.hasPoint = sample.world.has_value();
        if (sample.world) {
            e.x = sample.world->x;
            e.y = sample.world->y;
            e.z = sample.world->z;
        }
        e.wallNanoseconds = WallNanoseconds(engine);
        _framePointer.push_back(e);
    }
    _pressHeld = (held || sample.down) && !sample.up;
    return sample;
}

void ReplayRecorder::BeforeFrame(engine::Engine& engine, float& realSeconds) {
    _betweenFrames = false;
    // Requests made between two frames (a simulation's pause) belong to the frame that follows.
    _thisFrame = FrameRun{realSeconds, engine.GetTime().timeScale, GameManager::Require().GameSpeed(), 1};
    const bool lastFrameQuiet = _lastFrameQuiet;
    _frameStartRandom = engine.GetRandom().GetState();
    if (_controller == nullptr || _recording) {
        return;
    }
    if (_controller->GetGameState() != GameState::Init) {
        // Started between two frames (a start asked for outside the frame): this frame is the
        // match's first, the recording goes on from the Init frames before it.
        _tentative = _tentative && !_frameStates.empty();
        return;
    }
    if (_pressHeld || !lastFrameQuiet) {
        // A press under way may start the match: its frames are kept from its first one (a press
        // begun before the recording could see it starts no recorded match). A match starts from
        // a frame after one that drew no random number, as a replay starts once its scene has
        // drawn those of its start.
        return;
    }
    // The match may start in this frame or a later one of this press: it starts from here.
    _tentative = true;
    _frameIndex = 0;
    _replay.frames.clear();
    _replay.pointer.clear();
    _replay.states.clear();
    _replay.checkpoints.clear();
    _replay.random = engine.GetRandom().GetState();
    _replay.clocks = engine.GetTime().GetClocks();
    _replay.startHash = MatchHash(engine, *_controller);
    TakeStandingState(*_controller, _replay.computers, _replay.nodes);
    _replay.tap = {};
    if (_pathInput != nullptr) {
        const InputControllerNew::TapMemory tap = _pathInput->GetTapMemory();
        _replay.tap = {tap.pending, tap.nodeId,
                       std::chrono::duration_cast<std::chrono::nanoseconds>(tap.when.time_since_epoch()).count()};
    }
}

void ReplayRecorder::AfterFrame(engine::Engine& engine) {
    _betweenFrames = true;
    if (_controller == nullptr) {
        return;
    }
    _lastFrameQuiet = engine.GetRandom().GetState() == _frameStartRandom;
    const GameState state = _controller->GetGameState();
    if (!_recording && !_tentative) {
        _framePointer.clear();
        _frameStates.clear();
        return;
    }
    AddFrame(_thisFrame);
    TakeFrameEvents();
    if (_tentative) {
        if (state == GameState::Init) {
            ++_frameIndex;
            return;
        }
        // Started in this frame (and perhaps paused at once by a popup): the match is under way.
        _tentative = false;
        Begin(engine);
    }
    if (state == GameState::Ended) {
        Finish(engine);
        return;
    }
    if (state == GameState::Init) {
        // Restarted or another level chosen: the match was left unfinished and is not kept.
        _recording = false;
        return;
    }
    if ((_frameIndex + 1) % CheckpointEveryFrames == 0) {
        _replay.checkpoints.push_back({_frameIndex, MatchHash(engine, *_controller)});
    }
    ++_frameIndex;
}

void ReplayRecorder::Begin(engine::Engine& engine) {
    _replay.levelJson = LevelJson::Serialize(_controller->CurrentLevelData());
    _replay.screenWidth = engine.GetScreen().width;
    _replay.screenHeight = engine.GetScreen().height;
    _replay.unlockedMaxLevel = GameManager::Require().Profile.UnlockedMaxLevel;
    _replay.settings = engine.GetSettings().Values();
    _replay.endReason = 0;
    _replay.endHash = 0;
    _recording = true;
}

void ReplayRecorder::AddFrame(const FrameRun& frame) {
    if (!_replay.frames.empty()) {
        FrameRun& last = _replay.frames.back();
        if (last.realSeconds == frame.realSeconds && last.timeScale == frame.timeScale &&
            last.gameSpeed == frame.gameSpeed) {
            ++last.count;
            return;
        }
    }
    _replay.frames.push_back(frame);
}

void ReplayRecorder::TakeFrameEvents() {
    for (PointerEvent e : _framePointer) {
        e.frame = _frameIndex;
        _replay.pointer.push_back(e);
    }
    for (const auto& [request, inFrame] : _frameStates) {
        _replay.states.push_back({_frameIndex, request, inFrame});
    }
    _framePointer.clear();
    _frameStates.clear();
}

void ReplayRecorder::Finish(engine::Engine& engine) {
    _recording = false;
    _replay.checkpoints.push_back({_frameIndex, MatchHash(engine, *_controller)});
    _replay.endReason = _controller->GetGameState() == GameState::Ended
                            ? static_cast<std::int32_t>(_controller->GetEndReason())
                            : Replay::Unfinished;
    _replay.endHash = _replay.checkpoints.back().hash;
    _lastFinished = _replay;
    if (keepInDataFolder) {
        if (!_store) {
            _store = std::make_unique<ReplayStore>(engine.DataFolder());
        }
        _store->Keep(*_lastFinished, WallNanoseconds(engine) / 1'000'000);
    }
    if (onFinished) {
        onFinished(*_lastFinished);
    }
}

std::optional<Replay> ReplayRecorder::Snapshot() {
    if (!_recording || _frameIndex == 0) {
        return std::nullopt;
    }
    // The frames recorded so far end at the last whole frame.
    Replay copy = _replay;
    const std::uint32_t last = _frameIndex - 1;
    std::erase_if(copy.checkpoints, [last](const Checkpoint& c) { return c.frame >= last; });
    std::erase_if(copy.pointer, [last](const PointerEvent& e) { return e.frame > last; });
    std::erase_if(copy.states, [last](const StateEvent& e) { return e.frame > last; });
    // Between frames, the match stands as the last frame left it.
    const std::uint64_t hash = MatchHash(GetEngine(), *_controller);
    copy.checkpoints.push_back({last, hash});
    copy.endReason = Replay::Unfinished;
    copy.endHash = hash;
    return copy;
}

} // namespace tarvelle::replay
