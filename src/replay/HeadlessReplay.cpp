/*
 * Plays a recorded replay without a display loop, by stepping an engine of its own in a plain
 * loop, and reports how the run ended. PlayHeadless prepares configuration and settings, loads the
 * game scene at the replay's level and lets ReplayPlayer follow the steps. The outcome holds the
 * first difference, the frame count, the end hash and, if a match controller is live, a JSON
 * summary built by EndState.
 */
#include "replay/HeadlessReplay.h"

#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayStage.h"
#include "scenes/GameScene.h"


namespace tarvelle::replay {

namespace {

const char* StateName(GameState state) {
    switch (state) {
    case GameState::Init:
        return "Init";
    case GameState::Started:
        return "Started";
    case GameState::Paused:
        return "Paused";
    case GameState::Ended:
        return "Ended";
    case GameState::AdPause:
        return "AdPause";
    }
    // Reached by a value outside the cases above, such as an integer cast to GameState.
    return "Unknown";
}

nlohmann::ordered_json EndState(engine::Engine& engine, const LevelController& controller, std::uint32_t frames) {
    // ordered_json keeps keys in the order they are added, so summaries of two runs can be
    // compared as text.
    nlohmann::ordered_json state;
    state["level"] = controller.GetActualLevelId();
    state["state"] = StateName(controller.GetGameState());
    state["endReason"] = controller.GetGameState() != GameState::Ended ? "None"
                         : controller.GetEndReason() == EndReason::Win ? "Win"
                                                                        : "Fail";
    state["gameSeconds"] = engine.GetTime().GameTime();
    state["frames"] = frames;
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (const NodeController* node : controller.Graph().Nodes) {
        nlohmann::ordered_json n;
        n["id"] = node->Id();
        // A node without an owner gets a JSON null, which keeps it apart from any player's ID.
        n["owner"] = node->Player() != nullptr ? nlohmann::ordered_json(node->Player()->ID) : nlohmann::ordered_json();
        n["units"] = node->UnitsCount();
        n["shields"] = node->Shields();
        nodes.push_back(std::move(n));
    }
    state["nodes"] = std::move(nodes);
    return state;
}

} // namespace

ReplayOutcome PlayHeadless(const Replay& replay, const std::filesystem::path& folder,
                           const std::filesystem::path& assetsRoot) {
    engine::EngineConfig config;
    config.assetsRoot = assetsRoot;
    // The order matters: the stage is written into the configuration before the engine is built
    // from it, and the settings are preset before the scene loads, because GameManager reads its
    // preferences in Awake.
    StageReplay(replay, folder, config);
    engine::Engine engine(config);
    PresetReplaySettings(replay, engine.GetSettings());
    GameSceneOptions options;
    options.openLevel = ReplayLevel(replay).Id;
    engine.LoadSceneNow(RegisterGameScene(engine, options));
    ReplayOutcome outcome;
    {
        ReplayPlayer player(engine, replay);
        // The scene's first frame, then the recorded ones; a scene that never lets the match begin
        // (it would need an input the replay cannot give) ends the run.
        for (int settle = 0; !player.Begun() && settle < 120; ++settle) {
            // At most 120 steps of 1/60 second, which is two seconds of stepped time.
            engine.Step(1.0f / 60.0f);
        }
        while (player.Begun() && !player.Finished()) {
            engine.Step(1.0f / 60.0f);
        }
        if (!player.Begun()) {
            outcome.firstDifference = std::string("the start (the match did not open at the replay's level)");
        } else {
            outcome.firstDifference = player.FirstDifference();
        }
        outcome.framesPlayed = player.FramesPlayed();
        // A run without an end hash reports 0.
        outcome.endHash = player.EndHash().value_or(0);
        // The summary reads live nodes and players, so it has to be taken before the engine shuts
        // down. The block also ends the player's life before that.
        if (const LevelController* controller = LevelController::Instance()) {
            outcome.endState = EndState(engine, *controller, outcome.framesPlayed);
        }
    }
    engine.Shutdown();
    return outcome;
}

} // namespace tarvelle::replay
