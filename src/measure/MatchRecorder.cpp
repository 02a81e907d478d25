/*
 * Turns what happens in a match into JSON events collected in one list. Attach makes the recorder
 * the controller's observer and also connects to its state and level changes; from then on the
 * controller side calls the On... methods, which run inside the match. A handler first asks the
 * scenario whether its event type is wanted, then builds the event from Event's stamped base and
 * appends it. Target changes are the exception: WatchNodes asks once and connects to the nodes
 * only if they are wanted. The free functions at the top and the bottom write players, nodes and
 * enum values as JSON.
 */
#include "measure/MatchRecorder.h"

#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/UnitController.h"

namespace tarvelle::sim {

using nlohmann::ordered_json;

// Both branches build an ordered_json, because the conditional operator needs one common type for
// an ID and for null.
ordered_json PlayerJson(const PlayerController* player) {
    return player != nullptr ? ordered_json(player->ID) : ordered_json(nullptr);
}

// Null stands for two cases: no object at all, and an object that carries no NodeController.
ordered_json NodeIdJson(const engine::SceneObject* nodeObject) {
    const NodeController* node = nodeObject != nullptr ? nodeObject->GetComponent<NodeController>() : nullptr;
    return node != nullptr ? ordered_json(node->Id()) : ordered_json(nullptr);
}

const char* GameStateName(GameState state) {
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
    // Reached only by a value outside the listed states. With no default case in the switch,
    // compilers can warn when a new state is not named here.
    return "?";
}

// Two-way choice: whatever is not Win is written as "Fail", so a new reason needs a branch of its
// own.
const char* EndReasonName(EndReason reason) {
    return reason == EndReason::Win ? "Win" : "Fail";
}

MatchRecorder::MatchRecorder(engine::Engine& engine, const Scenario& scenario)
    : _engine(engine), _scenario(scenario) {}

// The stored pointer is compared with the current instance before it is used, so a controller that
// has been replaced or is gone is not called. Without the reset, a living controller would keep a
// pointer to a destroyed observer.
MatchRecorder::~MatchRecorder() {
    if (_controller != nullptr && LevelController::Instance() == _controller) {
        _controller->SetObserver(nullptr);
    }
}

// ordered_json keeps members in insertion order, so "t" and "type" come first in an event and the
// caller's members follow in the order they are assigned.
ordered_json MatchRecorder::Event(const char* type) const {
    ordered_json event;
    event["t"] = _engine.GetTime().GameTime();
    event["type"] = type;
    return event;
}

void MatchRecorder::Attach(LevelController& controller) {
    _controller = &controller;
    controller.SetObserver(this);
    _controllerConnections.push_back(controller.OnGameStateChange.Connect([this] {
        if (_scenario.Records("state")) {
            ordered_json event = Event("state");
            event["state"] = GameStateName(_controller->GetGameState());
            // endReason goes into every state event, not only into those whose state is Ended.
            event["endReason"] = EndReasonName(_controller->GetEndReason());
            Add(std::move(event));
        }
    }));
    _controllerConnections.push_back(controller.OnLevelChange.Connect([this] { WatchNodes(); }));
    // The level already loaded at this point gets its connections here; the handler above covers
    // only later level changes.
    WatchNodes();
}

void MatchRecorder::WatchNodes() {
    // Connections to the former level's nodes are dropped before the filter is asked, so they go
    // even when nothing is connected afterwards.
    _nodeConnections.clear();
    if (!_scenario.Records("target")) {
        return;
    }
    for (NodeController* node : _controller->Graph().Nodes) {
        _nodeConnections.push_back(node->OnTargetChange.Connect([this](NodeController& changed) {
            ordered_json event = Event("target");
            event["node"] = changed.Id();
            event["target"] = NodeIdJson(changed.Target());
            event["owner"] = PlayerJson(changed.Player());
            Add(std::move(event));
        }));
    }
}

void MatchRecorder::OnProduce(const NodeController& node) {
    if (_scenario.Records("produce")) {
        ordered_json event = Event("produce");
        event["node"] = node.Id();
        event["units"] = node.UnitsCount();
        Add(std::move(event));
    }
}

void MatchRecorder::OnSend(const NodeController& node, const UnitController& unit, std::int32_t unitsBefore) {
    if (_scenario.Records("send")) {
        ordered_json event = Event("send");
        event["node"] = node.Id();
        event["unit"] = unit.Serial();
        event["hp"] = unit.Hp();
        event["unitsBefore"] = unitsBefore;
        event["target"] = NodeIdJson(unit.Target());
        event["boosted"] = unit.Boosted();
        Add(std::move(event));
    }
}

void MatchRecorder::OnUnitContact(const UnitController& a, const UnitController& b) {
    if (_scenario.Records("contact")) {
        ordered_json event = Event("contact");
        event["a"] = a.Serial();
        event["b"] = b.Serial();
        event["aOwner"] = PlayerJson(a.Player());
        event["bOwner"] = PlayerJson(b.Player());
        event["aHp"] = a.Hp();
        event["bHp"] = b.Hp();
        Add(std::move(event));
    }
}

// hpAfter is what the unit holds during the call, not hpBefore minus damage, so the observer has
// to be called once the damage is applied.
void MatchRecorder::OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) {
    if (_scenario.Records("damage")) {
        ordered_json event = Event("damage");
        event["unit"] = unit.Serial();
        event["hpBefore"] = hpBefore;
        event["damage"] = damage;
        event["hpAfter"] = unit.Hp();
        Add(std::move(event));
    }
}

