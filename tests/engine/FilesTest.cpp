/*
 * Drives the file helpers against a real temporary folder and checks both what they return and
 * what they leave on disk. The fixture owns the folder and can list every regular file below it in
 * sorted order, so a test compares the whole tree with an exact list instead of looking at one
 * file. The tests write, replace, read, delete and set aside files through these helpers, and make
 * writes fail on purpose. Failures are expected as FileError, while deleting a missing file is an
 * ordinary false.
 */
#include "engine/Files.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    // Every file below the folder, as relative paths, so a stray temporary file shows up.
    [[nodiscard]] std::vector<std::string> AllFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(_folder)) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), _folder).string());
            }
        }
        // Directory iteration has no defined order, so the names are sorted before a test compares
        // them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    tarvelle::testing::TempFolder _temp;
    // Initialised from _temp, so it must stay declared after it: members are built in declaration
    // order.
    fs::path _folder = _temp.Path();
};

TEST_F(FilesTest, WriteTextAtomicCreatesReplacesAndLeavesNoTemporaryFile) {
    const fs::path file = _folder / "levels" / "deep" / "level_51.json";
    EXPECT_FALSE(files::Exists(file));
    // Neither parent folder exists yet, so the write has to create both. The text is 33 bytes and
    // its replacement 19, so an overwrite that kept the old tail would show up in the comparison.
    files::WriteTextAtomic(file, "first, and longer than the second");
    EXPECT_TRUE(files::Exists(file));
    EXPECT_EQ(files::ReadText(file), "first, and longer than the second");

    // The explicit length keeps the bytes after the embedded zero; without it the string would end
    // after "second".
    const std::string binary("second\0with\xff bytes\n", 19);
    files::WriteTextAtomic(file, binary);
    EXPECT_EQ(files::ReadText(file), binary);
    files::WriteTextAtomic(file, "");
    EXPECT_EQ(files::ReadText(file), "");
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"levels/deep/level_51.json"});
}

TEST_F(FilesTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    // A folder in the way of the rename makes the last step fail after the temporary file was written.
    const fs::path blocked = _folder / "blocked";
    fs::create_directories(blocked / "inside");
    // The nested file shows that the folder's contents survive the failed write, not just the
    // folder.
    files::WriteTextAtomic(blocked / "inside" / "keep.txt", "kept");
    EXPECT_THROW(files::WriteTextAtomic(blocked, "text"), FileError);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(files::ReadText(blocked / "inside" / "keep.txt"), "kept");

    // A file where a parent folder should be.
    files::WriteTextAtomic(_folder / "plain", "plain");
    EXPECT_THROW(files::WriteTextAtomic(_folder / "plain" / "child.txt", "text"), FileError);
    EXPECT_EQ(files::ReadText(_folder / "plain"), "plain");
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{"blocked/inside/keep.txt", "plain"}));
}

TEST_F(FilesTest, ReadingAMissingFileNamesThePath) {
    const fs::path missing = _folder / "sdata1.mrvs";
    // Caught by hand rather than with EXPECT_THROW, because the message has to be searched for the
    // path.
    try {
        static_cast<void>(files::ReadText(missing));
        FAIL() << "reading a missing file must throw";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(files::Exists(missing));
    EXPECT_FALSE(files::Exists(_folder)) << "a folder is not a file";
}

TEST_F(FilesTest, DeleteReportsWhetherAFileWasThere) {
    const fs::path file = _folder / "old.json";
    files::WriteTextAtomic(file, "x");
    EXPECT_TRUE(files::Delete(file));
    EXPECT_FALSE(files::Exists(file));
    EXPECT_FALSE(files::Delete(file));
}

TEST_F(FilesTest, SetAsideKeepsEveryDamagedCopy) {
    const fs::path file = _folder / "settings.json";
    files::WriteTextAtomic(file, "first damaged");
    const fs::path first = files::SetAside(file);
    EXPECT_EQ(first, _folder / "settings.json.damaged-1");
    // The original name is free again after the first call, so a new file can be damaged and must
    // get the next number instead of replacing the first copy.
    files::WriteTextAtomic(file, "second damaged");
    const fs::path second = files::SetAside(file);
    EXPECT_EQ(second, _folder / "settings.json.damaged-2");

    EXPECT_FALSE(files::Exists(file));
    EXPECT_EQ(files::ReadText(first), "first damaged");
    EXPECT_EQ(files::ReadText(second), "second damaged");
    EXPECT_THROW(static_cast<void>(files::SetAside(file)), FileError) << "nothing left to set aside";
}

} // namespace
} // namespace tarvelle::engine
