/*
 * Runs the simulator program's "profile read-cloud" and "profile write-cloud" commands and judges
 * them by exit code, printed JSON and error text. A stored fixture pins the format from both
 * sides: reading it must give known values, and writing the same values must give the same bytes.
 * Further runs write a record and read it back, or feed in wrong files and options. All runs go
 * through one fixture class, whose temporary folder holds what the commands write.
 */
#include "engine/Files.h"
#include "profile/NrbfTestData.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::NrbfFixturePath;

class TarvelleSimCloudProfileTest : public ::testing::Test {
protected:
    [[nodiscard]] testing::SimResult Run(const std::vector<std::string>& arguments) const {
        return testing::RunSim(arguments, _temp.Path());
    }
    [[nodiscard]] std::string File(const char* name) const { return (_temp.Path() / name).string(); }

    // GoogleTest builds a new fixture object for each test, so files in this folder pass between
    // runs of one test but not from one test to another.
    testing::TempFolder _temp;
};

TEST_F(TarvelleSimCloudProfileTest, ReadsAndRewritesTheDotNetWritersRecordByteForByte) {
    const std::string fixture = NrbfFixturePath("gamesavecloud_42_0.bin");
    const testing::SimResult read = Run({"profile", "read-cloud", fixture});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "{\"ProgressHexagon\": 42, \"ProgressClassic\": 0}\n");
    EXPECT_EQ(read.err, "");

    const std::string written = File("cloud.bin");
    // Only --progress is given, so the bytes can match the fixture only if the omitted classic
    // value is stored as 0. ASSERT stops here on failure, because the comparison below needs the
    // written file.
    ASSERT_EQ(Run({"profile", "write-cloud", written, "--progress", "42"}).exitCode, 0);
    EXPECT_EQ(engine::files::ReadText(written), engine::files::ReadText(fixture));
}

TEST_F(TarvelleSimCloudProfileTest, WrittenRecordsReadBackWithTheirValues) {
    struct Case {
        std::vector<std::string> options;
        const char* json;
    };
    // The middle case holds both ends of the 32-bit range and gives the options in the opposite
    // order to the JSON members, so values must follow option names and not positions.
    const Case cases[] = {
        {{}, R"({"ProgressHexagon": 0, "ProgressClassic": 0})"},
        {{"--classic", "-2147483648", "--progress", "2147483647"},
         R"({"ProgressHexagon": 2147483647, "ProgressClassic": -2147483648})"},
        {{"--classic", "9"}, R"({"ProgressHexagon": 0, "ProgressClassic": 9})"},
    };
    for (const Case& c : cases) {
        // The same name is used in each pass, so a write must replace the record before it: the
        // last case expects ProgressHexagon 0 where 2147483647 was stored just before.
        const std::string file = File("cloud.bin");
        std::vector<std::string> write = {"profile", "write-cloud", file};
        write.insert(write.end(), c.options.begin(), c.options.end());
        const testing::SimResult written = Run(write);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const testing::SimResult read = Run({"profile", "read-cloud", file});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, std::string(c.json) + "\n");
    }
}

TEST_F(TarvelleSimCloudProfileTest, FilesWithoutACloudRecordAndBadOptionsFail) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errStart;
    };
    const std::string profile = NrbfFixturePath("gamesave_default.mrvs");
    // Exit code 1 marks a file that cannot be read as a cloud record, 2 a command line that is
    // itself wrong. With "--progress" alone, the missing value is reported rather than the missing
    // FILE.
    const Case cases[] = {
        {{"profile", "read-cloud", profile},
         1,
         "tarvelle-sim profile: " + profile + ": not a cloud record: byte "},
        {{"profile", "read-cloud", File("missing.bin")}, 1, "tarvelle-sim profile: Reading '"},
        {{"profile", "read-cloud"},
         2,
         "tarvelle-sim profile: read-cloud takes exactly one FILE and no options."},
        {{"profile", "write-cloud", File("c.bin"), "--progress", "1.5"},
         2,
         "tarvelle-sim profile: option --progress: '1.5' is not a 32-bit integer."},
        {{"profile", "write-cloud", File("c.bin"), "--progress", "1", "--progress", "2"},
         2,
         "tarvelle-sim profile: option --progress is given twice."},
        {{"profile", "write-cloud", File("c.bin"), "--unlocked", "2"},
         2,
         "tarvelle-sim profile: unknown option '--unlocked'."},
        {{"profile", "write-cloud", "--progress"},
         2,
         "tarvelle-sim profile: option --progress needs a value."},
        {{"profile", "write-cloud"}, 2, "tarvelle-sim profile: write-cloud needs a FILE."},
    };
    for (const Case& c : cases) {
        const testing::SimResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back();
        EXPECT_EQ(result.out, "");
        // Only the start is compared, since some messages go on with details such as a byte
        // position. An error shorter than errStart makes substr return all of it, so the check
        // fails without throwing.
        EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart) << result.err;
    }
    // The refused write-cloud cases that name a file all name c.bin, so one check after the loop
    // shows that none of them left a file behind.
    EXPECT_FALSE(engine::files::Exists(File("c.bin")));
}

} // namespace
} // namespace tarvelle
