// A profile save cut off at any moment (the process killed while it writes) must leave a file that
// loads with the last or the previous unlocked level, never the default profile.
#include "profile/GameSaveFile.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvelle {
namespace {

// TARVELLE_SAVE_KILLS sets another number, for a long run by hand.
constexpr int DefaultKills = 120;

int Kills() {
    const char* text = std::getenv("TARVELLE_SAVE_KILLS");
    if (text == nullptr || *text == '\0') {
        return DefaultKills;
    }
    char* end = nullptr;
    const long kills = std::strtol(text, &end, 10);
    if (*end != '\0' || kills < 1 || kills > 1'000'000) {
        ADD_FAILURE() << "TARVELLE_SAVE_KILLS must be a number of kills from 1 to 1000000, not '" << text
                      << "'";
        return DefaultKills;
    }
    return static_cast<int>(kills);
}
// The child stops by itself after this many saves, should the parent fail to kill it.
constexpr int MaxChildSaves = 200000;
constexpr std::int32_t FirstLevel = 2;

// The child: from the stored profile on, saves ever higher levels and reports each finished save.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& folder, int reports) {
    const GameSaveFile file(folder);
    GameSave profile = file.Load().Profile;
    for (int i = 0; i < MaxChildSaves; ++i) {
        profile.UnlockedMaxLevel += 1;
        file.Save(profile);
        const std::int32_t level = profile.UnlockedMaxLevel;
        if (::write(reports, &level, sizeof level) != static_cast<ssize_t>(sizeof level)) {
            ::_exit(2);
        }
    }
    ::_exit(0);
}

bool ReadReport(int reports, std::int32_t& level) {
    for (;;) {
        const ssize_t n = ::read(reports, &level, sizeof level);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n == static_cast<ssize_t>(sizeof level);
    }
}

TEST(SaveKillTest, AKilledSaveLeavesTheLastOrThePreviousLevel) {
    const testing::TempFolder folder;
    GameSave start;
    start.UnlockedMaxLevel = FirstLevel;
    GameSaveFile(folder.Path()).Save(start);

    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
    std::int32_t lastFinished = FirstLevel;
    int killedAfterRename = 0;
    const int kills = Kills();
    for (int kill = 0; kill < kills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveUntilKilled(folder.Path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::int32_t level = 0;
        // Once the first save of this child is through, it is somewhere in a save whenever it dies.
        ASSERT_TRUE(ReadReport(pipeEnds[0], level)) << "kill " << kill << ": the child saved nothing";
        lastFinished = level;
        ::usleep(static_cast<useconds_t>(pauseMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child ended by itself";
        while (ReadReport(pipeEnds[0], level)) {
            lastFinished = level;
        }
        ::close(pipeEnds[0]);

        const GameSaveLoadResult loaded = GameSaveFile(folder.Path()).Load();
        ASSERT_TRUE(loaded.Source == GameSaveSource::Primary || loaded.Source == GameSaveSource::Backup)
            << "kill " << kill;
        // The save under way when the kill came either finished its rename or left the last one.
        const std::int32_t got = loaded.Profile.UnlockedMaxLevel;
        ASSERT_TRUE(got == lastFinished || got == lastFinished + 1)
            << "kill " << kill << ": loaded " << got << " after the last finished save of " << lastFinished;
        killedAfterRename += got == lastFinished + 1 ? 1 : 0;
        lastFinished = got;
    }
    EXPECT_GT(lastFinished, FirstLevel + kills);
    // Cut-off writes leave no trail of temporary files: at most one each for the save and its backup.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    EXPECT_LE(files, 4);
    RecordProperty("killedBetweenRenameAndReport", killedAfterRename);
}

} // namespace
} // namespace tarvelle
