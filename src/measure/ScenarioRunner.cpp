/*
 * Plays a scenario on the live game scene without drawing and turns the outcome into JSON. The
 * constructor puts the profile and any level record on disk, builds the engine, loads the scene,
 * then adds the bot and the node setup before the match starts. Each step hands out the orders and
 * actions that are due, decides whether the attempt or the run is over, and only then advances the
 * engine by a frame. Engine game time is the one clock behind due times and limits. The report
 * reads the live scene, so it is taken before the shutdown.
 */
#include "measure/ScenarioRunner.h"

#include "measure/SummaryJson.h"
#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "levels/LevelPersister.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "measure/AttackerBot.h"
#include "measure/DefenderBot.h"
#include "measure/MatchRecorder.h"
#include "measure/StrategistBot.h"
#include "measure/TemporaryFolder.h"
#include "profile/GameManager.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unordered_map>

namespace tarvelle::sim {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Writes the starting progress to the data folder, which must happen before the engine and its
// game scene exist. An explicit unlocked level wins over a stored one; without either, the
// scenario's own level becomes the highest unlocked, so level 12 in an empty folder gives 12.
void PresetProfile(const Scenario& scenario, const fs::path& dataFolder) {
    const GameSaveFile file(dataFolder);
    const GameSaveLoadResult stored = file.Load();
    // A kept data folder keeps its progress unless the scenario names one; progress the game
    // would take from the backup counts as kept.
    const bool kept = stored.Source == GameSaveSource::Primary || stored.Source == GameSaveSource::Backup;
    if (!scenario.Unlocked && kept) {
        return;
    }
    // Starting from the loaded profile leaves its other fields as they were; only the unlock
    // changes.
    GameSave profile = stored.Profile;
    profile.UnlockedMaxLevel = scenario.Unlocked.value_or(scenario.LevelNumber);
    file.Save(profile);
}

// Called after the engine is made but before the scene loads, so the scene's objects start with
// these values. The type held by the variant picks the setter.
void PresetSettings(const Scenario& scenario, engine::Settings& settings) {
    for (const auto& [key, value] : scenario.Settings) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            settings.SetInt(key, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            settings.SetFloat(key, *f);
        } else {
            settings.SetString(key, std::get<std::string>(value));
        }
    }
    // Written after the loop, so the scenario's game speed wins over an entry of the same key in
    // its settings.
    settings.SetFloat(Constants::GameSpeedPref, scenario.GameSpeed);
}

// Indexes the nodes of the level now in play. The pointers belong to the scene and a level change
// can replace them, so callers build the map afresh instead of keeping it.
std::unordered_map<std::int32_t, NodeController*> NodesById(const LevelController& controller) {
    std::unordered_map<std::int32_t, NodeController*> nodes;
    for (NodeController* node : controller.Graph().Nodes) {
        nodes.emplace(node->Id(), node);
    }
    return nodes;
}

// Turns an unknown id into a ScenarioError that names the scenario member. The returned reference
// is to the scene's node, so it does not depend on the map's lifetime.
NodeController& RequireNode(const std::unordered_map<std::int32_t, NodeController*>& nodes, std::int32_t id,
                            const std::string& member, std::int32_t levelId) {
    const auto found = nodes.find(id);
    if (found == nodes.end()) {
        throw ScenarioError(member, "node " + std::to_string(id) + " is not an enabled node of level " +
                                        std::to_string(levelId));
    }
    return *found->second;
}

// Changes only what the scenario names; a member left out keeps the level's own value. The owner
// is set first, so units and shields are given to a node that already has its new owner.
void ApplySetup(const Scenario& scenario, LevelController& controller) {
    const auto nodes = NodesById(controller);
    for (std::size_t i = 0; i < scenario.Setup.size(); ++i) {
        const NodeSetup& setup = scenario.Setup[i];
        const std::string member = "setup[" + std::to_string(i) + "].node";
        NodeController& node = RequireNode(nodes, setup.Node, member, controller.GetActualLevelId());
        if (setup.Owner) {
            // The outer optional says that the owner changes, the inner one to whom: a player's
            // ID, used as the index into the players, or none for a neutral node.
            node.SetPlayer(*setup.Owner ? controller.Players().at(static_cast<std::size_t>(**setup.Owner))
                                        : nullptr);
        }
        if (setup.Units) {
            node.SetUnitsCount(*setup.Units);
        }
        if (setup.Shields) {
            node.SetShields(*setup.Shields);
        }
        if (setup.BlockSpawn) {
            *setup.BlockSpawn ? node.BlockSpawn() : node.UnblockSpawn();
        }
        if (setup.SlowSpawn) {
            *setup.SlowSpawn ? node.SlowSpawn() : node.RecoverSpawnSpeed();
        }
    }
}

