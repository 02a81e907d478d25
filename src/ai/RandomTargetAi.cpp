/*
 * Plays one player of the match by giving targets to its nodes at intervals. Start or Reset leads
 * once to StartUp, which subscribes to the match's events; Initialize then gathers the player's
 * nodes, maps their distance from the front and makes the first plan. Update counts time towards
 * the next Plan, which either calls Act or skips. Ownership changes keep the node list and the
 * distance map current and make the next plan act. Act sends front nodes against foreign
 * neighbours and the others towards the front.
 */
#include "ai/RandomTargetAi.h"

#include "ai/AIDifficultyManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/MatchObserver.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tarvelle {

namespace {

// Plan subtracts a random draw from minActionDelay to get the wait. maxActionSkip counts whole
// plans passed over, while actionSkipProbability is rolled for single nodes within a plan that
// acts.
struct DifficultyTuning {
    float minActionDelay;
    int maxActionSkip;
    float actionSkipProbability;
};

// Indexed by AIDifficulty.
constexpr std::array<DifficultyTuning, 5> Tunings{{
    {15.0f, 6, 0.3f},
    {11.0f, 4, 0.2f},
    {10.0f, 2, 0.15f},
    {5.0f, 2, 0.0f},
    {2.5f, 1, 0.0f},
}};

} // namespace

void RandomTargetAi::SetAIDifficulty(AIDifficulty difficulty) {
    const auto index = static_cast<std::int32_t>(difficulty);
    // An index outside the table leaves the current tuning in force, though Difficulty still takes
    // the new value.
    if (index >= 0 && static_cast<std::size_t>(index) < Tunings.size()) {
        const DifficultyTuning& tuning = Tunings[static_cast<std::size_t>(index)];
        _minActionDelay = tuning.minActionDelay;
        _maxActionSkip = tuning.maxActionSkip;
        _actionSkipProbability = tuning.actionSkipProbability;
    }
    Difficulty = difficulty;
}

RandomTargetAi::PlanState RandomTargetAi::GetPlanState() const {
    return {static_cast<std::int32_t>(Difficulty), _nextActionDelay, _nextActionCurrent, _actionSkippedCounter,
            _actionTrigerred, _firstMove, Blocked, Disabled};
}

// The tuning is not in the state but looked up again from the difficulty. The node list and the
// distance map are left as they are.
void RandomTargetAi::SetPlanState(const PlanState& state) {
    SetAIDifficulty(static_cast<AIDifficulty>(state.difficulty));
    _nextActionDelay = state.nextActionDelay;
    _nextActionCurrent = state.nextActionCurrent;
    _actionSkippedCounter = state.actionSkippedCounter;
    _actionTrigerred = state.actionTriggered;
    _firstMove = state.firstMove;
    Blocked = state.blocked;
    Disabled = state.disabled;
}

void RandomTargetAi::Start() {
    // Reset can come before Start and do the set-up itself; the flag keeps it from running twice.
    if (!_initialized) {
        StartUp();
    }
}

void RandomTargetAi::Reset() {
    // The match resets every opponent it finds; one switched off stays out of the match.
    if (!Enabled()) {
        return;
    }
    if (_initialized) {
        Initialize();
    } else {
        StartUp();
    }
}

void RandomTargetAi::StartUp() {
    _nodeDistanceFromEnemy.clear();
    _levelController = LevelController::Instance();
    if (_levelController == nullptr) {
        throw std::logic_error("A computer opponent needs the match controller; build it in the same scene.");
    }
    _allNodes = &_levelController->Graph().Nodes;
    _nodeOwnerConnection =
        _levelController->OnNodeOwneChange.Connect([this](NodeController& node) { OnNodeOwnerChange(node); });
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    _controlledPlayer = Object().GetComponent<PlayerController>();
    // Initialize compares owners by pointer, so with a null player here it would take every
    // neutral node for its own.
    if (_controlledPlayer == nullptr) {
        throw std::logic_error(
            "A computer opponent plays the PlayerController of its own object; add one to '" + Object().name +
            "'.");
    }
    Initialize();
    _initialized = true;
}

void RandomTargetAi::OnLevelChange() {
    if (!Enabled()) {
        return;
    }
    _allNodes = &_levelController->Graph().Nodes;
    Initialize();
}

