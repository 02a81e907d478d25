// Writes files of the data folder durably and in the order they were handed over: on a thread of
// its own, so a frame never waits for the disk, or at once where no thread is wanted (headless
// runs, and the browser page, whose data folder lives in memory until the browser stores it).
#pragma once

#include "engine/Files.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvelle::engine {

class FileWriter {
public:
    enum class Mode {
        // Each write is done inside the call that hands it over; its outcome is told at once.
        AtOnce,
        // One thread of the writer's own does the writes, one after the other.
        Background,
    };
    // Told once a write is done: no failure, or its reason. Runs on the thread that calls
    // DeliverOutcomes (the frame), never on the writer's own, in the order of the writes.
    using Outcome = std::function<void(const std::optional<std::string>& failure)>;
    // A write of several steps (a file and its backup); an exception is its failure.
    using Job = std::function<void()>;

    explicit FileWriter(Mode mode);
    // Finishes every write handed over before it ends (outcomes not yet told are dropped).
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The one way to store a file durably: replaces path with text atomically
    // (files::WriteTextAtomic) once every write handed over before is done. Any thread may call it.
    void WriteFile(std::filesystem::path path, std::string text,
                   files::FileAccess access = files::FileAccess::Everyone, Outcome outcome = {});
    // Runs job once every write handed over before is done.
    void Run(Job job, Outcome outcome = {});

    // The text of the newest write to path that is not on the disk yet, so a reader sees what
    // was handed over before it lands.
    [[nodiscard]] std::optional<std::string> PendingText(const std::filesystem::path& path) const;
    // Writes handed over and not yet done.
    [[nodiscard]] std::size_t PendingCount() const;
    // Waits until every write handed over is done: quitting keeps nothing back.
    void Finish();
    // Tells the outcomes of the writes done since the last call, in their order.
    void DeliverOutcomes();
    [[nodiscard]] Mode GetMode() const { return _mode; }

private:
    struct Task {
        Job job;
        Outcome outcome;
        // For PendingText: the file a plain write replaces and the text it writes.
        std::filesystem::path path;
        std::shared_ptr<const std::string> text;
    };
    struct Done {
        Outcome outcome;
        std::optional<std::string> failure;
    };

    void Hand(Task task);
    void WriteLoop();
    static std::optional<std::string> Attempt(const Job& job);

    Mode _mode;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::mutex _atOnceMutex;
    // The task at the front is under way until the writer takes it off.
    std::deque<Task> _queue;
    std::vector<Done> _done;
    bool _stopping = false;
    std::thread _thread;
};

// Hands a write to the writer of the engine running on this thread (written at once where none
// runs); a failure is logged on the frame as an error, "<failureText>: <reason>".
void WriteFileLoggingFailure(std::filesystem::path path, std::string text, files::FileAccess access,
                             std::string failureText);

} // namespace tarvelle::engine
