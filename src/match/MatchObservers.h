// Hands every watched moment of a match to several observers: the match summary the game keeps
// and the one a simulation or a test sets. Observers are told in the order they were added.
#pragma once

#include "match/MatchObserver.h"

#include <array>
#include <cstddef>

namespace tarvelle {

class MatchObservers final : public MatchObserver {
public:
    static constexpr std::size_t MaxObservers = 4;

    // The one observer a simulation or a test sets; null removes it.
    void SetPrimary(MatchObserver* observer) { _primary = observer; }
    [[nodiscard]] MatchObserver* Primary() const { return _primary; }
    // A further observer; adding more than MaxObservers is a programming error and throws.
    void Add(MatchObserver& observer);
    void Remove(MatchObserver& observer);
    [[nodiscard]] bool Empty() const { return _primary == nullptr && _count == 0; }

    void OnProduce(const NodeController& node) override;
    void OnSend(const NodeController& node, const UnitController& unit, std::int32_t unitsBefore) override;
    void OnUnitContact(const UnitController& a, const UnitController& b) override;
    void OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) override;
    void OnNodeHit(const NodeController& node, const UnitController& unit, const NodeSnapshot& before,
                   const NodeSnapshot& after) override;
    void OnShieldGrow(const NodeController& node) override;
    void OnPlan(const RandomTargetAi& ai, bool acted) override;

private:
    template <typename Call> void Tell(Call&& call) {
        for (std::size_t i = 0; i < _count; ++i) {
            call(*_extra[i]);
        }
        if (_primary != nullptr) {
            call(*_primary);
        }
    }

    MatchObserver* _primary = nullptr;
    std::array<MatchObserver*, MaxObservers> _extra{};
    std::size_t _count = 0;
};

} // namespace tarvelle
