// What stands in a file's place (links, leftovers, pipes, folders) is never written through or
// waited on by the whole-file operations.
#include "engine/Files.h"
#include "support/FifoPeer.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;
using testing::FifoPeer;

TEST(FilesSafetyTest, AtomicWriteReplacesWhateverStandsAtTheTemporaryNameWithoutWritingThroughIt) {
    struct Case {
        const char* what;
        // Puts something at the temporary name before the write. The second path is the file that
        // must come through unchanged.
        std::function<void(const fs::path& temporary, const fs::path& outside)> place;
    };
    const Case cases[] = {
        {"a link to another file",
         [](const fs::path& temporary, const fs::path& outside) { fs::create_symlink(outside, temporary); }},
        {"a link to a missing file",
         [](const fs::path& temporary, const fs::path& outside) {
             // Opening this link for writing would create the missing file, which is why its
             // absence is checked at the end.
             fs::create_symlink(outside.string() + ".missing", temporary);
         }},
        {"a hard link to another file",
         [](const fs::path& temporary, const fs::path& outside) {
             // A hard link shares its contents with the other file, so truncating the temporary
             // file in place would wipe both. The old name has to be removed and a new file
             // created.
             fs::create_hard_link(outside, temporary);
         }},
        {"a leftover of a cut-off write",
         [](const fs::path& temporary, const fs::path&) { files::WriteTextAtomic(temporary, "torn"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TempFolder temp;
        const fs::path target = temp.Path() / "sdata1.mrvs";
        const fs::path outside = temp.Path() / "elsewhere.txt";
        files::WriteTextAtomic(outside, "not yours");
        // The temporary name depends on the target alone, so a leftover of an earlier run is met
        // again by the next write.
        c.place(files::TemporaryPathFor(target), outside);

        files::WriteTextAtomic(target, "the save");
        EXPECT_EQ(files::ReadText(target), "the save");
        EXPECT_EQ(files::ReadText(outside), "not yours");
        // The link itself is examined here. A plain exists follows links and would report a
        // dangling one as absent, hiding a leftover.
        EXPECT_FALSE(fs::exists(fs::symlink_status(files::TemporaryPathFor(target))));
        EXPECT_FALSE(fs::exists(outside.string() + ".missing"));
    }
}

TEST(FilesSafetyTest, AtomicWriteOverAFolderFailsAndLeavesEverythingAsItWas) {
    const testing::TempFolder temp;
    // Both rounds share one temporary folder, and the different target names keep them apart.
    for (const bool folderAtTemporary : {false, true}) {
        SCOPED_TRACE(folderAtTemporary ? "folder at the temporary name" : "folder at the target");
        const fs::path target = temp.Path() / (folderAtTemporary ? "a.json" : "b.json");
        const fs::path folder = folderAtTemporary ? files::TemporaryPathFor(target) : target;
        if (folderAtTemporary) {
            files::WriteTextAtomic(target, "old");
        }
        // The entry inside keeps the folder from being empty, so a simple remove cannot clear it
        // out of the way.
        fs::create_directories(folder / "inside");
        EXPECT_THROW(files::WriteTextAtomic(target, "new"), FileError);
        EXPECT_TRUE(fs::is_directory(folder / "inside"));
        if (folderAtTemporary) {
            EXPECT_EQ(files::ReadText(target), "old");
        } else {
            // With a folder at the target the failure may come only at the final rename, and the
            // temporary file must be cleaned up even then.
            EXPECT_FALSE(fs::exists(files::TemporaryPathFor(target)));
        }
    }
}

TEST(FilesSafetyTest, ReadingOpensOnlyRegularFilesAndSaysWhatElseItFound) {
    const testing::TempFolder temp;
    const fs::path pipe = temp.Path() / "pipe";
    {
        // Opening a named pipe for reading can block until a writer appears, and reading it would
        // take data meant for someone else. The kind of file therefore has to be settled before
        // any reading.
        const FifoPeer peer(pipe, FifoPeer::End::Writer);
        try {
            (void)files::ReadText(pipe);
            // Written out with try and catch because the message is checked too: it has to name
            // the path and the reason.
            ADD_FAILURE() << "a pipe was read as a file";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("'" + pipe.string() + "' failed: it is not a regular file"),
                      std::string::npos)
                << e.what();
        }
    }
    const fs::path folder = temp.Path() / "folder";
    fs::create_directories(folder);
    // An empty result means only that nothing is there. A folder is present but unreadable as
    // text, so it is an error.
    EXPECT_THROW((void)files::ReadTextIfPresent(folder), FileError);
    EXPECT_EQ(files::ReadTextIfPresent(temp.Path() / "absent"), std::nullopt);
    files::WriteTextAtomic(temp.Path() / "file", "text");
    // Reading follows a link to a regular file, unlike the atomic write, which replaces a link
    // found at its temporary name.
    fs::create_symlink(temp.Path() / "file", temp.Path() / "link");
    EXPECT_EQ(files::ReadTextIfPresent(temp.Path() / "link"), "text");
}

TEST(FilesSafetyTest, SetAsideGivesUpWithAnErrorOnceEveryNumberIsTaken) {
    const testing::TempFolder temp;
    const fs::path file = temp.Path() / "settings.json";
    // Takes the numbers from 1 up to and including the maximum, so a search that stops one short
    // or goes one too far would show.
    for (int n = 1; n <= files::MaxSetAsideCopies; ++n) {
        std::ofstream(file.string() + ".damaged-" + std::to_string(n)).put('x');
    }
    files::WriteTextAtomic(file, "{");
    EXPECT_THROW((void)files::SetAside(file), FileError);
    // The damaged file keeps its name and contents, and no earlier copy is sacrificed to make
    // room.
    EXPECT_EQ(files::ReadText(file), "{");
}

} // namespace
} // namespace tarvelle::engine
