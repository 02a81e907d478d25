// Matches with the computer players switched on, and a log of their plannings.
#pragma once

#include "ai/AIDifficultyManager.h"
#include "ai/RandomTargetAi.h"
#include "match/MatchFixture.h"
#include "match/MatchObserver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvelle::testing {

// Opens the first of the levels with every computer player on; the others can be played later.
inline std::unique_ptr<MatchFixture> OpenAiMatch(const std::vector<LevelData>& levels, float gameSpeed = 1.5f,
                                                 std::vector<std::pair<std::string, int>> intSettings = {}) {
    auto match = std::make_unique<MatchFixture>();
    std::int32_t highest = 1;
    for (const LevelData& level : levels) {
        match->AddLevel(level);
        highest = std::max(highest, level.Id);
    }
    MatchFixture::Options options;
    options.openLevel = levels.front().Id;
    options.unlocked = highest;
    options.gameSpeed = gameSpeed;
    options.computerPlayers = true;
    options.intSettings = std::move(intSettings);
    match->Start(options);
    return match;
}

inline LevelData WithDifficulty(LevelData level, AIDifficulty difficulty) {
    level.AiDifficulty = difficulty;
    return level;
}

inline RandomTargetAi& Ai(const MatchFixture& match, std::int32_t playerId) {
    return *match.Player(playerId).Object().GetComponent<RandomTargetAi>();
}

inline AIDifficultyManager& DifficultyManager(const MatchFixture& match) {
    return *match.Controller()._aiManager;
}

// Every node stays as it is: no production, so nothing is sent and no owner changes.
inline void BlockAllSpawns(const MatchFixture& match) {
    for (NodeController* node : match.Controller().Graph().Nodes) {
        node->BlockSpawn();
    }
}

// The node changes owner the way a conquering unit makes it: previous owner, owner, announcement.
inline void TakeOver(const MatchFixture& match, std::int32_t nodeId, PlayerController* newOwner) {
    NodeController& node = match.Node(nodeId);
    node.SetPreviousOwner(node.Player());
    node.SetPlayer(newOwner);
    node.OnOwnerChange.Invoke(node);
}

struct Planning {
    double t = 0.0;
    std::int32_t player = 0;
    bool acted = false;
    AIDifficulty difficulty = AIDifficulty::Primitive;
};

class PlanLog final : public MatchObserver {
public:
    explicit PlanLog(MatchFixture& match) : _match(match) { match.Controller().SetObserver(this); }
    ~PlanLog() override {
        if (_match.engine && LevelController::Instance() != nullptr) {
            _match.Controller().SetObserver(nullptr);
        }
    }
    PlanLog(const PlanLog&) = delete;
    PlanLog& operator=(const PlanLog&) = delete;

    void OnPlan(const RandomTargetAi& ai, bool acted) override {
        plans.push_back(
            {_match.engine->GetTime().GameTime(), ai.ControlledPlayer()->ID, acted, ai.Difficulty});
    }
    [[nodiscard]] std::vector<Planning> Of(std::int32_t player) const {
        std::vector<Planning> out;
        for (const Planning& p : plans) {
            if (p.player == player) {
                out.push_back(p);
            }
        }
        return out;
    }

    std::vector<Planning> plans;

private:
    MatchFixture& _match;
};

} // namespace tarvelle::testing
