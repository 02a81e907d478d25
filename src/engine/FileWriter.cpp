/*
 * Takes writes as tasks and carries them out either inside the call or one by one on a background
 * thread. Hand is where the two ways part: at once, the task runs and its outcome is told before
 * the call returns; otherwise it joins _queue, which WriteLoop empties from the front. _mutex
 * guards the queue, the finished outcomes and the stop flag, and is released while a job runs.
 * Background outcomes gather in _done until DeliverOutcomes is called, so Finish alone doesn't
 * tell them.
 */
#include "engine/FileWriter.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <exception>
#include <system_error>
#include <utility>

namespace tarvelle::engine {

FileWriter::FileWriter(Mode mode) : _mode(mode) {
    if (_mode != Mode::Background) {
        return;
    }
    try {
        _thread = std::thread([this] { WriteLoop(); });
    } catch (const std::system_error& e) {
        Log::Warning(std::string("The file writer has no thread of its own (") + e.what() +
                     "); files are written at once.");
        _mode = Mode::AtOnce;
    }
}

FileWriter::~FileWriter() {
    if (!_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(_mutex);
        // Set under the lock, so the writer cannot miss it between testing its condition and going
        // to sleep. WriteLoop returns only on an empty queue, so join also waits for the writes
        // left.
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void FileWriter::WriteFile(std::filesystem::path path, std::string text, files::FileAccess access,
                           Outcome outcome) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    Task task;
    // The job copies path, which is moved away below, and shares the text with the task instead of
    // copying it.
    task.job = [path, shared, access] { files::WriteTextAtomic(path, *shared, access); };
    task.outcome = std::move(outcome);
    task.path = std::move(path);
    task.text = std::move(shared);
    Hand(std::move(task));
}

void FileWriter::Run(Job job, Outcome outcome) {
    Task task;
    task.job = std::move(job);
    task.outcome = std::move(outcome);
    Hand(std::move(task));
}

std::optional<std::string> FileWriter::Attempt(const Job& job) {
    try {
        job();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("an unknown error");
    }
}

void FileWriter::Hand(Task task) {
    if (_mode == Mode::AtOnce) {
        std::optional<std::string> failure;
        {
            // Two threads writing one file at once would share its temporary file.
            const std::lock_guard lock(_atOnceMutex);
            failure = Attempt(task.job);
        }
        // Told after the lock is released, so an outcome may hand over another write without
        // locking _atOnceMutex twice.
        if (task.outcome) {
            task.outcome(failure);
        }
        return;
    }
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(std::move(task));
    }
    _wake.notify_one();
}

void FileWriter::WriteLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) {
            return; // stopping, and nothing is left to write
        }
        // The task stays queued while it runs, so PendingText still finds its text.
        const Job job = _queue.front().job;
        // Handing over a write never waits for the disk, since the job runs from its own copy
        // without the lock.
        lock.unlock();
        std::optional<std::string> failure = Attempt(job);
        lock.lock();
        // Still the same task: others only add at the back, and this thread alone removes from the
        // front.
        Task finished = std::move(_queue.front());
        _queue.pop_front();
        if (finished.outcome) {
            _done.push_back({std::move(finished.outcome), std::move(failure)});
        }
        // Comes after the outcome is stored, so Finish followed by DeliverOutcomes tells the last
        // write too.
        if (_queue.empty()) {
            _idle.notify_all();
        }
    }
}

std::optional<std::string> FileWriter::PendingText(const std::filesystem::path& path) const {
    const std::lock_guard lock(_mutex);
    // Searched from the back: with "a" and then "b" queued for one path, "b" is returned. Tasks
    // from Run carry no text and are skipped.
    for (auto it = _queue.rbegin(); it != _queue.rend(); ++it) {
        if (it->text && it->path == path) {
            return *it->text;
        }
    }
    return std::nullopt;
}

std::size_t FileWriter::PendingCount() const {
    const std::lock_guard lock(_mutex);
    return _queue.size();
}

void FileWriter::Finish() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty(); });
}

void FileWriter::DeliverOutcomes() {
    std::vector<Done> done;
    {
        const std::lock_guard lock(_mutex);
        if (_done.empty()) {
            return;
        }
        // Taken out under the lock but called without it, as an outcome may hand over a new write,
        // which needs _mutex.
        done.swap(_done);
    }
    for (Done& d : done) {
        d.outcome(d.failure);
    }
}

void WriteFileLoggingFailure(std::filesystem::path path, std::string text, files::FileAccess access,
                             std::string failureText) {
    auto outcome = [why = std::move(failureText)](const std::optional<std::string>& failure) {
        if (failure) {
            Log::Error(why + ": " + *failure);
        }
    };
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->Writer().WriteFile(std::move(path), std::move(text), access, std::move(outcome));
        return;
    }
    // The temporary writer has written the file and told the outcome before it is destroyed at the
    // end of this statement.
    FileWriter(FileWriter::Mode::AtOnce).WriteFile(std::move(path), std::move(text), access, std::move(outcome));
}

} // namespace tarvelle::engine