namespace {

ordered_json SnapshotJson(const NodeSnapshot& snapshot) {
    ordered_json json;
    json["owner"] = PlayerJson(snapshot.Owner);
    json["units"] = snapshot.Units;
    json["shields"] = snapshot.Shields;
    return json;
}

} // namespace

// The node's state comes from the two snapshots rather than from the node itself, so a change of
// owner shows as different "owner" values in "before" and "after".
void MatchRecorder::OnNodeHit(const NodeController& node, const UnitController& unit,
                              const NodeSnapshot& before, const NodeSnapshot& after) {
    if (_scenario.Records("hit")) {
        ordered_json event = Event("hit");
        event["node"] = node.Id();
        event["unit"] = unit.Serial();
        event["unitOwner"] = PlayerJson(unit.Player());
        event["hp"] = unit.Hp();
        event["before"] = SnapshotJson(before);
        event["after"] = SnapshotJson(after);
        Add(std::move(event));
    }
}

void MatchRecorder::OnShieldGrow(const NodeController& node) {
    if (_scenario.Records("shield")) {
        ordered_json event = Event("shield");
        event["node"] = node.Id();
        event["shields"] = node.Shields();
        Add(std::move(event));
    }
}

// Plannings that led to no action are recorded too, with "acted" false.
void MatchRecorder::OnPlan(const RandomTargetAi& ai, bool acted) {
    if (_scenario.Records("plan")) {
        ordered_json event = Event("plan");
        event["player"] = PlayerJson(ai.ControlledPlayer());
        event["acted"] = acted;
        event["difficulty"] = DifficultyName(ai.Difficulty);
        Add(std::move(event));
    }
}

// Independent of the recorder and its filter: reads the nodes as they are now, in the order the
// graph holds them. The bonus type is written as its enum number, so renumbering that enum changes
// the output.
ordered_json NodesJson(const LevelController& controller) {
    ordered_json nodes = ordered_json::array();
    for (const NodeController* node : controller.Graph().Nodes) {
        ordered_json n;
        n["id"] = node->Id();
        n["owner"] = PlayerJson(node->Player());
        n["units"] = node->UnitsCount();
        n["shields"] = node->Shields();
        n["target"] = NodeIdJson(node->Target());
        n["bonus"] = static_cast<std::int32_t>(node->RecordedBonusType());
        n["bonusActive"] = node->BonusActive();
        nodes.push_back(std::move(n));
    }
    return nodes;
}

} // namespace tarvelle::sim
