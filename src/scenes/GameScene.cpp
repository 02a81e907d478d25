#include "scenes/GameScene.h"

#include "ai/AIDifficultyManager.h"
#include "ai/RandomTargetAi.h"
#include "analytics/AnalyticsService.h"
#include "analytics/JsonLinesAnalyticsSink.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UiSystem.h"
#include "input/InputController.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelGeneratorParams.h"
#include "match/LevelController.h"
#include "match/NodeCollider.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "match/UnitSpawner.h"
#include "menus/BonusNodeTutorialPanel.h"
#include "menus/ColorSelector.h"
#include "menus/Tutorial1Controller.h"
#include "menus/Tutorial2Controller.h"
#include "menus/Tutorial3Controller.h"
#include "presentation/CameraController.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeConquerAnimDestruct.h"
#include "presentation/NodeVisualizer.h"
#include "profile/GameManager.h"
#include "scenes/ColorTable.h"
#include "scenes/ConquerAnimTimer.h"
#include "scenes/GameMenuPanels.h"
#include "scenes/GameServicePanels.h"
#include "scenes/GameServiceScreens.h"
#include "scenes/OpeningLevel.h"
#include "scenes/SceneSounds.h"
#include "scenes/SkipAndRatePanels.h"
#include "services/GpgsAuthenticator.h"
#include "services/GpgsPanelIos.h"
#include "services/PlayGamesScript.h"
#include "services/local/LocalGameService.h"

#include <string>

