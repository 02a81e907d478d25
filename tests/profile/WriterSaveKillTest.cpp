// Profile saves handed to the file writer's thread, the process killed at any moment: every save
// the game was told is done is on the disk, and what is there loads (never the default profile).
#include "engine/FileWriter.h"
#include "profile/GameSaveFile.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarvelle {
namespace {

constexpr int Kills = 60;
constexpr int MaxChildSaves = 200000;
// Saves waiting in the writer at most, as a frame loop hands them over faster than a disk takes them.
constexpr std::size_t MaxQueued = 4;
constexpr std::int32_t FirstLevel = 2;

// The child: hands ever higher levels to the writer as the game does and reports each save whose
// outcome it was told.
[[noreturn]] void SaveThroughWriterUntilKilled(const std::filesystem::path& folder, int reports) {
    const GameSaveFile file(folder);
    GameSave profile = file.Load().Profile;
    engine::FileWriter writer(engine::FileWriter::Mode::Background);
    for (int i = 0; i < MaxChildSaves; ++i) {
        profile.UnlockedMaxLevel += 1;
        const std::int32_t level = profile.UnlockedMaxLevel;
        writer.Run([file, profile] { file.Save(profile); },
                   [reports, level](const std::optional<std::string>& failure) {
                       if (failure || ::write(reports, &level, sizeof level) != static_cast<ssize_t>(sizeof level)) {
                           ::_exit(2);
                       }
                   });
        writer.DeliverOutcomes();
        while (writer.PendingCount() > MaxQueued) {
            std::this_thread::yield();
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

TEST(WriterSaveKillTest, NoSaveToldDoneIsLost) {
    const testing::TempFolder folder;
    GameSave start;
    start.UnlockedMaxLevel = FirstLevel;
    GameSaveFile(folder.Path()).Save(start);

    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
    std::int32_t lastStored = FirstLevel;
    for (int kill = 0; kill < Kills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveThroughWriterUntilKilled(folder.Path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::int32_t level = 0;
        ASSERT_TRUE(ReadReport(pipeEnds[0], level)) << "kill " << kill << ": the child saved nothing";
        std::int32_t lastTold = level;
        ::usleep(static_cast<useconds_t>(pauseMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child ended by itself";
        while (ReadReport(pipeEnds[0], level)) {
            lastTold = level;
        }
        ::close(pipeEnds[0]);

        const GameSaveLoadResult loaded = GameSaveFile(folder.Path()).Load();
        ASSERT_TRUE(loaded.Source == GameSaveSource::Primary || loaded.Source == GameSaveSource::Backup)
            << "kill " << kill;
        const std::int32_t got = loaded.Profile.UnlockedMaxLevel;
        // Saves still queued when the kill came may be lost; none that was told done.
        ASSERT_GE(got, lastTold) << "kill " << kill;
        ASSERT_LE(got, lastTold + 2 * static_cast<std::int32_t>(MaxQueued) + 2) << "kill " << kill;
        ASSERT_GE(got, lastStored) << "kill " << kill;
        lastStored = got;
    }
    EXPECT_GT(lastStored, FirstLevel + Kills);
}

} // namespace
} // namespace tarvelle
