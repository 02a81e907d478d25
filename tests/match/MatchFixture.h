// A headless game scene on a level record of the test's own, stepped frame by frame.
#pragma once

#include "engine/Engine.h"
#include "levels/LevelData.h"
#include "levels/LevelJson.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "profile/GameManager.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle::testing {

// One node of a fixture level: position, owner (level numbering: 0 neutral, 1 human, 2.. computer),
// start shields of a neutral node, links and bonus.
struct FixtureNode {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t player = 0;
    std::int32_t shields = 0;
    std::vector<std::int32_t> links;
    NodeBonusType bonus = NodeBonusType::None;
    bool disabled = false;
};

// Makes a level record with node ids 0..n-1 and symmetric links.
inline LevelData MakeLevel(std::int32_t id, const std::vector<FixtureNode>& nodes,
                           std::vector<AdditionalStartNode> extraStarts = {}) {
    LevelData level;
    level.Id = id;
    level.CameraPosition = {0.0f, 0.0f, -10.0f};
    level.CameraSize = 7.5f;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        NodeData node;
        node.Id = static_cast<std::int32_t>(i);
        node.Position = {nodes[i].x, nodes[i].y};
        node.Player = nodes[i].player;
        node.StartUnitsCount = nodes[i].shields;
        node.Bonus = nodes[i].bonus;
        node.Disabled = nodes[i].disabled;
        level.Nodes.push_back(node);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const std::int32_t other : nodes[i].links) {
            auto& a = level.Nodes[i].Neighbours;
            auto& b = level.Nodes[static_cast<std::size_t>(other)].Neighbours;
            if (std::find(a.begin(), a.end(), other) == a.end()) {
                a.push_back(other);
            }
            if (std::find(b.begin(), b.end(), static_cast<std::int32_t>(i)) == b.end()) {
                b.push_back(static_cast<std::int32_t>(i));
            }
        }
    }
    level.AdditionalStartNodes = std::move(extraStarts);
    return level;
}

// The game scene on fixture levels. Levels 1 to 50 given here replace the packaged ones; higher
// ones are stored as generated levels. The profile's highest unlocked level is `unlocked`.
class MatchFixture {
public:
    struct Options {
        std::int32_t openLevel = 1;
        std::int32_t unlocked = 1;
        float gameSpeed = 1.5f;
        bool computerPlayers = false;
        std::vector<std::pair<std::string, int>> intSettings;
        std::string platform; // empty: headless
        // Makes the generated levels that are not stored; none makes them when opened.
        std::shared_ptr<LevelPreparation> levelPreparation;
    };

    MatchFixture() = default;
    // The engine goes first: its shutdown still writes settings into the data folder, which would
    // otherwise come back after the folder was removed.
    ~MatchFixture() { engine.reset(); }
    MatchFixture(const MatchFixture&) = delete;
    MatchFixture& operator=(const MatchFixture&) = delete;

    void AddLevel(const LevelData& level) { _levels.push_back(level); }

    void Start(const Options& options) {
        for (const LevelData& level : _levels) {
            const std::filesystem::path folder =
                level.Id > 50 ? _data.Path() / "Levels" : _overlay.Path() / "Levels";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / ("level_" + std::to_string(level.Id) + ".json"))
                << LevelJson::Serialize(level);
        }
        GameSave profile;
        profile.UnlockedMaxLevel = options.unlocked;
        GameSaveFile(_data.Path()).Save(profile);

        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.assetsOverlay = _overlay.Path();
        config.seed = 7;
        engine = std::make_unique<engine::Engine>(config);
        if (!options.platform.empty()) {
            engine->SetPlatform(std::make_unique<NamedPlatform>(options.platform));
        }
        engine->GetSettings().SetFloat("GAME_SPEED_PREF", options.gameSpeed);
        for (const auto& [key, value] : options.intSettings) {
            engine->GetSettings().SetInt(key, value);
        }
        GameSceneOptions sceneOptions;
        sceneOptions.openLevel = options.openLevel;
        sceneOptions.computerPlayers = options.computerPlayers;
        sceneOptions.levelPreparation = options.levelPreparation;
        engine->LoadSceneNow(RegisterGameScene(*engine, sceneOptions));
        Step(); // Start runs once before the first frame's updates
    }

    // Frames of 1/60 s real time.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0f / 60.0f);
        }
    }
    // Steps until the condition holds; false when it still does not after that much game time.
    template <typename Condition> bool RunUntil(Condition condition, double maxGameSeconds = 60.0) {
        const double until = engine->GetTime().GameTime() + maxGameSeconds;
        while (!condition()) {
            if (engine->GetTime().GameTime() > until) {
                return false;
            }
            Step();
        }
        return true;
    }
    // Runs until the game clock has advanced by the given seconds.
    void RunGameSeconds(double seconds) {
        const double until = engine->GetTime().GameTime() + seconds;
        while (engine->GetTime().GameTime() < until) {
            Step();
        }
    }

    [[nodiscard]] LevelController& Controller() const { return *LevelController::Instance(); }
    [[nodiscard]] GameManager& Manager() const { return GameManager::Require(); }
    [[nodiscard]] NodeController& Node(std::int32_t id) const {
        for (NodeController* node : Controller().Graph().Nodes) {
            if (node->Id() == id) {
                return *node;
            }
        }
        throw std::out_of_range("no node " + std::to_string(id));
    }
    [[nodiscard]] PlayerController& Player(std::int32_t id) const {
        return *Controller().Players().at(static_cast<std::size_t>(id));
    }
    [[nodiscard]] int OwnerId(std::int32_t nodeId) const {
        const PlayerController* owner = Node(nodeId).Player();
        return owner != nullptr ? owner->ID : -1;
    }
    [[nodiscard]] const std::filesystem::path& DataFolder() const { return _data.Path(); }

    std::unique_ptr<engine::Engine> engine;

private:
    class NamedPlatform final : public engine::Platform {
    public:
        explicit NamedPlatform(std::string name) : _name(std::move(name)) {}
        [[nodiscard]] std::string Name() const override { return _name; }

    private:
        std::string _name;
    };

    TempFolder _data;
    TempFolder _overlay;
    std::vector<LevelData> _levels;
};

// Player numbers of a fixture level: nobody, the human player and the first computer player.
inline constexpr std::int32_t Neutral = NoPlayerNumber;
inline constexpr std::int32_t Human = HumanPlayerNumber;
inline constexpr std::int32_t Computer = HumanPlayerNumber + 1;

// A match on one fixture level, opened at the given game speed, optionally with bonus nodes on.
inline std::unique_ptr<MatchFixture> OpenMatch(const LevelData& level, float gameSpeed = 1.5f,
                                               bool bonusNodes = false) {
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(level);
    MatchFixture::Options options;
    options.openLevel = level.Id;
    options.unlocked = level.Id;
    options.gameSpeed = gameSpeed;
    if (bonusNodes) {
        options.intSettings.emplace_back("BONUS_NODE_ACTIV_PREFS", 1);
    }
    match->Start(options);
    return match;
}

} // namespace tarvelle::testing
