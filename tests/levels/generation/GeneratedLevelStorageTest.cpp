// The match controller's set-up of levels beyond the packaged ones: generated once, stored, and
// read back on later plays; a stored level that cannot be played is made again.
#include "engine/Files.h"
#include "engine/Log.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"
#include "match/MatchFixture.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::MatchFixture;

MatchFixture::Options Opening(std::int32_t level) {
    MatchFixture::Options options;
    options.openLevel = level;
    options.unlocked = level + 1;
    return options;
}

std::filesystem::path StoredFile(const MatchFixture& match, std::int32_t level) {
    return match.DataFolder() / "Levels" / ("level_" + std::to_string(level) + ".json");
}

TEST(GeneratedLevelStorageTest, ALevelBeyondThePackagedOnesIsGeneratedStoredAndReplayed) {
    MatchFixture match;
    match.Start(Opening(51));
    const LevelData first = match.Manager().ActualLevel;
    EXPECT_EQ(first.Id, 51);
    EXPECT_EQ(match.Controller().GetActualLevelId(), 51);
    EXPECT_TRUE(LevelBuilder::IsPlayableGeneratedLevel(first));
    ASSERT_TRUE(engine::files::Exists(StoredFile(match, 51)));
    const std::string stored = engine::files::ReadText(StoredFile(match, 51));
    EXPECT_EQ(LevelJson::Parse(stored, "stored"), first);
    EXPECT_FALSE(match.Controller().Graph().Nodes.empty());

    // Away and back again: the same level, read from its file, which stays as it was.
    match.Controller().PlayNextLevel();
    EXPECT_EQ(match.Manager().ActualLevel.Id, 52);
    EXPECT_NE(match.Manager().ActualLevel, first);
    match.Controller().PlayPreviousLevel();
    EXPECT_EQ(match.Manager().ActualLevel, first);
    EXPECT_EQ(engine::files::ReadText(StoredFile(match, 51)), stored);
}

TEST(GeneratedLevelStorageTest, AStoredLevelThatCannotBePlayedIsMadeAgain) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Node 0 lists node 1, which does not list it back.
    LevelData oneSided = testing::MakeLevel(60, {{0, 0, 1, 0, {}}, {3, 0, 2, 0, {}}});
    oneSided.Nodes[0].Neighbours = {1};
    const std::vector<Case> cases = {
        {"not JSON", "{\"Id\":60,\"Nodes\":["},
        {"a broken link", LevelJson::Serialize(oneSided)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture match;
        engine::files::CreateDirectories(match.DataFolder() / "Levels");
        engine::files::WriteTextAtomic(StoredFile(match, 60), c.text);
        const engine::ScopedLogCapture log;
        match.Start(Opening(60));
        EXPECT_TRUE(log.Contains("The stored level 60 cannot be played", engine::LogLevel::Error));
        const LevelData& level = match.Manager().ActualLevel;
        EXPECT_EQ(level.Id, 60);
        EXPECT_TRUE(LevelBuilder::IsPlayableGeneratedLevel(level));
        // Stored again, so the next play reads the new level.
        EXPECT_EQ(LevelJson::ParseAndCheck(engine::files::ReadText(StoredFile(match, 60)), "stored"), level);
    }
}

} // namespace
} // namespace tarvelle
