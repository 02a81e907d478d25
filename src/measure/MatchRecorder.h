// Records the events of a match as JSON objects: state changes, orders, production, sending,
// fights, hits, shield growth and the computer players' plannings, each stamped with the game time.
#pragma once

#include "measure/Scenario.h"
#include "engine/EventList.h"
#include "match/Enums.h"
#include "match/MatchObserver.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace tarvelle {
class LevelController;
} // namespace tarvelle

namespace tarvelle::engine {
class Engine;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle::sim {

class MatchRecorder final : public MatchObserver {
public:
    MatchRecorder(engine::Engine& engine, const Scenario& scenario);
    ~MatchRecorder() override;
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    // Starts watching the controller and the nodes of its level (and of every later level).
    void Attach(LevelController& controller);

    [[nodiscard]] nlohmann::ordered_json& Events() { return _events; }

    void OnProduce(const NodeController& node) override;
    void OnSend(const NodeController& node, const UnitController& unit, std::int32_t unitsBefore) override;
    void OnUnitContact(const UnitController& a, const UnitController& b) override;
    void OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) override;
    void OnNodeHit(const NodeController& node, const UnitController& unit, const NodeSnapshot& before,
                   const NodeSnapshot& after) override;
    void OnShieldGrow(const NodeController& node) override;
    void OnPlan(const RandomTargetAi& ai, bool acted) override;

private:
    [[nodiscard]] nlohmann::ordered_json Event(const char* type) const;
    void Add(nlohmann::ordered_json event) { _events.push_back(std::move(event)); }
    void WatchNodes();

    engine::Engine& _engine;
    const Scenario& _scenario;
    LevelController* _controller = nullptr;
    nlohmann::ordered_json _events = nlohmann::ordered_json::array();
    std::vector<engine::EventConnection> _controllerConnections;
    std::vector<engine::EventConnection> _nodeConnections;
};

// The JSON of a player: its ID, or null for nobody.
[[nodiscard]] nlohmann::ordered_json PlayerJson(const PlayerController* player);
// The id of the node on a scene object, or null.
[[nodiscard]] nlohmann::ordered_json NodeIdJson(const engine::SceneObject* nodeObject);
[[nodiscard]] const char* GameStateName(GameState state);
[[nodiscard]] const char* EndReasonName(EndReason reason);
// Every node of the level: id, owner, units, shields, target and bonus.
[[nodiscard]] nlohmann::ordered_json NodesJson(const LevelController& controller);

} // namespace tarvelle::sim
