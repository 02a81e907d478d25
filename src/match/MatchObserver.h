// Watches the moments of a match that no event list reports in full: production, sending,
// fights and hits. Simulations and tests record them; a normal game has no observer.
#pragma once

#include <cstdint>

namespace tarvelle {

class NodeController;
class PlayerController;
class RandomTargetAi;
class UnitController;

// What a node held just before or just after a unit reached it.
struct NodeSnapshot {
    PlayerController* Owner = nullptr;
    std::int32_t Units = 0;
    std::int32_t Shields = 0;
};

class MatchObserver {
public:
    virtual ~MatchObserver() = default;
    virtual void OnProduce(const NodeController& /*node*/) {}
    virtual void OnSend(const NodeController& /*node*/, const UnitController& /*unit*/,
                        std::int32_t /*unitsBefore*/) {}
    virtual void OnUnitContact(const UnitController& /*a*/, const UnitController& /*b*/) {}
    virtual void OnUnitDamage(const UnitController& /*unit*/, std::int32_t /*hpBefore*/,
                              std::int32_t /*damage*/) {}
    virtual void OnNodeHit(const NodeController& /*node*/, const UnitController& /*unit*/,
                           const NodeSnapshot& /*before*/, const NodeSnapshot& /*after*/) {}
    virtual void OnShieldGrow(const NodeController& /*node*/) {}
    // A computer opponent planned; acted tells whether it gave its nodes targets this time.
    virtual void OnPlan(const RandomTargetAi& /*ai*/, bool /*acted*/) {}
};

} // namespace tarvelle