// Looks up every node the orders name while the level is freshly open, so a mistyped id fails
// before the first frame rather than when the order falls due.
void CheckOrders(const Scenario& scenario, const LevelController& controller) {
    const auto nodes = NodesById(controller);
    for (std::size_t i = 0; i < scenario.Orders.size(); ++i) {
        const ScenarioOrder& order = scenario.Orders[i];
        const std::string member = "orders[" + std::to_string(i) + "]";
        (void)RequireNode(nodes, order.Node, member + ".node", controller.GetActualLevelId());
        if (order.Target) {
            (void)RequireNode(nodes, *order.Target, member + ".target", controller.GetActualLevelId());
        }
    }
}

// Gives one order to the level in play; without a target it clears the one the node has. It can
// still throw after CheckOrders has passed, because an action may have moved the match to a level
// without that node.
void ApplyOrder(const ScenarioOrder& order, std::size_t index, LevelController& controller) {
    // The level may have changed since the start; the order names nodes of the level in play.
    const auto nodes = NodesById(controller);
    // The index is the place in the scenario's list, not in the due queue: of two orders at 5 and
    // 2 seconds, the one given first is reported as orders[1].
    const std::string member = "orders[" + std::to_string(index) + "]";
    NodeController& node = RequireNode(nodes, order.Node, member + ".node", controller.GetActualLevelId());
    if (order.Target) {
        node.SetTarget(&RequireNode(nodes, *order.Target, member + ".target", controller.GetActualLevelId()));
    } else {
        node.ClearTarget();
    }
}

// Level and match controls go to the controller, while skipping and game speed go through the game
// manager. The action's value is read for the game speed alone.
void ApplyAction(const ScenarioAction& action, LevelController& controller) {
    switch (action.Do) {
    case ScenarioActionKind::Pause:
        controller.PauseGame();
        break;
    case ScenarioActionKind::Continue:
        controller.ContinueGame();
        break;
    case ScenarioActionKind::Restart:
        controller.RestartLevel();
        break;
    case ScenarioActionKind::Next:
        controller.PlayNextLevel();
        break;
    case ScenarioActionKind::Previous:
        controller.PlayPreviousLevel();
        break;
    case ScenarioActionKind::First:
        controller.PlayFirstLevel();
        break;
    case ScenarioActionKind::Last:
        controller.PlayLastLevel();
        break;
    case ScenarioActionKind::Skip:
        GameManager::Require().SkipLevel();
        break;
    case ScenarioActionKind::GameSpeed:
        GameManager::Require().SetGameSpeed(action.Value);
        break;
    case ScenarioActionKind::Start:
        // The start control, for a scenario that opens on the level's screen ("start": false).
        controller.PlayLevel();
        break;
    }
}

// A random-target bot keeps the difficulty it is given: without the difficulty adaptation,
// restarts do not weaken it. It starts with the computer players, before the first frame.
void AddHumanBot(const HumanBotChoice& choice, LevelController& controller) {
    // Player 0 is the human side; the bot becomes a component of that player's scene object.
    engine::SceneObject& human = controller.Players().at(0)->Object();
    BoardBot* measuring = nullptr;
    switch (choice.Kind) {
    case HumanBotKind::Strategist:
        measuring = &human.AddComponent<StrategistBot>();
        break;
    case HumanBotKind::Attacker:
        measuring = &human.AddComponent<AttackerBot>();
        break;
    case HumanBotKind::Defender:
        measuring = &human.AddComponent<DefenderBot>();
        break;
    case HumanBotKind::RandomTarget:
        break;
    }
    // Measuring bots take a reaction time and no difficulty; the random-target bot below takes a
    // difficulty and no reaction time.
    if (measuring != nullptr) {
        measuring->SetReactionSeconds(choice.ReactionSeconds);
        return;
    }
    auto& bot = human.AddComponent<RandomTargetAi>();
    bot.SetAIDifficulty(choice.Difficulty);
}

