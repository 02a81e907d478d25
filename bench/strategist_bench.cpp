// Cost of one plan of the strategist bot in the middle of a match on the last packaged level
// (six players, dual start, bonus nodes on), next to the cost of a whole frame of that match,
// and the heap allocations a plan makes once the match has settled.
#include "CountedAllocations.h"
#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"
#include "measure/StrategistBot.h"
#include "measure/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tarvelle;

constexpr std::int32_t Level = 50;
constexpr float Frame = 1.0f / 60.0f;
constexpr double SettleGameSeconds = 30.0;

class BotMatch {
public:
    BotMatch() : _data("tarvelle-bench") {
        GameSave profile;
        profile.UnlockedMaxLevel = Level;
        GameSaveFile(_data.Path()).Save(profile);
        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.seed = 3;
        config.validateEachFrame = false;
        _engine = std::make_unique<engine::Engine>(config);
        engine::Settings& settings = _engine->GetSettings();
        settings.SetInt(Constants::BonusNodeActivationPreffered, 1);
        settings.SetInt(Constants::GameModePreffered, 1);
        settings.SetInt(Constants::LevelUnlockedPref, 30);
        GameSceneOptions options;
        options.openLevel = Level;
        _engine->LoadSceneNow(RegisterGameScene(*_engine, options));
        _controller = LevelController::Instance();
        if (_controller == nullptr) {
            throw std::logic_error("The game scene made no match controller.");
        }
        _bot = &_controller->Players().at(0)->Object().AddComponent<sim::StrategistBot>();
        _controller->PlayLevel();
        while (_engine->GetTime().GameTime() < SettleGameSeconds &&
               _controller->GetGameState() == GameState::Started) {
            _engine->Step(Frame);
        }
        if (_controller->GetGameState() != GameState::Started) {
            throw std::logic_error("The match ended before it settled; pick another seed.");
        }
    }

    [[nodiscard]] std::size_t InFlight() const { return _controller->_unitsPool->ActiveCount(); }

    std::unique_ptr<engine::Engine> _engine;
    LevelController* _controller = nullptr;
    sim::StrategistBot* _bot = nullptr;

private:
    sim::TemporaryFolder _data;
};

BotMatch& Match() {
    static BotMatch match;
    return match;
}

void BM_StrategistPlan(benchmark::State& state) {
    BotMatch& match = Match();
    match._engine->MakeCurrent();
    match._bot->PlanNow(); // the orders of this position are given once
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        match._bot->PlanNow();
    }
    state.counters["allocations/plan"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["nodes"] = static_cast<double>(match._controller->Graph().Nodes.size());
    state.counters["units in flight"] = static_cast<double>(match.InFlight());
}
BENCHMARK(BM_StrategistPlan);

// A frame of the same match, bot included, for scale: the bot plans once in 18 such frames.
void BM_MatchFrame(benchmark::State& state) {
    BotMatch& match = Match();
    match._engine->MakeCurrent();
    for (auto _ : state) {
        match._engine->Step(Frame);
        if (match._controller->GetGameState() != GameState::Started) {
            state.SkipWithError("the match ended during the measurement");
            break;
        }
    }
}
BENCHMARK(BM_MatchFrame)->Iterations(600);

} // namespace
