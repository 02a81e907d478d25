// The last replays in the data folder ("Replays/"): each finished match is written off the frame,
// and only the newest ten are kept.
#pragma once

#include "replay/Replay.h"

#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace tarvelle::replay {

class ReplayStore {
public:
    static constexpr const char* FolderName = "Replays";
    static constexpr const char* Extension = ".trpl";
    static constexpr std::size_t KeptReplays = 10;

    explicit ReplayStore(std::filesystem::path dataFolder) : _dataFolder(std::move(dataFolder)) {}
    // Waits for a write still under way, so a closing game keeps its last match.
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    // Hands the replay to a writer of its own (none on the web, where files are memory until synced)
    // named by the wall clock in milliseconds: the frame never waits for the disk.
    void Keep(Replay replay, std::int64_t wallMilliseconds);
    // Waits for the write under way, if any (tests, and before a replay is read back).
    void Flush();

    // Writes the replay and removes all but the newest kept; logs and drops what it cannot write.
    static void WriteNow(const std::filesystem::path& dataFolder, const Replay& replay, std::int64_t wallMilliseconds);
    // The stored replays, newest first.
    [[nodiscard]] static std::vector<std::filesystem::path> List(const std::filesystem::path& dataFolder);

private:
    std::filesystem::path _dataFolder;
    std::future<void> _writing;
};

} // namespace tarvelle::replay
