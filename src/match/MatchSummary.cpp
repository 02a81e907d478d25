/*
 * Builds the record of one match from game state changes, observer calls and frame updates.
 * Started opens the record with a first sample, Update adds time and takes samples as they fall
 * due, the observer calls feed the human player's tally, and Ended closes the history. The
 * finished record stays readable until Init resets it, because Started does not reopen a closed
 * history. Awake makes the connections to the level controller and OnDestroy undoes them.
 */
#include "match/MatchSummary.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"

#include <algorithm>

namespace tarvelle {

namespace {

bool IsHuman(const PlayerController* player) {
    return player != nullptr && player->ID == 0;
}

// The slot of a player in a sample; none for neutral and unknown players.
int SlotOf(const PlayerController* player) {
    if (player == nullptr || player->ID < 0 || player->ID >= static_cast<int>(MatchSample::PlayerCount)) {
        return -1;
    }
    return player->ID;
}

} // namespace

void MatchSummary::Awake() {
    // Subscribed as it wakes, after the match controller: a simulation starts the match before
    // the first frame.
    if (_levelController == nullptr) {
        return;
    }
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    _levelController->AddObserver(*this);
    _observing = true;
}

void MatchSummary::OnDestroy() {
    _gameStateConnection.Disconnect();
    if (_observing && _levelController != nullptr) {
        _levelController->RemoveObserver(*this);
        _observing = false;
    }
}

bool MatchSummary::Counting() const {
    return _running || (_history.Closed() && _endFrame == GetEngine().GetTime().FrameCount());
}

// Leaves _matchNumber alone, so the number keeps rising from match to match.
void MatchSummary::Reset() {
    _history.Clear();
    _tally = {};
    _realSeconds = 0.0;
    _gameSeconds = 0.0;
}

void MatchSummary::ReactOnGameStateChange() {
    switch (_levelController->GetGameState()) {
    case GameState::Init:
        _running = false;
        _endFrame = -1;
        Reset();
        break;
    case GameState::Started:
        // A match resumed from a pause is still marked as running, so its record carries on and is
        // not started afresh.
        if (!_running && !_history.Closed()) {
            Reset();
            _running = true;
            ++_matchNumber;
            _history.Add(TakeSample());
        }
        break;
    case GameState::Ended:
        if (_running) {
            MatchSample last = TakeSample();
            _history.Close(last);
            _running = false;
            // Lets Counting accept the observer calls that still arrive in this frame, although
            // _running is already false.
            _endFrame = GetEngine().GetTime().FrameCount();
        }
        break;
    case GameState::Paused:
    case GameState::AdPause:
        break;
    }
}

void MatchSummary::Update() {
    if (!_running || _levelController->GetGameState() != GameState::Started) {
        return;
    }
    const engine::Time& time = GetEngine().GetTime();
    _realSeconds += static_cast<double>(time.UnscaledDeltaTime());
    _gameSeconds += static_cast<double>(time.DeltaTime());
    // At most one sample is taken per frame, even when a long frame passes several due moments.
    if (_history.Due(_gameSeconds)) {
        _history.Add(TakeSample());
    }
}

MatchSample MatchSummary::TakeSample() const {
    MatchSample sample;
    sample.Seconds = static_cast<float>(_gameSeconds);
    for (const NodeController* node : _levelController->Graph().Nodes) {
        const int slot = SlotOf(node->Player());
        if (slot >= 0) {
            const auto i = static_cast<std::size_t>(slot);
            sample.Units[i] += node->UnitsCount();
            ++sample.Nodes[i];
        }
    }
    if (const SceneObjectPool* pool = _levelController->_unitsPool) {
        for (const engine::SceneObject* object : pool->Objects()) {
            // Inactive objects in the pool are not units on the way and must not add to a player's
            // strength.
            if (!object->ActiveInHierarchy()) {
                continue;
            }
            const auto* unit = object->GetComponent<UnitController>();
            const int slot = unit != nullptr ? SlotOf(unit->Player()) : -1;
            // A slot of 0 or more also proves that unit is not null, so the order of this test
            // matters.
            if (slot >= 0 && unit->Hp() > 0) {
                sample.Units[static_cast<std::size_t>(slot)] += unit->Hp();
            }
        }
    }
    return sample;
}

void MatchSummary::OnProduce(const NodeController& node) {
    if (Counting() && IsHuman(node.Player())) {
        ++_tally.UnitsProduced;
    }
}

void MatchSummary::OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) {
    if (Counting() && IsHuman(unit.Player())) {
        // Damage beyond the unit's remaining strength is not a loss: 5 damage to a unit with 3
        // left counts 3. The inner max keeps the upper bound from falling below 0, which
        // std::clamp does not allow.
        _tally.UnitsLost += std::clamp(damage, 0, std::max(hpBefore, 0));
    }
}

void MatchSummary::OnNodeHit(const NodeController& /*node*/, const UnitController& unit, const NodeSnapshot& before,
                             const NodeSnapshot& after) {
    if (!Counting()) {
        return;
    }
    const bool humanUnit = IsHuman(unit.Player());
    const bool humanBefore = IsHuman(before.Owner);
    const bool humanAfter = IsHuman(after.Owner);
    // A unit of 10 that takes a node and leaves 4 in it costs 6; if the node holds, it costs all
    // 10. A human unit reaching a human node matches neither branch and costs nothing.
    if (humanUnit && !humanBefore) {
        // Spent on the node, but for what stays in it once taken.
        _tally.UnitsLost += unit.Hp() - (humanAfter ? after.Units : 0);
    } else if (!humanUnit && humanBefore) {
        // A node that drops from 8 units to 5 and stays the human's costs 3; if it changes hands,
        // all 8 are lost.
        _tally.UnitsLost += before.Units - (humanAfter ? after.Units : 0);
    }
    if (humanAfter && !humanBefore) {
        ++_tally.NodesTaken;
    } else if (humanBefore && !humanAfter) {
        ++_tally.NodesLost;
    }
}

} // namespace tarvelle