// How one attempt of a match with restarts ended, and the difficulty the computer played it at.
ordered_json AttemptJson(const LevelController& controller, double gameSeconds) {
    ordered_json attempt;
    attempt["state"] = GameStateName(controller.GetGameState());
    attempt["endReason"] = EndReasonName(controller.GetEndReason());
    attempt["gameSeconds"] = gameSeconds;
    // Stays null when no computer player carries the random-target component, for instance when
    // computer players are switched off.
    ordered_json difficulty = nullptr;
    for (const PlayerController* player : controller.Players()) {
        // Player 0 is passed over because a random-target bot on the human side uses the same
        // component, and its difficulty would be reported as the computer's.
        const auto* ai = player->ID != 0 ? player->Object().GetComponent<RandomTargetAi>() : nullptr;
        if (ai != nullptr) {
            difficulty = DifficultyName(ai->Difficulty);
            break;
        }
    }
    attempt["computerDifficulty"] = difficulty;
    return attempt;
}

// Timed entries in the order they fall due; entries due together keep their listed order.
template <typename Entry> std::vector<std::size_t> DueOrder(const std::vector<Entry>& entries) {
    // Sorts indices instead of entries, so an error can still name an entry by its place in the
    // scenario. Entries due at 3, 1 and 1 give the order 1, 2, 0.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].At < entries[b].At; });
    return order;
}

} // namespace

// The order of steps matters: files come before the engine, settings before the scene, and the
// node setup and order check before the match starts.
ScenarioMatch::ScenarioMatch(Scenario scenario, const fs::path& dataFolder) : _scenario(std::move(scenario)) {
    engine::files::CreateDirectories(dataFolder);
    PresetProfile(_scenario, dataFolder);

    engine::EngineConfig config;
    config.dataFolder = dataFolder;
    // Going through the unsigned 32-bit type keeps a negative seed from being sign-extended: -1
    // becomes 4294967295, not the largest 64-bit value.
    config.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_scenario.Seed));
    config.screen.width = _scenario.ScreenWidth;
    config.screen.height = _scenario.ScreenHeight;
    // The scenario can only switch the check off; where the engine's default has it off, it stays
    // off.
    config.validateEachFrame = config.validateEachFrame && _scenario.ValidateEachFrame;
    config.drawsNothing = true;
    if (_scenario.LevelRecord) {
        // A record numbered above the packaged levels is saved in the data folder. One with a
        // packaged number goes to a temporary overlay instead, so the data folder gets no copy of
        // it.
        if (_scenario.LevelRecord->Id > Constants::LevelCount) {
            const LevelStorage storage{dataFolder, nullptr, nullptr};
            LevelPersister::SaveLevel(storage, *_scenario.LevelRecord);
        } else {
            // Packaged resources that replace the real ones for this run.
            _overlay.emplace("tarvelle-overlay");
            const fs::path file = _overlay->Path() / (std::string(Constants::LevelNameUrlPart) +
                                                      std::to_string(_scenario.LevelRecord->Id) + ".json");
            engine::files::CreateDirectories(file.parent_path());
            engine::files::WriteTextAtomic(file, LevelJson::Serialize(*_scenario.LevelRecord));
            config.assetsOverlay = _overlay->Path();
        }
    }

    _engine = std::make_unique<engine::Engine>(config);
    PresetSettings(_scenario, _engine->GetSettings());
    GameSceneOptions options;
    options.openLevel = _scenario.LevelNumber;
    options.computerPlayers = _scenario.ComputerPlayers;
    _engine->LoadSceneNow(RegisterGameScene(*_engine, options));

    _controller = LevelController::Instance();
    if (_controller == nullptr) {
        throw std::logic_error("The game scene made no match controller.");
    }
    // Attached before the bot, the setup and the start, so the recorder is already in place when
    // they take effect.
    _recorder = std::make_unique<MatchRecorder>(*_engine, _scenario);
    _recorder->Attach(*_controller);
    if (_scenario.HumanBot) {
        AddHumanBot(*_scenario.HumanBot, *_controller);
    }
    ApplySetup(_scenario, *_controller);
    CheckOrders(_scenario, *_controller);
    if (_scenario.Start) {
        _controller->PlayLevel();
    }
    _orderQueue = DueOrder(_scenario.Orders);
    _actionQueue = DueOrder(_scenario.Actions);
}

// Makes this match's engine current first, since the thread may have used another one last. The
// overlay folder is a member destroyed after this body, so it outlasts the engine that reads from
// it.
ScenarioMatch::~ScenarioMatch() {
    if (_engine) {
        // The recorder lets go of the scene before the engine takes it down.
        _engine->MakeCurrent();
        _recorder.reset();
        _engine.reset();
    }
}

