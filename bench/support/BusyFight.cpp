/*
 * Sets up a large six-player match for measuring and keeps its load steady. The constructor
 * generates a level on a separate engine, writes it to the data folder as a level file beside a
 * profile, lets the game scene load it from there, and gives the nodes their orders before play
 * starts. TopUp then puts units straight onto links, using the controller the constructor found.
 */
#include "support/BusyFight.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/LevelJson.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"
#include "match/NodeController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"

#include <stdexcept>
#include <string>

namespace tarvelle::bench {

namespace {

// The file name, the unlocked level in the profile and the scene's openLevel must all carry this
// id.
constexpr std::int32_t BusyLevelId = 61;
constexpr std::int32_t NodeUnits = 1'000'000; // no node falls, so the fight goes on

// Generates on an engine of its own with a fixed seed, gone on return; the caller's engine lends
// only its screen.
LevelData BusyLevel(const engine::Screen& screen) {
    engine::EngineConfig config;
    config.seed = 11;
    config.screen = screen;
    engine::Engine engine(config);
    LevelGenerationScene scene(engine);
    LevelGeneratorParams& params = scene.Params();
    params.LevelSize = LevelSize::Big;
    params.LevelLayout = LevelLayout::Grid;
    params.PlayerCount = 6;
    params.AIDifficulty = AIDifficulty::Hard;
    LevelData level = LevelGenerator(engine).GenerateLevel(params);
    level.Id = BusyLevelId;
    return level;
}

} // namespace

BusyFight::BusyFight(engine::Engine& engine) : _engine(engine) {
    const LevelData level = BusyLevel(_engine.GetScreen());
    // BusyLevel ran another engine, so this one is made current before the scene is loaded on it.
    _engine.MakeCurrent();
    const auto& data = _engine.DataFolder();
    engine::files::WriteTextAtomic(data / "Levels" / ("level_" + std::to_string(BusyLevelId) + ".json"),
                                   LevelJson::Serialize(level));
    GameSave profile;
    profile.UnlockedMaxLevel = BusyLevelId;
    GameSaveFile(data).Save(profile);

    GameSceneOptions options;
    options.openLevel = BusyLevelId;
    _engine.LoadSceneNow(RegisterGameScene(_engine, options));
    _controller = LevelController::Instance();
    if (_controller == nullptr) {
        throw std::logic_error("The game scene made no match controller.");
    }
    for (NodeController* node : _controller->Graph().Nodes) {
        if (node->Player() != nullptr && !node->Neighbours().empty()) {
            node->SetUnitsCount(NodeUnits);
            node->SetTarget(node->Neighbours().front());
        }
    }
    _controller->PlayLevel();
}

void BusyFight::TopUp() {
    _engine.MakeCurrent();
    const std::vector<NodeController*>& nodes = _controller->Graph().Nodes;
    std::size_t flying = InFlight();
    // Draws that hit a neutral node or one without links count as attempts too, so the loop ends
    // after 12,000 draws even if no node can send.
    for (std::size_t attempt = 0; flying < UnitsInFlight && attempt < 4 * UnitsInFlight; ++attempt) {
        NodeController& source = *nodes[_random() % nodes.size()];
        if (source.Player() == nullptr || source.Neighbours().empty()) {
            continue;
        }
        NodeController& target = *source.Neighbours()[_random() % source.Neighbours().size()];
        UnitController& unit = _controller->CreateUnit(source);
        unit.Init(source.Player(), false);
        unit.SendUnit(source.Object(), target.Object(), 1);
        // Places the unit from 0.15 to just under 0.5 of the way: a draw of 500 gives 0.15 + 0.35
        // * 0.5 = 0.325.
        const float along = 0.15f + 0.35f * static_cast<float>(_random() % 1000) / 1000.0f;
        const engine::Vector3 from = source.Object().Position();
        unit.Object().SetPosition(from + (target.Object().Position() - from) * along);
        ++flying;
    }
}

// Walks the pool and counts active objects; TopUp calls this once, then keeps its own tally.
std::size_t BusyFight::InFlight() const {
    std::size_t flying = 0;
    for (const engine::SceneObject* unit : _controller->_unitsPool->Objects()) {
        flying += unit->ActiveSelf() ? 1 : 0;
    }
    return flying;
}

} // namespace tarvelle::bench