void RandomTargetAi::Initialize() {
    Blocked = false;
    _firstMove = true;
    Disabled = false;
    _actionTrigerred = true;
    // Comes before the delay is computed, because a new difficulty can change _minActionDelay.
    if (_aiManager != nullptr) {
        _aiManager->SetAiDifficulty(*this);
    }
    // Plan draws the delay anew unless it returns early. Dropping this draw would still shift the
    // engine's random sequence for whatever draws next.
    _nextActionDelay = _minActionDelay - GetEngine().GetRandom().Value();
    _nextActionCurrent = 0.0f;
    _myNodes.clear();
    for (NodeController* node : *_allNodes) {
        if (node->Player() == _controlledPlayer) {
            _myNodes.push_back(node);
        }
    }
    RebuildDistanceMap();
    Plan();
}

void RandomTargetAi::Update() {
    if (Blocked || Disabled || _levelController->IsGamPaused()) {
        return;
    }
    _nextActionCurrent += GetEngine().GetTime().DeltaTime();
    if (_nextActionCurrent > _nextActionDelay) {
        Plan();
    }
}

// Acts when an ownership change or Initialize asked for it, or when enough plans were skipped.
// With _maxActionSkip at 2, the two plans after an action raise the counter to 1 and 2, and the
// third acts. The observer hears of skipped plans too.
void RandomTargetAi::Plan() {
    if (Blocked || Disabled || !Enabled()) {
        return;
    }
    _nextActionDelay = _minActionDelay - GetEngine().GetRandom().Value();
    _nextActionCurrent = 0.0f;
    const bool acts = _actionTrigerred || _actionSkippedCounter >= _maxActionSkip;
    if (acts) {
        Act();
        _actionTrigerred = false;
        _actionSkippedCounter = 0;
    } else {
        ++_actionSkippedCounter;
    }
    if (MatchObserver* observer = _levelController->Observer()) {
        observer->OnPlan(*this, acts);
    }
}

void RandomTargetAi::Act() {
    engine::Random& random = GetEngine().GetRandom();
    // Indexed: a target change runs subscribers, and the list must not be walked by iterators then.
    for (std::size_t i = 0; i < _myNodes.size(); ++i) {
        NodeController& node = *_myNodes[i];
        // On the first move no node is skipped, and the short circuit also spares the random draw.
        if (!_firstMove && random.Value() < _actionSkipProbability) {
            continue;
        }
        CollectEnemyNeighbours(node, enemyNeighbours);
        if (!enemyNeighbours.empty()) {
            if (_firstMove) {
                const auto isNeutral = [](const NodeController* n) { return n->Player() == nullptr; };
                const auto neutral = std::count_if(enemyNeighbours.begin(), enemyNeighbours.end(), isNeutral);
                if (neutral > 0) {
                    // The drawn index counts neutral neighbours only.
                    auto pick = random.Range(0, static_cast<int>(neutral));
                    // With an enemy, neutral A and neutral B in the list and a draw of 1, the
                    // enemy leaves pick alone, A lowers it to 0 and B is chosen.
                    for (NodeController* neighbour : enemyNeighbours) {
                        if (isNeutral(neighbour) && pick-- == 0) {
                            GiveTarget(node, neighbour);
                            break;
                        }
                    }
                    // Ends the first move for the nodes after this one as well: they may be
                    // skipped and may draw any foreign neighbour. If no node has a neutral
                    // neighbour, the flag stays set for the next action.
                    _firstMove = false;
                    continue;
                }
            }
            GiveTarget(node, enemyNeighbours[static_cast<std::size_t>(
                                 random.Range(0, static_cast<int>(enemyNeighbours.size())))]);
        } else if (!_nodeDistanceFromEnemy.empty()) {
            // Not at the front, so the units are passed on. A node with no mapped neighbour gets
            // null, which clears its target; with an empty map, targets stay untouched.
            GiveTarget(node, NearestToFront(node));
        }
    }
}

// Neighbours at distances 2, 1 and 1 yield the first of the two at 1. Returns null when none is in
// the map.
NodeController* RandomTargetAi::NearestToFront(const NodeController& node) const {
    NodeController* best = nullptr;
    int bestDistance = 0;
    for (NodeController* neighbour : node.Neighbours()) {
        const auto found = _nodeDistanceFromEnemy.find(neighbour->Id());
        // Strictly smaller only: on equal distances the earlier neighbour stays.
        if (found != _nodeDistanceFromEnemy.end() && (best == nullptr || found->second < bestDistance)) {
            best = neighbour;
            bestDistance = found->second;
        }
    }
    return best;
}