bool ScenarioMatch::Step() {
    if (_finished) {
        return false;
    }
    engine::Engine& engine = *_engine;
    // Another engine may have run on this thread since the last step.
    engine.MakeCurrent();
    const double now = engine.GetTime().GameTime();
    // Gives every order that has fallen due, so one long frame may release several: if game time
    // goes from 0.9 to 1.1, orders at 1.0 and 1.05 both go out in this step. Orders at 0 are given
    // before the first frame. The position is not reset by a restart, so each order is given once
    // per run.
    while (_nextOrder < _orderQueue.size() && _scenario.Orders[_orderQueue[_nextOrder]].At <= now) {
        ApplyOrder(_scenario.Orders[_orderQueue[_nextOrder]], _orderQueue[_nextOrder], *_controller);
        ++_nextOrder;
    }
    // Actions follow orders, so an order and a restart due in the same step reach the match in
    // that sequence.
    while (_nextAction < _actionQueue.size() && _scenario.Actions[_actionQueue[_nextAction]].At <= now) {
        ApplyAction(_scenario.Actions[_actionQueue[_nextAction]], *_controller);
        ++_nextAction;
    }
    // Read after the actions, so a restart or level change made just now already counts.
    const bool ended = _controller->GetGameState() == GameState::Ended;
    // With several attempts the limit runs from the start of the current one: with 600 seconds
    // allowed, an attempt begun at 250 may last until 850. A single match is measured from game
    // time 0.
    const bool timeUp = now >= (_scenario.Attempts > 1 ? _attemptStart : 0.0) + _scenario.UntilGameSeconds;
    if (_scenario.Attempts > 1 && ((_scenario.UntilEnd && ended) || timeUp)) {
        _attempts.push_back(AttemptJson(*_controller, now - _attemptStart));
        // An attempt stopped by the time limit has not ended, so it counts as not won and may be
        // followed by another.
        const bool won = ended && _controller->GetEndReason() == EndReason::Win;
        if (won || static_cast<int>(_attempts.size()) >= _scenario.Attempts) {
            _finished = true;
            return false;
        }
        // The player's restart control: the restart count rises and the computer players
        // take the difficulty it leaves them.
        _controller->RestartLevel();
        if (_scenario.Start) {
            _controller->PlayLevel();
        }
        // Taken after the restart, so the new attempt gets its full allowance. Control then goes
        // on to the frame below, and the same call plays the attempt's first frame.
        _attemptStart = engine.GetTime().GameTime();
    } else if (timeUp || (_scenario.UntilEnd && ended)) {
        _finished = true;
        return false;
    }
    // Bounds the run when a low time scale keeps game time from reaching the limit. At the default
    // frame length and a time scale of 1, the longest allowed 24 hours take 5,184,000 frames.
    if (_frames >= MaxScenarioFrames) {
        // The time scale is the game's to change (a slow-down after a loss, a speed action).
        throw ScenarioError("until", "the game time of " + std::to_string(_scenario.UntilGameSeconds) +
                                         " seconds was not reached in " + std::to_string(MaxScenarioFrames) +
                                         " frames");
    }
    engine.Step(_scenario.FrameSeconds);
    ++_frames;
    return true;
}

// Reads the match in play, not the list of attempts. The last attempt is not restarted, so after
// the run this tells how that one went.
bool ScenarioMatch::Won() const {
    return _controller->GetGameState() == GameState::Ended && _controller->GetEndReason() == EndReason::Win;
}

bool ScenarioMatch::Ended() const {
    return _controller->GetGameState() == GameState::Ended;
}

// State, end reason and nodes describe the last attempt, while game seconds and frames cover the
// whole run.
ordered_json ScenarioMatch::Report() {
    _engine->MakeCurrent();
    ordered_json report;
    report["level"] = _controller->GetActualLevelId();
    report["state"] = GameStateName(_controller->GetGameState());
    report["endReason"] = EndReasonName(_controller->GetEndReason());
    report["gameSeconds"] = _engine->GetTime().GameTime();
    report["frames"] = _frames;
    report["timeScale"] = _engine->GetTime().timeScale;
    report["unlockedMaxLevel"] = GameManager::Require().Profile.UnlockedMaxLevel;
    report["nodes"] = NodesJson(*_controller);
    if (_scenario.Attempts > 1) {
        report["attempts"] = std::move(_attempts);
    }
    report["summary"] = SummaryJson(*_engine);
    report["events"] = std::move(_recorder->Events());
    return report;
}

ordered_json RunScenario(const Scenario& scenario, const fs::path& dataFolder) {
    ScenarioMatch match(scenario, dataFolder);
    while (match.Step()) {
    }
    ordered_json report = match.Report();
    match.Shutdown();
    return report;
}

void ScenarioMatch::Shutdown() {
    _engine->MakeCurrent();
    _engine->Shutdown();
}

} // namespace tarvelle::sim
