// The file writer keeps the order of the writes handed to it, shows a write that has not landed
// yet to readers, tells failures on the thread that asks, and lets nothing go at quitting.
#include "engine/FileWriter.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;

// Holds the writer's thread inside a job until released, so what waits behind it can be looked at.
class HeldWriter {
public:
    explicit HeldWriter(FileWriter& writer) {
        // The job reaches the promise through this object, so the holder has to stay alive until
        // the job has ended. The test below calls Finish before the holder goes out of scope.
        writer.Run([this] { _release.get_future().wait(); });
    }
    // A holder declared after its writer is destroyed before it. Without a release here, the
    // writer would be left finishing a queue whose first job never returns.
    ~HeldWriter() { Release(); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
    void Release() {
        // A promise takes a value once and throws std::future_error on a second set_value. The
        // flag lets a test release early and the destructor call this again. It is a plain bool,
        // so releases belong on one thread.
        if (!_released) {
            _released = true;
            _release.set_value();
        }
    }

private:
    std::promise<void> _release;
    bool _released = false;
};

TEST(FileWriterTest, WritesLandInTheOrderTheyWereHandedOver) {
    const testing::TempFolder folder;
    FileWriter writer(FileWriter::Mode::Background);
    std::vector<std::string> order;
    // Makes a callback that records its name, with " failed" added when a failure is handed in.
    // The name is copied into the callback because it is called much later, from DeliverOutcomes,
    // when the loop's strings are gone.
    const auto note = [&order](std::string name) {
        return [&order, name](const std::optional<std::string>& failure) {
            order.push_back(failure ? name + " failed" : name);
        };
    };
    const fs::path a = folder.Path() / "a.json";
    // Nothing creates "levels" beforehand, so this write also has to make the missing folder.
    const fs::path b = folder.Path() / "levels" / "b.json";
    for (int i = 0; i < 200; ++i) {
        // Each round writes the same file with a new number, so a job run out of turn would read a
        // neighbouring round's text.
        writer.WriteFile(a, "a" + std::to_string(i), files::FileAccess::Everyone, note("a" + std::to_string(i)));
        // A job that reads the file sees every write handed over before it.
        writer.Run([a, i] {
            // An exception leaving a job becomes its failure, so a stale read in round 7 would
            // show up as "check7 failed" where "check7" is expected.
            if (files::ReadText(a) != "a" + std::to_string(i)) {
                throw std::runtime_error("read an older write");
            }
        }, note("check" + std::to_string(i)));
    }
    writer.WriteFile(b, "b", files::FileAccess::Everyone, note("b"));
    writer.Finish();
    EXPECT_TRUE(order.empty()) << "outcomes are told only on the thread that asks for them";
    writer.DeliverOutcomes();
    // 200 writes, 200 checks and the single write of b make 401. This is an ASSERT because the
    // loop below indexes into the list.
    ASSERT_EQ(order.size(), 401u);
    for (int i = 0; i < 200; ++i) {
        // Round i leaves its write at 2 * i and its check right after it: round 3 is at 6 and 7.
        EXPECT_EQ(order[2 * i], "a" + std::to_string(i));
        EXPECT_EQ(order[2 * i + 1], "check" + std::to_string(i));
    }
    EXPECT_EQ(order.back(), "b");
    EXPECT_EQ(files::ReadText(a), "a199");
    EXPECT_EQ(files::ReadText(b), "b");
    EXPECT_EQ(writer.PendingCount(), 0u);
}

TEST(FileWriterTest, AWriteNotYetOnTheDiskReadsAsPending) {
    const testing::TempFolder folder;
    FileWriter writer(FileWriter::Mode::Background);
    const fs::path file = folder.Path() / "level_60.json";
    const fs::path other = folder.Path() / "level_61.json";
    // Has to come before the writes, so that they queue up behind the blocked job.
    HeldWriter held(writer);
    writer.WriteFile(file, "first");
    writer.WriteFile(other, "other");
    writer.WriteFile(file, "second");
    // Two writes to this file are waiting, and a reader has to get the newer text, as if both had
    // landed.
    EXPECT_EQ(writer.PendingText(file), "second");
    EXPECT_EQ(writer.PendingText(other), "other");
    EXPECT_EQ(writer.PendingText(folder.Path() / "level_62.json"), std::nullopt);
    // The holding job counts as well as the three writes, and the second write to the same file
    // does not swallow the first: 1 + 3 = 4.
    EXPECT_EQ(writer.PendingCount(), 4u);
    EXPECT_FALSE(fs::exists(file)) << "the writer is held, so nothing may have landed";
    // Finish waits for the queue, so calling it on this thread before the release would never
    // return.
    held.Release();
    writer.Finish();
    EXPECT_EQ(writer.PendingText(file), std::nullopt);
    EXPECT_EQ(files::ReadText(file), "second");
}

TEST(FileWriterTest, AFailedWriteIsToldWithItsReasonAndTheNextOnesStillLand) {
    // Both modes have to give the same outcomes in the same order, so the body makes the same
    // calls for each, Finish and DeliverOutcomes included.
    for (const FileWriter::Mode mode : {FileWriter::Mode::AtOnce, FileWriter::Mode::Background}) {
        SCOPED_TRACE(mode == FileWriter::Mode::AtOnce ? "at once" : "in the background");
        const testing::TempFolder folder;
        files::WriteTextAtomic(folder.Path() / "plain", "a file where a folder would have to be");
        FileWriter writer(mode);
        std::vector<std::optional<std::string>> outcomes;
        const auto keep = [&outcomes](const std::optional<std::string>& failure) { outcomes.push_back(failure); };
        writer.WriteFile(folder.Path() / "plain" / "settings.json", "{}", files::FileAccess::Everyone, keep);
        // A job that throws is told like a failed write, with the exception's what() as its
        // reason, and must not stop the write queued after it.
        writer.Run([] { throw std::invalid_argument("a record that cannot be stored"); }, keep);
        writer.WriteFile(folder.Path() / "after.json", "after", files::FileAccess::Everyone, keep);
        writer.Finish();
        writer.DeliverOutcomes();
        ASSERT_EQ(outcomes.size(), 3u);
        ASSERT_TRUE(outcomes[0].has_value());
        EXPECT_NE(outcomes[0]->find("plain"), std::string::npos) << *outcomes[0];
        EXPECT_EQ(outcomes[1], "a record that cannot be stored");
        EXPECT_EQ(outcomes[2], std::nullopt);
        EXPECT_EQ(files::ReadText(folder.Path() / "after.json"), "after");
    }
}

TEST(FileWriterTest, EndingTheWriterFinishesEveryWriteHandedOver) {
    const testing::TempFolder folder;
    {
        // There is no Finish here on purpose: leaving the block destroys the writer, and its
        // destructor has to work off whatever is still queued. The folder is declared outside so
        // that it outlives the writer.
        FileWriter writer(FileWriter::Mode::Background);
        for (int i = 0; i < 50; ++i) {
            writer.WriteFile(folder.Path() / ("f" + std::to_string(i)), std::to_string(i));
        }
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(files::ReadText(folder.Path() / ("f" + std::to_string(i))), std::to_string(i));
    }
}

TEST(FileWriterTest, ThreadsHandingOverWritesAtOnceLoseNone) {
    const testing::TempFolder folder;
    FileWriter writer(FileWriter::Mode::Background);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&writer, &folder, t] {
            for (int i = 0; i < 25; ++i) {
                // Each thread has a file of its own. Writes of different threads may interleave
                // freely, but those of one thread must keep their order, so each file ends with
                // its last number, 24.
                writer.WriteFile(folder.Path() / ("t" + std::to_string(t)), std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        // Joined before Finish, so that all 100 writes have been handed over when the wait begins.
        thread.join();
    }
    writer.Finish();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(files::ReadText(folder.Path() / ("t" + std::to_string(t))), "24");
    }
}

// The engine of a window writes its settings through the writer: a frame only hands them over,
// a failure is reported on a later frame as before, and shutting down waits for the disk.
TEST(FileWriterTest, TheEngineWritesItsSettingsInTheBackgroundAndWaitsAtShutdown) {
    const testing::TempFolder folder;
    {
        EngineConfig config;
        config.dataFolder = folder.Path();
        config.writeFilesInBackground = true;
        Engine engine(config);
        ASSERT_EQ(engine.Writer().GetMode(), FileWriter::Mode::Background);
        engine.GetSettings().SetInt("RESTART_COUNT", 3);
        // Pausing makes the engine save. The dirty flag clears at the hand-over, before the write
        // is known to have landed, and a failure has to set it again, as the second half checks.
        engine.NotifyPause(true);
        EXPECT_FALSE(engine.GetSettings().IsDirty()) << "handed to the writer";
        engine.GetSettings().SetInt("RESTART_COUNT", 4);
        engine.Shutdown();
        // Read from the disk by a separate Settings while the engine still exists, so Shutdown
        // itself must have waited. A result of 3 would mean that the change made after the pause
        // was lost.
        EXPECT_EQ(Settings(folder.Path() / Settings::FileName).GetInt("RESTART_COUNT"), 4);
    }

    // The settings' temporary name taken by a folder: every write fails.
    const testing::TempFolder broken;
    // The folder inside keeps the one at the temporary name from being empty, so a plain remove
    // could not clear the name either.
    fs::create_directories(files::TemporaryPathFor(broken.Path() / Settings::FileName) / "in the way");
    ScopedLogCapture log;
    EngineConfig config;
    config.dataFolder = broken.Path();
    config.writeFilesInBackground = true;
    Engine engine(config);
    engine.GetSettings().SetInt("RESTART_COUNT", 5);
    engine.NotifyPause(true);
    // Lets the write fail without running a frame, which separates the failure itself from the
    // telling of it in the Step below.
    engine.Writer().Finish();
    EXPECT_FALSE(log.Contains("Saving the settings failed")) << "told on the frame, not on the writer's thread";
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("Saving the settings failed", LogLevel::Error));
    EXPECT_TRUE(engine.GetSettings().IsDirty()) << "kept to be written again";
}

} // namespace
} // namespace tarvelle::engine
