// The embedded database: one SQLite file in write-ahead-log mode, a pool of connections that read
// side by side, and one writer thread that owns the only writing connection. Writing requests
// queue for it first come, first served; it takes every request waiting (up to a batch) into one
// transaction, each in its own savepoint, and answers them all once that transaction commits, so
// one commit carries the writes of many players. A third thread moves the log into the database
// file (the checkpoint and its disk syncs) beside the writer rather than inside its commits.
#pragma once

#include "server/storage/SqlDatabase.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tarvelle::server {

class SqliteConnection;

class SqliteDatabase final : public SqlDatabase {
public:
    SqliteDatabase(const std::filesystem::path& file, std::size_t poolSize);
    ~SqliteDatabase() override;

    void Transact(bool writes, const std::function<void(SqlConnection&)>& work) override;
    [[nodiscard]] SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

private:
    struct WriteJob;

    std::unique_ptr<SqliteConnection> Take();
    void Give(std::unique_ptr<SqliteConnection> connection);
    void WriteLoop();
    void WriteBatch(std::vector<WriteJob*>& batch);
    void CheckpointLoop();

    std::filesystem::path _file;
    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<SqliteConnection>> _idle;

    std::unique_ptr<SqliteConnection> _writer;
    std::mutex _queueMutex;
    std::condition_variable _queued;
    std::deque<WriteJob*> _queue;
    bool _stopping = false;
    // Pages in the log after the last commit; written and read by the writer thread alone.
    int _logPages = 0;
    std::thread _writeThread;

    std::unique_ptr<SqliteConnection> _checkpointer;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWanted;
    bool _logLong = false;
    bool _checkpointStopping = false;
    std::thread _checkpointThread;
    // Held while either connection checkpoints: SQLite answers a checkpoint that meets another
    // with "busy" at once, without waiting, so the writer's restart would never come while the
    // checkpoint thread keeps up with the writes.
    std::mutex _checkpointRunning;
};

} // namespace tarvelle::server
