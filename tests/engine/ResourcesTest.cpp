/*
 * Checks that resource names are looked up under one root folder without regard to case or file
 * extension, and that a name pointing anywhere else finds nothing. The fixture writes a small tree
 * into a temporary folder before each test, and the tests then ask for paths and texts by name.
 * Lookup and loading are tested together, so that both accept and refuse the same names. A last
 * test leaves the fixture aside and looks for the real assets folder next to the running program.
 */
#include "engine/Resources.h"

#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;

// An assets folder with mixed-case names, and a file beside it that no name may reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write("outside.json", "outside");
        Write("assets/levels/level_7.json", "level 7");
        Write("assets/Texts/Tutorial_1.TXT", "tutorial");
        // Both files answer to the name "both"; the tests expect the json one to win.
        Write("assets/both.json", "json");
        Write("assets/both.txt", "txt");
        Write("assets/plain.txt", "plain");
        // These three paths differ only in case, so the fixture needs a case-sensitive file
        // system; elsewhere later writes would overwrite earlier ones.
        Write("assets/Data/a.json", "upper");
        Write("assets/data/a.json", "lower");
        Write("assets/data/A.json", "lower folder, upper file");
        // A directory whose name ends like a resource file, so a lookup that tests only for
        // existence would wrongly find "folder".
        fs::create_directories(_folder / "assets/folder.json");
        Write("assets/noext", "no extension");
    }

    void Write(const std::string& relative, const std::string& text) const {
        const fs::path path = _folder / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    [[nodiscard]] Resources Assets() const { return Resources(_folder / "assets"); }

    tarvelle::testing::TempFolder _temp;
    fs::path _folder = _temp.Path();
};

TEST_F(ResourcesTest, NamesMatchFoldersAndFilesWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"levels/level_7", "level 7"},
        {"Levels/Level_7", "level 7"},
        {"LEVELS/LEVEL_7", "level 7"},
        {"texts/tutorial_1", "tutorial"},
        {"Texts/Tutorial_1", "tutorial"},
        {"both", "json"},
        {"BOTH", "json"},
        {"plain", "plain"},
        // The exact spelling wins over a name that differs only in case.
        {"Data/a", "upper"},
        {"data/a", "lower"},
        {"data/A", "lower folder, upper file"},
    };
    const Resources resources = Assets();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = resources.LoadText(c.name);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
        const auto path = resources.Find(c.name);
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(fs::is_regular_file(*path));
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The added slash keeps a sibling such as "assets2" from passing.
        EXPECT_EQ(path->string().rfind(resources.Root().string() + "/", 0), 0u) << *path;
    }
}

TEST_F(ResourcesTest, NamesThatAreMissingOrCouldLeaveTheRootFindNothing) {
    const std::string outside = (_folder / "outside").string();
    // The last name is given its length, 21, so that the zero byte stays inside the string. Built
    // from the bare literal it would end there and become the valid name "levels/level_7".
    const std::string names[] = {
        "missing",
        "levels/level_8",
        "nolevels/level_7",
        "levels/level_7.json",
        "noext",
        "folder",
        "",
        "/",
        "levels/",
        "/levels/level_7",
        "levels//level_7",
        "./levels/level_7",
        "levels/./level_7",
        "../outside",
        "levels/../../outside",
        "levels/../both",
        "..",
        "levels\\level_7",
        "..\\outside",
        outside,
        std::string("levels/level_7\0.json", 21),
    };
    const Resources resources = Assets();
    for (const auto& name : names) {
        SCOPED_TRACE("name: " + name);
        EXPECT_FALSE(resources.Find(name).has_value());
        EXPECT_FALSE(resources.LoadText(name).has_value());
    }
    EXPECT_FALSE(Resources().LoadText("levels/level_7").has_value()) << "no root, no resources";
}

TEST(PackagedResourcesTest, TheBuiltTreeFindsTheAssetsBesideTheProgram) {
    const fs::path root = Resources::FindPackagedRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(fs::is_directory(root));
    // On Linux this link leads to the running executable, so the result does not depend on the
    // working directory.
    EXPECT_EQ(root, fs::canonical("/proc/self/exe").parent_path() / "assets");
}

} // namespace
} // namespace tarvelle::engine