// Checks the owner at the moment of the order, so a node that has left the player since it was
// listed is not touched.
void RandomTargetAi::GiveTarget(NodeController& node, NodeController* target) const {
    if (!OwnedByControlledPlayer(node)) {
        return;
    }
    if (target != nullptr) {
        node.SetTarget(target);
    } else {
        node.ClearTarget();
    }
}

bool RandomTargetAi::OwnedByControlledPlayer(const NodeController& node) const {
    return node.Player() != nullptr && node.Player()->ID == _controlledPlayer->ID;
}

std::vector<NodeController*> RandomTargetAi::FindEnemyNodesNeighbours(const NodeController& node) const {
    std::vector<NodeController*> foreign;
    CollectEnemyNeighbours(node, foreign);
    return foreign;
}

// Foreign means any other owner, and neutral nodes count. The output is cleared first, so a caller
// can reuse one vector.
void RandomTargetAi::CollectEnemyNeighbours(const NodeController& node, std::vector<NodeController*>& out) {
    out.clear();
    for (NodeController* neighbour : node.Neighbours()) {
        if (neighbour->Player() != node.Player()) {
            out.push_back(neighbour);
        }
    }
}

bool RandomTargetAi::HasEnemyNeighbour(const NodeController& node) {
    const std::vector<NodeController*>& neighbours = node.Neighbours();
    return std::any_of(neighbours.begin(), neighbours.end(),
                       [&node](const NodeController* n) { return n->Player() != node.Player(); });
}

// Front nodes get 0, the others one more than a settled neighbour. For a chain A-B-C with only C
// at the front, listed in that order, the passes settle C at 0, then B at 1, then A at 2.
void RandomTargetAi::RebuildDistanceMap() {
    _nodeDistanceFromEnemy.clear();
    // One pass settles at least the nodes next to those settled before, so as many passes as
    // there are own nodes reach every node connected to a front through own nodes.
    for (std::size_t pass = 0; pass < _myNodes.size(); ++pass) {
        for (const NodeController* node : _myNodes) {
            if (_nodeDistanceFromEnemy.count(node->Id()) != 0) {
                continue;
            }
            if (HasEnemyNeighbour(*node)) {
                _nodeDistanceFromEnemy.emplace(node->Id(), 0);
                continue;
            }
            const NodeController* last = nullptr;
            for (const NodeController* neighbour : node->Neighbours()) {
                if (OwnedByControlledPlayer(*neighbour) &&
                    _nodeDistanceFromEnemy.count(neighbour->Id()) != 0) {
                    last = neighbour;
                }
            }
            // Uses the last settled neighbour, not the nearest, so the distance need not be the
            // shortest. Still, each node off the front has a neighbour one step lower, so
            // following the smallest distance leads to the front without circling.
            if (last != nullptr) {
                _nodeDistanceFromEnemy.emplace(node->Id(), _nodeDistanceFromEnemy.at(last->Id()) + 1);
            }
        }
    }
}

// Gives -1 for a node that is not the player's or has no route to a front through own nodes.
int RandomTargetAi::DistanceFromEnemy(std::int32_t nodeId) const {
    const auto found = _nodeDistanceFromEnemy.find(nodeId);
    return found != _nodeDistanceFromEnemy.end() ? found->second : -1;
}

// Changes between other owners are ignored, as they do not move this player's front. A gain or
// loss does not shorten the running delay; it only makes the next plan act.
void RandomTargetAi::OnNodeOwnerChange(NodeController& node) {
    if (node.PreviousOwner() == _controlledPlayer) {
        std::erase(_myNodes, &node);
        if (_myNodes.empty()) {
            // Without nodes, planning stops until a node is gained, which clears the flag below,
            // or Initialize runs again.
            Disabled = true;
            return;
        }
        _actionTrigerred = true;
        RebuildDistanceMap();
    } else if (node.Player() == _controlledPlayer) {
        _myNodes.push_back(&node);
        _actionTrigerred = true;
        Disabled = false;
        RebuildDistanceMap();
    }
}

} // namespace tarvelle
