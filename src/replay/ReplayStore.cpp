/*
 * Keeps a short history of replays as files whose names sort by time. Keep passes each replay to
 * WriteNow, on a background task except on the web, and WriteNow then prunes by what List returns.
 * The single future is the only link to a running write, so Flush and the destructor wait on it.
 */
#include "replay/ReplayStore.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace tarvelle::replay {

namespace fs = std::filesystem;

ReplayStore::~ReplayStore() {
    Flush();
}

void ReplayStore::Flush() {
    if (_writing.valid()) {
        _writing.wait();
        _writing = {};
    }
}

void ReplayStore::Keep(Replay replay, std::int64_t wallMilliseconds) {
#ifdef __EMSCRIPTEN__
    WriteNow(_dataFolder, replay, wallMilliseconds);
#else
    // One write at a time: a second match cannot end while the first one's few hundred kilobytes go out.
    Flush();
    // The task owns copies of the folder and the replay, so it never touches the store. Without
    // the flush above, the new task would start before the assignment waited for the old one, and
    // two writers could prune together.
    _writing = std::async(std::launch::async, [folder = _dataFolder, replay = std::move(replay), wallMilliseconds] {
        WriteNow(folder, replay, wallMilliseconds);
    });
#endif
}

void ReplayStore::WriteNow(const fs::path& dataFolder, const Replay& replay, std::int64_t wallMilliseconds) {
    // Flush waits but never calls get(), so an exception leaving here would vanish unseen in the
    // future.
    try {
        const fs::path folder = dataFolder / FolderName;
        engine::files::CreateDirectories(folder);
        char name[48];
        // Zero padding makes text order match time order: 1700000000000 becomes
        // replay-001700000000000. Negative times become 0, as a minus sign would break that order.
        std::snprintf(name, sizeof name, "replay-%015lld%s", static_cast<long long>(std::max<std::int64_t>(wallMilliseconds, 0)),
                      Extension);
        engine::files::WriteTextAtomic(folder / name, ReplayFile::Encode(replay));
        const std::vector<fs::path> stored = List(dataFolder);
        // With 12 files stored, indexes 10 and 11 go, the two oldest. A file that cannot be
        // removed is tried again after the next write.
        for (std::size_t i = KeptReplays; i < stored.size(); ++i) {
            std::error_code ignored;
            fs::remove(stored[i], ignored);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The replay of the last match could not be kept: ") + e.what());
    }
}

std::vector<fs::path> ReplayStore::List(const fs::path& dataFolder) {
    std::vector<fs::path> found;
    std::error_code error;
    // A missing folder sets the error, so the loop is skipped and the list is empty.
    for (fs::directory_iterator it(dataFolder / FolderName, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && name.starts_with("replay-") && name.ends_with(Extension)) {
            found.push_back(it->path());
        }
    }
    // The names hold the time at a fixed width: the greatest name is the newest.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return found;
}

} // namespace tarvelle::replay
