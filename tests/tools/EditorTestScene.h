// A headless engine with the level editor's scene, and small level records to load into it.
#pragma once

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "tools/level_editor/LevelEditor.h"
#include "tools/level_editor/LevelEditorScene.h"
#include "tools/level_editor/LevelExport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace tarvelle::testing::editing {

class EditorTestScene {
public:
    explicit EditorTestScene(const std::filesystem::path& levelsFolder = {}, engine::Screen screen = {})
        : _engine(Config(screen)) {
        LevelEditorSceneOptions options;
        options.levelsFolder = levelsFolder;
        scene = BuildLevelEditorScene(_engine, options);
    }

    [[nodiscard]] engine::Engine& Engine() { return _engine; }
    [[nodiscard]] LevelEditor& Editor() const { return *scene.editor; }
    [[nodiscard]] engine::Camera& Camera() { return *engine::Camera::Main(_engine); }

    // Writes the record as level_<id>.json into folder and loads it.
    void Load(const std::filesystem::path& folder, const LevelData& level) {
        engine::files::WriteTextAtomic(LevelExport::PackagedPath(folder, level.Id),
                                       LevelJson::Serialize(level));
        scene.editor->_levelId = level.Id;
        scene.editor->LoadLevel();
    }

    LevelEditorScene scene;

private:
    static engine::EngineConfig Config(engine::Screen screen) {
        engine::EngineConfig config;
        config.seed = 7;
        config.screen = screen;
        return config;
    }

    engine::Engine _engine;
};

inline NodeData Node(std::int32_t id, float x, float y, std::vector<std::int32_t> neighbours,
                     std::int32_t player = 0, bool disabled = false) {
    NodeData node;
    node.Id = id;
    node.Position = {x, y};
    node.Neighbours = std::move(neighbours);
    node.Player = player;
    node.Disabled = disabled;
    node.StartUnitsCount = player == 0 ? 3 : 0;
    return node;
}

// A chain 0 - 1 - 2 with a branch 1 - 3, the human on 0 and a computer player on 3; node 2 is the
// human's extra start node and node 4 is disabled.
inline LevelData SmallLevel() {
    LevelData level;
    level.Id = 5;
    level.Nodes = {Node(0, -3.0f, 0.0f, {1}, 1), Node(1, 0.0f, 0.0f, {0, 2, 3}), Node(2, 3.0f, 0.0f, {1}),
                   Node(3, 0.0f, 3.0f, {1}, 4), Node(4, 0.0f, -3.0f, {1}, 0, true)};
    level.Nodes[1].Bonus = NodeBonusType::Speed;
    level.CameraPosition = {0.0f, 0.0f, -10.0f};
    level.CameraSize = 7.5f;
    level.AiDifficulty = AIDifficulty::Hard;
    level.AdditionalStartNodes = {{2, 1}};
    return level;
}

inline std::set<std::int32_t> Links(const NodeData& node) {
    return {node.Neighbours.begin(), node.Neighbours.end()};
}

inline const NodeData& NodeWithId(const LevelData& level, std::int32_t id) {
    const auto found =
        std::find_if(level.Nodes.begin(), level.Nodes.end(), [id](const NodeData& n) { return n.Id == id; });
    if (found == level.Nodes.end()) {
        throw std::out_of_range("no node " + std::to_string(id));
    }
    return *found;
}

// An unchanged export gives the loaded record back: every node field in order, the links of the
// enabled nodes (in any order), the extra start nodes and the difficulty. A disabled node's own
// list plays no part, and since a valid level links no enabled node to it, it is exported empty.
inline void ExpectUnchangedExport(const LevelData& loaded, const LevelData& exported) {
    EXPECT_EQ(exported.Id, loaded.Id);
    EXPECT_EQ(exported.AiDifficulty, loaded.AiDifficulty);
    EXPECT_EQ(exported.AdditionalStartNodes, loaded.AdditionalStartNodes);
    ASSERT_EQ(exported.Nodes.size(), loaded.Nodes.size());
    for (std::size_t i = 0; i < loaded.Nodes.size(); ++i) {
        const NodeData& a = loaded.Nodes[i];
        const NodeData& b = exported.Nodes[i];
        SCOPED_TRACE("node " + std::to_string(a.Id));
        EXPECT_EQ(b.Id, a.Id);
        EXPECT_EQ(b.Position, a.Position);
        EXPECT_EQ(b.Player, a.Player);
        EXPECT_EQ(b.StartUnitsCount, a.StartUnitsCount);
        EXPECT_EQ(b.Disabled, a.Disabled);
        EXPECT_EQ(b.Bonus, a.Bonus);
        if (a.Disabled) {
            EXPECT_TRUE(b.Neighbours.empty());
        } else {
            EXPECT_EQ(Links(b), Links(a));
            EXPECT_EQ(b.Neighbours.size(), Links(a).size());
        }
    }
}

} // namespace tarvelle::testing::editing
