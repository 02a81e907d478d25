#include "GameReport.h"

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Selectable.h"
#include "input/InputController.h"
#include "input/InputControllerNew.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "presentation/NodeVisualizer.h"
#include "profile/GameManager.h"
#include "scenes/SceneArt.h"
#include "services/local/LocalGameService.h"
#include "services/network/NetworkGameService.h"
#include "measure/MatchRecorder.h"
#include "measure/SummaryJson.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace tarvelle::app {

namespace {

using nlohmann::ordered_json;

// The music is the looping source of the mixer's background group.
constexpr const char* MusicGroup = "Background";

// Hundredths of a pixel are plenty for a script and keep the numbers readable.
double Rounded(float pixels) {
    // Widened to double first, so the result is not rounded back to float: 12.3456 becomes
    // 1234.56, then 1235, then 12.35.
    return std::round(static_cast<double>(pixels) * 100.0) / 100.0;
}

// The world radius of a node's outline as drawn: its shield ring, grown with its look when it is full.
float DrawnRadius(const NodeController& node) {
    float scale = 1.0f;
    if (const auto* visual = node.Object().GetComponent<NodeVisualizer>()) {
        for (const engine::SceneObject* look : {visual->_playerGraphic, visual->_neutralGraphic}) {
            if (look != nullptr && look->ActiveInHierarchy()) {
                scale = std::abs(look->LossyScale().x);
            }
        }
    }
    return 0.5f * SceneArt::ShieldRingDiameter * scale;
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
        // What the player reads on the node, if anything.
        const std::optional<std::int32_t> number = graph[i]->Visual().ShownNumber();
        nodes[i]["number"] = number ? ordered_json(*number) : ordered_json(nullptr);
        if (camera != nullptr) {
            const engine::Vector3 centre = graph[i]->Object().Position();
            const engine::Vector3 screen = camera->WorldToScreenPoint(centre);
            nodes[i]["screen"] = {Rounded(screen.x), Rounded(screen.y)};
            // The radius is a length: the screen's image of a world vector of that length, whatever the turn.
            const engine::Vector3 rim =
                camera->WorldToScreenPoint(centre + engine::Vector3{DrawnRadius(*graph[i]), 0.0f, 0.0f});
            nodes[i]["radius"] = Rounded((rim - screen).XY().Magnitude());
        } else {
            nodes[i]["screen"] = nullptr;
            nodes[i]["radius"] = nullptr;
        }
    }
    return nodes;
}

// Every control a canvas shows now (buttons, sliders, toggles), with its rectangle in screen pixels
// from the lower left: x, y of its lower left corner, width and height.
ordered_json ShownWidgets(engine::Engine& engine) {
    ordered_json widgets = ordered_json::array();
    std::vector<engine::Canvas*> canvases;
    engine::Canvas::CollectActive(engine, canvases);
    for (const engine::Canvas* canvas : canvases) {
        canvas->VisitInDrawOrder([&](engine::SceneObject& object, const engine::Rect& rect) {
            const auto* control = object.GetComponent<engine::Selectable>();
            if (control == nullptr || !control->IsActiveAndEnabled()) {
                return;
            }
            widgets.push_back(
                {{"name", object.name},
                 {"rect", {Rounded(rect.x), Rounded(rect.y), Rounded(rect.width), Rounded(rect.height)}},
                 {"interactable", control->interactable}});
        });
    }
    return widgets;
}

// The shown objects of the given names with their rectangles as for widgets: a script checks that
// they are on screen and clear of buttons and nodes.
ordered_json NamedBoxes(engine::Engine& engine, const std::set<std::string>& Parts) {
    ordered_json boxes = ordered_json::array();
    std::vector<engine::Canvas*> canvases;
    engine::Canvas::CollectActive(engine, canvases);
    for (const engine::Canvas* canvas : canvases) {
        canvas->VisitInDrawOrder([&](engine::SceneObject& object, const engine::Rect& rect) {
            if (Parts.contains(object.name)) {
                boxes.push_back(
                    {{"name", object.name},
                     {"rect", {Rounded(rect.x), Rounded(rect.y), Rounded(rect.width), Rounded(rect.height)}}});
            }
        });
    }
    return boxes;
}

// The summary's parts on the open end card, and the card itself.
ordered_json SummaryBoxes(engine::Engine& engine) {
    static const std::set<std::string> Parts{
        "Win Panel Card", "Fail Panel Card", "SummaryTime", "SummaryNodesTaken", "SummaryNodesLost",
        "SummaryUnitsProduced", "SummaryUnitsLost", "Legend", "Units Graph", "Nodes Graph", "Start Time",
        "End Time"};
    return NamedBoxes(engine, Parts);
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
    // Drag marks on screen: a press in progress shows them, nothing else does.
    int dragMarks = 0;
    for (const InputControllerNew* input : engine.FindObjectsOfType<InputControllerNew>()) {
        for (const engine::LineRenderer* mark : input->DragLineMarks()) {
            dragMarks += mark->IsVisible() ? 1 : 0;
        }
    }
    for (const InputController* input : engine.FindObjectsOfType<InputController>()) {
        if (input->_dragLineMark != nullptr && input->_dragLineMark->IsVisible()) {
            ++dragMarks;
        }
    }
    report["dragMarks"] = dragMarks;
    report["widgets"] = ShownWidgets(engine);
    report["cameraHalfHeight"] = camera != nullptr ? ordered_json(camera->orthographicSize) : nullptr;
    // How far the level is shown turned on the screen, counter-clockwise in degrees: 90 when a wide
    // level fills a portrait screen, 0 otherwise.
    report["cameraTurn"] =
        camera != nullptr ? ordered_json(Rounded(0.0f - camera->Object().Rotation())) : nullptr;
    ordered_json pitch = nullptr;
    for (const engine::AudioSource* source : engine.FindObjectsOfType<engine::AudioSource>()) {
        if (source->Enabled() && source->loop && source->outputGroup == MusicGroup) {
            pitch = source->pitch;
            break;
        }
    }
    report["musicPitch"] = std::move(pitch);
    report["service"] = ServiceJson();
    report["summary"] = sim::SummaryJson(engine);
    report["summaryBoxes"] = SummaryBoxes(engine);
    // While a replay is watched: its bar and its clock.
    report["replayBoxes"] = NamedBoxes(engine, {"Replay Bar", "ReplayStatusLabel"});
    report["frames"] = frames;
    return report;
}

} // namespace tarvelle::app
