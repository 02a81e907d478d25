#include "engine/Resources.h"
#include "levels/LevelPersister.h"
#include "levels/LevelRules.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;

// The packaged assets the programs ship with (copied next to the test program by the build).
engine::Resources PackagedResources() {
    return engine::Resources(engine::Resources::FindPackagedRoot());
}

TEST(PackagedLevelsTest, FirstLevelLoadsThroughTheResourcesAndKeepsTheRules) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty()) << "no packaged assets folder next to the test program";
    LevelStorage storage;
    storage.resources = &resources;
    const LevelData level = LevelPersister::LoadLevel(storage, 1);
    EXPECT_EQ(level.Id, 1);
    EXPECT_EQ(LevelRules::Check(level), std::vector<LevelRuleViolation>{});
    EXPECT_EQ(level.CameraPosition, engine::Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(level.CameraSize, 7.5f);
    EXPECT_EQ(level.AiDifficulty, AIDifficulty::Primitive);
    const auto computerNodes = std::count_if(level.Nodes.begin(), level.Nodes.end(),
                                             [](const NodeData& n) { return n.Player >= 2; });
    EXPECT_GE(computerNodes, 1);
}

// Every packaged level that exists loads under its own number; the loader applies the rules.
TEST(PackagedLevelsTest, EveryPackagedLevelLoadsUnderItsOwnNumber) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty());
    LevelStorage storage;
    storage.resources = &resources;
    const std::regex name(R"(level_([0-9]+)\.json)", std::regex::icase);
    int found = 0;
    for (const auto& entry : fs::directory_iterator(resources.Root() / "levels")) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, match, name)) {
            continue;
        }
        const int id = std::stoi(match[1].str());
        SCOPED_TRACE(file);
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 50);
        EXPECT_EQ(LevelPersister::LoadLevel(storage, id).Id, id);
        ++found;
    }
    EXPECT_GE(found, 1);
}

} // namespace
} // namespace tarvelle
