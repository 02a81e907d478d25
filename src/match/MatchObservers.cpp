/*
 * Passes each match moment on to a small set of observers. Every override wraps its arguments in a
 * lambda for Tell, which calls the added observers in order and then the primary one. Plain
 * pointers are kept and nothing is owned, so an observer has to be removed before it is destroyed.
 */
#include "match/MatchObservers.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle {

void MatchObservers::Add(MatchObserver& observer) {
    // Duplicates are not looked for: an observer added twice takes two places and is told twice.
    if (_count == _extra.size()) {
        throw std::logic_error("MatchObservers::Add: no room for another observer; remove one first.");
    }
    _extra[_count++] = &observer;
}

// Closes the gap so that the order survives: removing B from A, B, C moves C to place 1 and clears
// place 2. An observer that is not found changes nothing.
void MatchObservers::Remove(MatchObserver& observer) {
    auto* const end = _extra.begin() + static_cast<std::ptrdiff_t>(_count);
    auto* const found = std::find(_extra.begin(), end, &observer);
    if (found != end) {
        std::copy(found + 1, end, found);
        _extra[--_count] = nullptr;
    }
}

void MatchObservers::OnProduce(const NodeController& node) {
    Tell([&](MatchObserver& o) { o.OnProduce(node); });
}

void MatchObservers::OnSend(const NodeController& node, const UnitController& unit, std::int32_t unitsBefore) {
    Tell([&](MatchObserver& o) { o.OnSend(node, unit, unitsBefore); });
}

void MatchObservers::OnUnitContact(const UnitController& a, const UnitController& b) {
    Tell([&](MatchObserver& o) { o.OnUnitContact(a, b); });
}

void MatchObservers::OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) {
    Tell([&](MatchObserver& o) { o.OnUnitDamage(unit, hpBefore, damage); });
}

void MatchObservers::OnNodeHit(const NodeController& node, const UnitController& unit, const NodeSnapshot& before,
                               const NodeSnapshot& after) {
    Tell([&](MatchObserver& o) { o.OnNodeHit(node, unit, before, after); });
}

void MatchObservers::OnShieldGrow(const NodeController& node) {
    Tell([&](MatchObserver& o) { o.OnShieldGrow(node); });
}

void MatchObservers::OnPlan(const RandomTargetAi& ai, bool acted) {
    Tell([&](MatchObserver& o) { o.OnPlan(ai, acted); });
}

} // namespace tarvelle
