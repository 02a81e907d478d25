#include "GameReport.h"

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "profile/GameManager.h"
#include "services/local/LocalGameService.h"
#include "services/network/NetworkGameService.h"
#include "tarvelle-sim/MatchRecorder.h"

#include <cmath>

namespace tarvelle::app {

namespace {

using nlohmann::ordered_json;

// The music is the looping source of the mixer's background group.
constexpr const char* MusicGroup = "Background";

// Hundredths of a pixel are plenty for a script and keep the numbers readable.
double Rounded(float pixels) {
    return std::round(static_cast<double>(pixels) * 100.0) / 100.0;
}

ordered_json NodesWithScreen(const LevelController& controller, const engine::Camera* camera) {
    ordered_json nodes = sim::NodesJson(controller);
    const auto& graph = controller.Graph().Nodes;
    for (std::size_t i = 0; i < graph.size() && i < nodes.size(); ++i) {
        // A script finds a node to order towards by these.
        ordered_json neighbours = ordered_json::array();
        for (const NodeController* neighbour : graph[i]->Neighbours()) {
            neighbours.push_back(neighbour->Id());
        }
        nodes[i]["neighbours"] = std::move(neighbours);
        if (camera != nullptr) {
            const engine::Vector3 screen = camera->WorldToScreenPoint(graph[i]->Object().Position());
            nodes[i]["screen"] = {Rounded(screen.x), Rounded(screen.y)};
        } else {
            nodes[i]["screen"] = nullptr;
        }
    }
    return nodes;
}

// The game service as a script sees it: which one, the signed-in player and what the leaderboard
// screen lists. Never the token or the recovery code.
ordered_json ServiceJson() {
    ordered_json service = {{"kind", nullptr},  {"signedIn", false},  {"player", nullptr},
                            {"offline", false}, {"pendingWrites", 0}, {"leaderboard", ordered_json::array()}};
    GameService* current = GameService::Current();
    if (const auto* network = dynamic_cast<const NetworkGameService*>(current)) {
        service["kind"] = "network";
        service["signedIn"] = network->IsAuthenticated();
        service["player"] = network->IsAuthenticated() ? ordered_json(network->Account().Name) : nullptr;
        service["offline"] = network->IsOffline();
        service["pendingWrites"] = network->Outbox().pending.size();
        // How much of a recovery code the keypad holds; the code itself stays on the screen.
        service["codeTyped"] = network->EnteredCode().size();
        if (network->IsLeaderboardScreenShowing()) {
            service["leaderboard"] = network->LeaderboardLines();
        }
    } else if (const auto* local = dynamic_cast<const LocalGameService*>(current)) {
        service["kind"] = "local";
        service["signedIn"] = local->IsAuthenticated();
        service["player"] = local->IsAuthenticated() ? ordered_json(local->Account().PlayerName) : nullptr;
        service["leaderboard"] = local->LeaderboardLines();
    }
    return service;
}

} // namespace

ordered_json GameReport(engine::Engine& engine, long long frames) {
    ordered_json report;
    const LevelController* controller = LevelController::Instance();
    const engine::Camera* camera = engine::Camera::Main(engine);
    if (controller != nullptr) {
        report["level"] = controller->GetActualLevelId();
        report["state"] = sim::GameStateName(controller->GetGameState());
        report["endReason"] = sim::EndReasonName(controller->GetEndReason());
    } else {
        report["level"] = nullptr;
        report["state"] = nullptr;
        report["endReason"] = nullptr;
    }
    report["timeScale"] = engine.GetTime().timeScale;
    const GameManager* manager = GameManager::Instance();
    report["unlockedMaxLevel"] =
        manager != nullptr ? ordered_json(manager->Profile.UnlockedMaxLevel) : nullptr;
    report["nodes"] = controller != nullptr ? NodesWithScreen(*controller, camera) : ordered_json::array();

    // A panel is what a canvas shows at its top level: the init panel, the pause panel, a popup.
    ordered_json panels = ordered_json::array();
    std::vector<engine::Canvas*> canvases;
    engine::Canvas::CollectActive(engine, canvases);
    for (const engine::Canvas* canvas : canvases) {
        for (const engine::SceneObject* child : canvas->Object().Children()) {
            if (child->ActiveInHierarchy() && child->GetComponent<engine::Canvas>() == nullptr) {
                panels.push_back(child->name);
            }
        }
    }
    report["panels"] = std::move(panels);
    report["cameraHalfHeight"] = camera != nullptr ? ordered_json(camera->orthographicSize) : nullptr;
    ordered_json pitch = nullptr;
    for (const engine::AudioSource* source : engine.FindObjectsOfType<engine::AudioSource>()) {
        if (source->Enabled() && source->loop && source->outputGroup == MusicGroup) {
            pitch = source->pitch;
            break;
        }
    }
    report["musicPitch"] = std::move(pitch);
    report["service"] = ServiceJson();
    report["frames"] = frames;
    return report;
}

} // namespace tarvelle::app