namespace tarvelle {

namespace {

using engine::Engine;
using engine::SceneObject;

constexpr int UnitsLayer = GameSceneShapes::UnitsLayer;
constexpr int NodesLayer = GameSceneShapes::NodesLayer;
constexpr int FirstPlayerLayer = 10;
constexpr int PlayerCount = 6;

constexpr float NodeRadius = GameSceneShapes::NodeRadius;
constexpr float UnitRadius = GameSceneShapes::UnitRadius;
constexpr float ContactCellSize = GameSceneShapes::ContactCellSize;

void NameLayers(Engine& engine) {
    engine.SetLayerName(UnitsLayer, "Units");
    engine.SetLayerName(NodesLayer, "Nodes");
    for (int i = 0; i < PlayerCount; ++i) {
        engine.SetLayerName(FirstPlayerLayer + i, "Player " + std::to_string(i));
    }
    engine::Physics2D& physics = engine.GetPhysics();
    physics.SetLayerCollision(NodesLayer, NodesLayer, false);
    physics.SetCellSize(ContactCellSize);
}

SceneObject& MakeUnit(Engine& engine) {
    SceneObject& unit = engine.CreateObject("Unit");
    unit.SetLayer(UnitsLayer);
    unit.AddComponent<engine::CircleCollider2D>().radius = UnitRadius;
    unit.AddComponent<UnitController>();
    SceneObject& sprite = engine.CreateObject("Drop", &unit);
    sprite.AddComponent<engine::SpriteRenderer>().sortingOrder = 5;
    return unit;
}

SceneObject& MakeUnitDeadParticle(Engine& engine) {
    SceneObject& effect = engine.CreateObject("Unit Dead Particle");
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.duration = 0.35f;
    particles.looping = false;
    particles.startLifetime = 0.35f;
    particles.startSpeed = 1.2f;
    particles.startSize = 0.12f;
    particles.rateOverTime = 0.0f;
    particles.bursts.push_back(engine::ParticleBurst{});
    particles.bursts.back().count = 8;
    particles.maxParticles = 16;
    particles.simulationSpace = engine::ParticleSimulationSpace::World;
    // The finished effect switches its object off, which hands it back to the pool.
    particles.stopAction = engine::ParticleStopAction::Disable;
    particles.sortingOrder = 6;
    return effect;
}

SceneObject& MakeConquerAnim(Engine& engine) {
    SceneObject& pooled = engine.CreateObject("Node Conquer Anim");
    SceneObject& ring = engine.CreateObject("Ring", &pooled);
    ring.AddComponent<engine::SpriteRenderer>().sortingOrder = 4;
    ring.AddComponent<NodeConquerAnimDestruct>();
    ring.AddComponent<ConquerAnimTimer>();
    return pooled;
}

SceneObject& MakeNode(Engine& engine) {
    SceneObject& node = engine.CreateObject("Node");
    node.SetLayer(NodesLayer);
    node.AddComponent<engine::CircleCollider2D>().radius = NodeRadius;
    node.AddComponent<NodeVisualizer>();
    node.AddComponent<UnitSpawner>();
    auto& audio = node.AddComponent<engine::AudioSource>();
    audio.playOnAwake = false;
    auto& collider = node.AddComponent<NodeCollider>();
    collider._nodeTarvelleAudioSource = &audio;
    collider._conquer = SceneSounds::Get().Conquer;
    collider._lost = SceneSounds::Get().Lost;
    node.AddComponent<NodeController>();
    node.AddComponent<engine::SpriteRenderer>().sortingOrder = 2;
    return node;
}

SceneObject& MakeDisabledNode(Engine& engine) {
    SceneObject& node = engine.CreateObject("Disabled Node");
    node.AddComponent<engine::SpriteRenderer>().sortingOrder = 1;
    return node;
}

SceneObject& MakeEdge(Engine& engine) {
    SceneObject& edge = engine.CreateObject("Edge");
    auto& line = edge.AddComponent<engine::LineRenderer>();
    line.startWidth = 0.08f;
    line.endWidth = 0.08f;
    edge.AddComponent<EdgeController>();
    return edge;
}

template <typename Tutorial> Engine::Template TutorialTemplate(const char* name) {
    return [name](Engine& engine) -> SceneObject& {
        SceneObject& tutorial = engine.CreateObject(name);
        tutorial.AddComponent<Tutorial>();
        return tutorial;
    };
}

SceneObjectPool& MakePool(Engine& engine, const char* name, Engine::Template objectTemplate, int size) {
    SceneObject& object = engine.CreateObject(name);
    auto& pool = object.AddComponent<SceneObjectPool>();
    pool._template = std::move(objectTemplate);
    pool._poolSize = size;
    return pool;
}

std::shared_ptr<engine::AudioMixer> MakeMixer() {
    auto mixer = std::make_shared<engine::AudioMixer>();
    mixer->ExposeParameter("MasterVolume");
    mixer->ExposeParameter("BackgroundVolume");
    mixer->AddGroup("Master", {}, "MasterVolume");
    mixer->AddGroup("Background", "Master", "BackgroundVolume");
    mixer->AddGroup("Effects", "Master");
    return mixer;
}

GameManager& BuildSurvivors(Engine& engine, const std::shared_ptr<engine::AudioMixer>& mixer) {
    SceneObject& services = engine.CreateObject("Game Services");
    // The service first: the authenticator configures it once before its first frame.
    BuildGameServiceScreens(engine, services.AddComponent<LocalGameService>());
    services.AddComponent<GpgsAuthenticator>();
    auto& playGames = services.AddComponent<PlayGamesScript>();
    services.AddComponent<GpgsPanelIos>();

    SceneObject& managerObject = engine.CreateObject("Game Manager");
    auto& manager = managerObject.AddComponent<GameManager>();
    manager._playGames = &playGames;
    manager.audioMixer = mixer;
    auto& analytics = managerObject.AddComponent<AnalyticsService>();
    if (!engine.DataFolder().empty()) {
        analytics.Sink =
            std::make_unique<JsonLinesAnalyticsSink>(engine.DataFolder() / JsonLinesAnalyticsSink::FileName,
                                                     [&engine] { return engine.GetTime().WallNow(); });
    }
    BuildAdService(engine);
    return manager;
}

} // namespace

void BuildGameScene(Engine& engine, const GameSceneOptions& options) {
    const Engine::Assembly assembly(engine);
    NameLayers(engine);
    // A manager kept from an earlier scene goes on with this scene; the one made below removes
    // itself when it wakes. The mixer is the app's, so the kept manager's volumes stay in force.
    GameManager* const survivor = GameManager::Instance();
    const auto mixer = survivor != nullptr && survivor->audioMixer ? survivor->audioMixer : MakeMixer();
    // Components wake in the order they are added once the scene is built: the survivors first,
    // so the profile is loaded before the match controller reads the selected level.
    GameManager& manager = BuildSurvivors(engine, mixer);
    if (options.openLevel) {
        engine.CreateObject("Opening Level").AddComponent<OpeningLevel>().Level = *options.openLevel;
    }

    SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = std::string(engine::Camera::MainCameraTag);
    cameraObject.SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 10.0f;
    auto& cameraController = cameraObject.AddComponent<CameraController>();

    // Before the players: it starts first, so on a level change it has moved its restart counts to
    // the new level before the opponents initialise for it.
    SceneObject& aiObject = engine.CreateObject("AI Difficulty");
    auto& aiManager = aiObject.AddComponent<AIDifficultyManager>();

    std::vector<PlayerController*> players;
    for (int id = 0; id < PlayerCount; ++id) {
        SceneObject& object = engine.CreateObject("Player " + std::to_string(id));
        object.SetLayer(FirstPlayerLayer + id);
        auto& player = object.AddComponent<PlayerController>();
        player.ID = id;
        if (id > 0) {
            auto& ai = object.AddComponent<RandomTargetAi>();
            ai._aiManager = &aiManager;
            ai.SetEnabled(options.computerPlayers);
        }
        players.push_back(&player);
    }

    SceneObjectPool& unitsPool = MakePool(engine, "Units Pool", MakeUnit, 200);
    SceneObjectPool& particlePool = MakePool(engine, "Unit Dead Particle Pool", MakeUnitDeadParticle, 40);
    SceneObjectPool& conquerPool = MakePool(engine, "Node Conquer Anim Pool", MakeConquerAnim, 6);

    SceneObject& level = engine.CreateObject("Level");
    SceneObject& nodes = engine.CreateObject("Nodes", &level);
    SceneObject& edges = engine.CreateObject("Edges", &level);
    SceneObject& builderObject = engine.CreateObject("Level Builder");
    auto& params = builderObject.AddComponent<LevelGeneratorParams>();
    auto& builder = builderObject.AddComponent<LevelBuilder>();
    builder._nodeTemplate = MakeNode;
    builder._disabledNodeTemplate = MakeDisabledNode;
    builder._edgeTemplate = MakeEdge;
    builder._nodessContainer = &nodes;
    builder._edgesContainer = &edges;
    builder._levelParams = &params;

    SceneObject& menus = engine.CreateObject("Menus");
    auto& colorSelector = menus.AddComponent<ColorSelector>();
    colorSelector.PlayerColors = MakePlayerColors();
    auto& bonusPanel = menus.AddComponent<BonusNodeTutorialPanel>();
    SceneObject& inputObject = engine.CreateObject("Input");
    auto& input = inputObject.AddComponent<InputController>();

    SceneObject& controllerObject = engine.CreateObject("Level Controller");
    auto& audio = controllerObject.AddComponent<engine::AudioSource>();
    audio.playOnAwake = false;
    audio.outputMixer = mixer;
    audio.outputGroup = "Effects";
    auto& controller = controllerObject.AddComponent<LevelController>();
    controller._unitsPool = &unitsPool;
    controller._unitDeadParticlePool = &particlePool;
    controller._nodeConquerAnimPool = &conquerPool;
    controller._players = players;
    controller._cameraController = &cameraController;
    controller._levelBuilder = &builder;
    controller._tutorialTemplates = {TutorialTemplate<Tutorial1Controller>("Tutorial 1"),
                                     TutorialTemplate<Tutorial2Controller>("Tutorial 2"),
                                     TutorialTemplate<Tutorial3Controller>("Tutorial 3")};
    controller._inputController = &input;
    controller._audioSource = &audio;
    controller._victory = SceneSounds::Get().Victory;
    controller._fail = SceneSounds::Get().Fail;
    controller._colorSelector = &colorSelector;
    controller._aiManager = &aiManager;
    controller._bonusNodeTutorialPanel = &bonusPanel;

    builder._levelController = &controller;
    colorSelector._levelController = &controller;

    engine.CreateObject("UI System").AddComponent<engine::UiSystem>();
    BuildGameMenu(engine, controller, aiManager, mixer);
    if (options.showFps) {
        BuildFpsCounter(engine);
    }
    BuildGameServicePanels(engine);
    manager._levelController = &controller;
    if (survivor != nullptr) {
        survivor->_levelController = &controller;
    }
}

int RegisterGameScene(Engine& engine, GameSceneOptions options) {
    engine.RegisterScene(GameSceneName, [options](Engine& e) { BuildGameScene(e, options); });
    return engine.SceneCount() - 1;
}

} // namespace tarvelle
