// Whole-file writes to what already stands at the name: files and free names are replaced,
// character devices and pipes are written through and stay what they are, anything else is refused.
#include "engine/Files.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadingPipe;
using testing::SpecialFiles;

TEST(FilesDestinationTest, ADeviceIsWrittenThroughAndStaysADevice) {
    const testing::TempFolder temp;
    const fs::path null = temp.Path() / "null";
    const fs::path full = temp.Path() / "full";
    // Making a device node usually needs special rights. The helper returns the reason it could
    // not, or an empty string on success, and the test is skipped where the system does not allow
    // it.
    if (const std::string why = SpecialFiles::MakeCharacterDevice(null, SpecialFiles::Null); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Asserted rather than skipped: the first node could be made in this folder, so the second one
    // should be too.
    ASSERT_EQ(SpecialFiles::MakeCharacterDevice(full, SpecialFiles::Full), "");
    // A node that was made can still refuse to be opened for writing, so that is tried separately.
    if (const std::string why = SpecialFiles::CannotWrite(null); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path link = temp.Path() / "stdout-like";
    fs::create_symlink(null, link);

    // The link is followed because it leads to a device. A link to a regular file is replaced
    // instead, as the last test checks.
    for (const fs::path& device : {null, link}) {
        SCOPED_TRACE(device.string());
        files::WriteTextAtomic(device, "the report\n");
        EXPECT_TRUE(SpecialFiles::IsCharacterDevice(device));
        EXPECT_FALSE(fs::exists(files::TemporaryPathFor(device)));
    }
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is written through, not replaced";

    // A device that refuses the text gives the error, and stays.
    try {
        files::WriteTextAtomic(full, "more than it holds");
        ADD_FAILURE() << "a full device took the text";
    } catch (const FileError& e) {
        // The message has to carry the quoted path, so that whoever reads it knows which
        // destination failed.
        EXPECT_NE(std::string(e.what()).find("'" + full.string() + "'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(SpecialFiles::IsCharacterDevice(full));
}

TEST(FilesDestinationTest, APipeIsWrittenThroughToItsReaderAndOneWithoutAReaderIsRefused) {
    const testing::TempFolder temp;
    const fs::path pipe = temp.Path() / "report.fifo";
    {
        // The reader lives just for this block. Its end leaves the pipe in place with nobody
        // reading, which the second write needs.
        const ReadingPipe reader(pipe);
        files::WriteTextAtomic(pipe, "{\"level\": 3}\n");
        EXPECT_EQ(reader.ReadAll(), "{\"level\": 3}\n");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Nobody reads it now: refused at once rather than waited on.
    try {
        files::WriteTextAtomic(pipe, "text");
        ADD_FAILURE() << "a pipe without a reader was written";
    } catch (const FileError& e) {
        // Opening a pipe for writing normally blocks until a reader comes, so a write that did not
        // guard against this would hang the test instead of failing it.
        EXPECT_NE(std::string(e.what()).find("nobody reads"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(fs::exists(files::TemporaryPathFor(pipe)));
}

TEST(FilesDestinationTest, FoldersSocketsAndBlockDevicesAreRefusedAndLeftAsTheyAre) {
    const testing::TempFolder temp;
    const fs::path folder = temp.Path() / "folder";
    // The inner folder is looked for at the end, to show that the refused write did not empty the
    // outer one.
    fs::create_directories(folder / "inside");
    const SpecialFiles::Socket listening;
    const fs::path socket = listening.Path();
    struct Case {
        fs::path path;
        const char* says;
    };
    std::vector<Case> cases = {{folder, "it is a folder"}, {socket, "it is a socket"}};
    const fs::path block = temp.Path() / "block";
    // Added where the system lets the node be made. Otherwise the folder and the socket are still
    // tested.
    if (SpecialFiles::MakeBlockDevice(block).empty()) {
        cases.push_back({block, "it is a block device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // symlink_status does not follow links, so it tells what stands at the name itself, and a
        // regular file put in its place would show as another type.
        const auto kind = fs::symlink_status(c.path).type();
        try {
            files::WriteTextAtomic(c.path, "text");
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(fs::symlink_status(c.path).type(), kind);
        EXPECT_FALSE(fs::exists(files::TemporaryPathFor(c.path)));
    }
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

TEST(FilesDestinationTest, FilesLinksToFilesAndFreeNamesAreStillReplacedAtomically) {
    const testing::TempFolder temp;
    const fs::path file = temp.Path() / "settings.json";
    files::WriteTextAtomic(file, "old");
    files::WriteTextAtomic(file, "new");
    EXPECT_EQ(files::ReadText(file), "new");

    // A link in a file's place is replaced by the file; what it points at is never written.
    const fs::path elsewhere = temp.Path() / "elsewhere.txt";
    files::WriteTextAtomic(elsewhere, "not yours");
    const fs::path link = temp.Path() / "sdata1.mrvs";
    fs::create_symlink(elsewhere, link);
    files::WriteTextAtomic(link, "the save");
    // The new file takes over the name itself, so the link is gone and its old target keeps its
    // text.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(files::ReadText(link), "the save");
    EXPECT_EQ(files::ReadText(elsewhere), "not yours");

    const fs::path dangling = temp.Path() / "level_51.json";
    // The target does not exist, so a check that follows links sees a free name here. The write
    // must replace the link and not create "missing" through it.
    fs::create_symlink(temp.Path() / "missing", dangling);
    files::WriteTextAtomic(dangling, "level");
    EXPECT_EQ(files::ReadText(dangling), "level");
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));
}

} // namespace
} // namespace tarvelle::engine
