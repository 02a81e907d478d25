/*
 * Checks level editing at two depths. The first tests call ApplyLevelEdits directly, which changes
 * the given level in place and throws invalid_argument for an edit it refuses. The later ones run
 * the program's "edit" command on files and compare the result with the text LevelJson::Serialize
 * gives, or check that a refused edit left the file as it was.
 */
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "match/MatchFixture.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tarvelle-sim/EditCommand.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using sim::LevelEdit;
using sim::LevelEditKind;
using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::Neutral;

// The lists name each link once, yet the level holds it at both ends, as the neighbours expected
// below show. The result is a chain 0-1-2 in which nodes 0 and 2 are not linked, leaving one link
// to add and one to remove.
LevelData Triangle() {
    return MakeLevel(31, {{-3, 0, Human, 0, {1}}, {0, 2, Neutral, 4, {2}}, {3, 0, Computer, 0, {}}});
}

TEST(TarvelleSimEditTest, EditsChangeExactlyWhatTheyName) {
    LevelData level = Triangle();
    // Each edit is a kind, a node and a value, where the value of a link edit is the other node.
    // They are applied in order, so the second ExtraStart replaces player 1 with player 3 for node
    // 1. Difficulty concerns the whole level, and its node is just 0.
    sim::ApplyLevelEdits(level, {{LevelEditKind::Difficulty, 0, 4},
                                 {LevelEditKind::Shields, 1, 9},
                                 {LevelEditKind::Bonus, 1, 1},
                                 {LevelEditKind::Link, 0, 2},
                                 {LevelEditKind::Link, 0, 2}, // twice is once
                                 {LevelEditKind::Unlink, 1, 2},
                                 {LevelEditKind::ExtraStart, 1, 1},
                                 {LevelEditKind::ExtraStart, 1, 3}, // a node is one extra start
                                 {LevelEditKind::Owner, 2, 4}});
    // The expected level starts from a fresh Triangle and is compared whole, so a change to a
    // field that no edit names fails the test too. Link and Unlink have to show at both ends: node
    // 2 loses 1 and gains 0.
    LevelData expected = Triangle();
    expected.AiDifficulty = AIDifficulty::Brutal;
    expected.Nodes[1].StartUnitsCount = 9;
    expected.Nodes[1].Bonus = NodeBonusType::Production;
    expected.Nodes[0].Neighbours = {1, 2};
    expected.Nodes[1].Neighbours = {0};
    expected.Nodes[2].Neighbours = {0};
    expected.Nodes[2].Player = 4;
    expected.AdditionalStartNodes = {{1, 3}};
    EXPECT_EQ(level, expected);

    // This continues on the edited level, which still holds the extra start {1, 3}, so there is
    // something to remove.
    sim::ApplyLevelEdits(level, {{LevelEditKind::NoExtraStart, 1, 0}});
    EXPECT_TRUE(level.AdditionalStartNodes.empty());
}

TEST(TarvelleSimEditTest, EditsOfMissingNodesOrOutOfRangeValuesAreRefused) {
    // Triangle has nodes 0 to 2, so 7 and 9 are missing. Difficulty 5 is one past the 4 accepted
    // above, and the link from 1 to 1 would join a node to itself.
    const LevelEdit refused[] = {
        {LevelEditKind::Shields, 7, 1}, {LevelEditKind::Shields, 1, -1},   {LevelEditKind::Difficulty, 0, 5},
        {LevelEditKind::Owner, 1, 7},   {LevelEditKind::Bonus, 1, 4},      {LevelEditKind::Link, 1, 1},
        {LevelEditKind::Unlink, 0, 9},  {LevelEditKind::ExtraStart, 1, 0},
    };
    for (const LevelEdit& edit : refused) {
        SCOPED_TRACE(static_cast<int>(edit.Kind));
        // A new level for each edit keeps a refused one from affecting the next.
        LevelData level = Triangle();
        EXPECT_THROW(sim::ApplyLevelEdits(level, {edit}), std::invalid_argument);
    }
}

class TarvelleSimEditCommandTest : public ::testing::Test {
protected:
    testing::SimResult Sim(const std::vector<std::string>& arguments) const {
        return testing::RunSim(arguments, _scratch.Path());
    }
    // The path climbs two folders from the test data to reach the levels shipped in assets. These
    // files serve as input only, so tests must send output to the scratch folder.
    fs::path Packaged(int level) const {
        return fs::path(TARVELLE_TEST_DATA_DIR) / ".." / ".." / "assets" / "levels" /
               ("level_" + std::to_string(level) + ".json");
    }
    testing::TempFolder _scratch;
};

TEST_F(TarvelleSimEditCommandTest, WritesThePackagedFormAndAnUneditedLevelComesBackByteForByte) {
    const fs::path copy = _scratch.Path() / "level.json";
    for (const int level : {4, 30, 50}) {
        SCOPED_TRACE(level);
        // With --out the result goes to the copy and the packaged file stays untouched. The copy
        // is overwritten in each pass and ends up holding level 50, which the edit after the loop
        // relies on.
        const testing::SimResult same = Sim({"edit", Packaged(level).string(), "--out", copy.string()});
        ASSERT_EQ(same.exitCode, 0) << same.err;
        EXPECT_EQ(engine::files::ReadText(copy), engine::files::ReadText(Packaged(level)));
    }
    const testing::SimResult edited =
        Sim({"edit", copy.string(), "--difficulty", "Medium", "--shields", "2=7", "--link", "0-5"});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    // The run above had no --out, so it edited the copy in place. The expectation starts from
    // packaged level 50 and applies the same edits as values: "Medium" is 2, "2=7" is node 2 with
    // value 7, and "0-5" links nodes 0 and 5.
    LevelData expected = LevelJson::Parse(engine::files::ReadText(Packaged(50)), "level 50");
    sim::ApplyLevelEdits(
        expected,
        {{LevelEditKind::Difficulty, 0, 2}, {LevelEditKind::Shields, 2, 7}, {LevelEditKind::Link, 0, 5}});
    EXPECT_EQ(engine::files::ReadText(copy), LevelJson::Serialize(expected));
}

TEST_F(TarvelleSimEditCommandTest, AnEditThatBreaksTheLevelRulesWritesNothing) {
    const fs::path file = _scratch.Path() / "level.json";
    engine::files::WriteTextAtomic(file, LevelJson::Serialize(Triangle()));
    // One file serves all cases, because a refused edit must leave it byte for byte the same. A
    // case that did write would show up here against the text saved before the loop.
    const std::string before = engine::files::ReadText(file);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* named;
    };
    // Exit code 1 stands for an edit the level does not allow, such as node 8 in a level of three
    // nodes, and 2 for arguments that cannot be understood.
    const Case cases[] = {
        {{"edit", file.string(), "--owner", "0=0"}, 1, "human"}, // no human start left
        {{"edit", file.string(), "--shields", "8=1"}, 1, "no node 8"},
        {{"edit", file.string(), "--shields", "1"}, 2, "--shields"},
        {{"edit", file.string(), "--fast", "1"}, 2, "'--fast'"},
        {{"edit", "--difficulty", "Hard"}, 2, "name the level file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const testing::SimResult result = Sim(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(engine::files::ReadText(file), before);
    }
}

} // namespace
} // namespace tarvelle
