// Keeps the story of the match in play for the panels at its end and for reports: how long it
// ran, the nodes the player took and lost, the units the player produced and lost, and every
// player's units and nodes sampled each game second into a fixed buffer (nothing is allocated
// while a match runs). A restart or a new level starts a new story.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/MatchHistory.h"
#include "match/MatchObserver.h"

#include <cstdint>

namespace tarvelle {

class LevelController;

// The human player's counts over one match.
struct MatchTally {
    std::int32_t NodesTaken = 0;
    std::int32_t NodesLost = 0;
    // Produced by the player's nodes; the units a level starts with are not counted.
    std::int32_t UnitsProduced = 0;
    // Strength that ceased to be the player's: taken in fights between units, knocked out of
    // the player's nodes, and spent on breaking into other nodes. Units that reinforce one of
    // the player's nodes, or stay in a node they took, are not lost.
    std::int32_t UnitsLost = 0;
};

class MatchSummary final : public engine::Component, public MatchObserver {
public:
    // ----- set when the scene is built
    LevelController* _levelController = nullptr;

    [[nodiscard]] const MatchHistory& History() const { return _history; }
    [[nodiscard]] const MatchTally& Tally() const { return _tally; }
    // Time while the match ran, pauses left out: real seconds, and game seconds.
    [[nodiscard]] double RealSeconds() const { return _realSeconds; }
    [[nodiscard]] double GameSeconds() const { return _gameSeconds; }
    // Whether a match has started since the last level set-up, and whether it has ended.
    [[nodiscard]] bool Running() const { return _running; }
    [[nodiscard]] bool Finished() const { return _history.Closed(); }
    // Counts the matches summed up, so a view can tell that the story it shows is an old one.
    [[nodiscard]] std::uint32_t MatchNumber() const { return _matchNumber; }

    void OnProduce(const NodeController& node) override;
    void OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) override;
    void OnNodeHit(const NodeController& node, const UnitController& unit, const NodeSnapshot& before,
                   const NodeSnapshot& after) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReactOnGameStateChange();
    void Reset();
    // While the match runs, and through the rest of the frame that ends it: the hit that ends a
    // match is reported after the end itself.
    [[nodiscard]] bool Counting() const;
    [[nodiscard]] MatchSample TakeSample() const;

    MatchHistory _history;
    MatchTally _tally;
    double _realSeconds = 0.0;
    double _gameSeconds = 0.0;
    bool _running = false;
    bool _observing = false;
    int _endFrame = -1;
    std::uint32_t _matchNumber = 0;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
