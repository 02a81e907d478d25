#include "server/storage/SqliteDatabase.h"

#include <future>
#include <sqlite3.h>
#include <unordered_map>

namespace tarvelle::server {

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
            const std::string message = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            throw DatabaseError("The database file " + file.string() + " cannot be opened: " + message);
        }
        sqlite3_busy_timeout(_db, 10000);
        sqlite3_extended_result_codes(_db, 1);
        // WAL: readers never wait for the writer. NORMAL syncs at checkpoints: a committed
        // write survives the server being killed, a power cut may lose the last ones.
        // No connection checkpoints when it commits; the database's checkpoint thread does.
        RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                  "PRAGMA wal_autocheckpoint=0;");
    }
    ~SqliteConnection() override {
        for (auto& [sql, statement] : _statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(_db);
    }

    std::vector<SqlRow> Run(std::string_view sql, std::initializer_list<SqlValue> values) override {
        sqlite3_stmt* statement = Prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        int index = 1;
        for (const SqlValue& value : values) {
            Bind(statement, index++, value);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) {
                break;
            }
            if (step != SQLITE_ROW) {
                const std::string message = sqlite3_errmsg(_db);
                sqlite3_reset(statement);
                throw DatabaseError("SQLite failed a statement: " + message);
            }
            const int columns = sqlite3_column_count(statement);
            std::vector<std::optional<std::string>> cells;
            cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    cells.emplace_back();
                    continue;
                }
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, c));
                const int size = sqlite3_column_bytes(statement, c);
                cells.emplace_back(data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string());
            }
            rows.emplace_back(std::move(cells));
        }
        _changes = sqlite3_changes64(_db);
        sqlite3_reset(statement);
        return rows;
    }

    [[nodiscard]] std::int64_t Changes() const override { return _changes; }
    [[nodiscard]] SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

    void RunScript(std::string_view sql) override {
        char* error = nullptr;
        if (sqlite3_exec(_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : sqlite3_errmsg(_db);
            sqlite3_free(error);
            throw DatabaseError("SQLite failed: " + message);
        }
    }

    // False once SQLite has given up the open transaction itself (a full disk, an I/O error).
    [[nodiscard]] bool InTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

    // Calls wanted(pages in the log) after every commit on this connection.
    void OnCommit(int (*wanted)(void*, sqlite3*, const char*, int), void* context) {
        sqlite3_wal_hook(_db, wanted, context);
    }

    // Copies the log into the database file. Passive: what it can without holding up the writer
    // or the readers. Restart: all of it, waiting for readers of older pages to finish (under the
    // busy timeout) and holding up writers meanwhile, so that the log starts over.
    void Checkpoint(bool restart) {
        int logPages = 0;
        int copied = 0;
        const int mode = restart ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
        if (sqlite3_wal_checkpoint_v2(_db, nullptr, mode, &logPages, &copied) != SQLITE_OK &&
            sqlite3_errcode(_db) != SQLITE_BUSY) {
            throw DatabaseError(std::string("SQLite cannot checkpoint its log: ") + sqlite3_errmsg(_db));
        }
    }

private:
    sqlite3_stmt* Prepared(std::string_view sql) {
        const std::string key(sql);
        if (const auto it = _statements.find(key); it != _statements.end()) {
            return it->second;
        }
        // The statements number their values $1, $2, ...; SQLite's ?NNN binds the same index.
        std::string text = key;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') {
                text[i] = '?';
            }
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(_db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            throw DatabaseError(std::string("SQLite cannot prepare a statement: ") + sqlite3_errmsg(_db));
        }
        _statements.emplace(key, statement);
        return statement;
    }

    static void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, index, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement, index, *d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* b = std::get_if<Bytes>(&value)) {
            sqlite3_bind_blob64(statement, index, b->data(), b->size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index);
        }
    }

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    std::int64_t _changes = 0;
};

namespace {

// A batch is as large as the queue, up to this many requests: one commit for all of them.
constexpr std::size_t MaxBatch = 128;
// Log pages (4 KiB each) after which the checkpoint thread is woken.
constexpr int CheckpointPages = 1000;
// The log starts over only once a checkpoint has copied all of it while no reader needs it,
// which the checkpoint thread never sees while writes and reads keep coming. At this length the
// writer checkpoints too, between two batches, and starts the log over: the thread has copied
// most of it, so the writer copies the last pages only and waits for the readers of a moment.
constexpr int RestartPages = 4 * CheckpointPages;

} // namespace

struct SqliteDatabase::WriteJob {
    const std::function<void(SqlConnection&)>* Work = nullptr;
    std::exception_ptr Error;
    std::promise<void> Done;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, std::size_t poolSize) : _file(file) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    for (std::size_t i = 0; i < std::max<std::size_t>(poolSize, 1); ++i) {
        _idle.push_back(std::make_unique<SqliteConnection>(file));
    }
    _writer = std::make_unique<SqliteConnection>(file);
    _checkpointer = std::make_unique<SqliteConnection>(file);
    _writer->OnCommit(
        [](void* context, sqlite3* /*db*/, const char* /*name*/, int pages) {
            auto* self = static_cast<SqliteDatabase*>(context);
            self->_logPages = pages;
            if (pages >= CheckpointPages) {
                {
                    std::lock_guard lock(self->_checkpointMutex);
                    self->_logLong = true;
                }
                self->_checkpointWanted.notify_one();
            }
            return SQLITE_OK;
        },
        this);
    _checkpointThread = std::thread([this] { CheckpointLoop(); });
    _writeThread = std::thread([this] { WriteLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
    {
        std::lock_guard lock(_queueMutex);
        _stopping = true;
    }
    _queued.notify_one();
    _writeThread.join();
    {
        std::lock_guard lock(_checkpointMutex);
        _checkpointStopping = true;
    }
    _checkpointWanted.notify_one();
    _checkpointThread.join();
}

std::unique_ptr<SqliteConnection> SqliteDatabase::Take() {
    std::unique_lock lock(_poolMutex);
    _poolFree.wait(lock, [this] { return !_idle.empty(); });
    std::unique_ptr<SqliteConnection> connection = std::move(_idle.back());
    _idle.pop_back();
    return connection;
}

void SqliteDatabase::Give(std::unique_ptr<SqliteConnection> connection) {
    {
        std::lock_guard lock(_poolMutex);
        _idle.push_back(std::move(connection));
    }
    _poolFree.notify_one();
}

void SqliteDatabase::Transact(bool writes, const std::function<void(SqlConnection&)>& work) {
    if (writes) {
        // The writer answers only after the transaction holding this work has committed.
        WriteJob job;
        job.Work = &work;
        std::future<void> done = job.Done.get_future();
        {
            std::lock_guard lock(_queueMutex);
            _queue.push_back(&job);
        }
        _queued.notify_one();
        done.get();
        if (job.Error) {
            std::rethrow_exception(job.Error);
        }
        return;
    }
    std::unique_ptr<SqliteConnection> connection = Take();
    try {
        connection->RunScript("BEGIN");
        work(*connection);
        connection->RunScript("COMMIT");
    } catch (...) {
        try {
            connection->RunScript("ROLLBACK");
        } catch (const DatabaseError&) {
            // No transaction was open; the connection stays usable.
        }
        Give(std::move(connection));
        throw;
    }
    Give(std::move(connection));
}

void SqliteDatabase::WriteLoop() {
    std::vector<WriteJob*> batch;
    for (;;) {
        {
            std::unique_lock lock(_queueMutex);
            _queued.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) {
                return;
            }
            while (!_queue.empty() && batch.size() < MaxBatch) {
                batch.push_back(_queue.front());
                _queue.pop_front();
            }
        }
        WriteBatch(batch);
        batch.clear();
        if (_logPages >= RestartPages) {
            _logPages = 0;
            try {
                const std::lock_guard running(_checkpointRunning);
                _writer->Checkpoint(true);
            } catch (const DatabaseError&) {
                // The log grows on; the next long log tries again.
            }
        }
    }
}

void SqliteDatabase::WriteBatch(std::vector<WriteJob*>& batch) {
    SqliteConnection& connection = *_writer;
    const auto answer = [](WriteJob* job) { job->Done.set_value(); };
    // Work applied in the open transaction, answered when it commits.
    std::vector<WriteJob*> applied;
    const auto begin = [&](std::size_t from) {
        try {
            connection.RunScript("BEGIN IMMEDIATE");
            return true;
        } catch (...) {
            for (std::size_t i = from; i < batch.size(); ++i) {
                batch[i]->Error = std::current_exception();
                answer(batch[i]);
            }
            return false;
        }
    };
    if (!begin(0)) {
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        WriteJob* job = batch[i];
        try {
            connection.RunScript("SAVEPOINT request");
            (*job->Work)(connection);
            connection.RunScript("RELEASE request");
            applied.push_back(job);
            continue;
        } catch (...) {
            job->Error = std::current_exception();
        }
        // This request's writes are undone; the others' stay in the transaction.
        if (connection.InTransaction()) {
            try {
                connection.RunScript("ROLLBACK TO request; RELEASE request");
            } catch (const DatabaseError&) {
                // Checked below: without a transaction the batch starts over.
            }
        }
        answer(job);
        if (!connection.InTransaction()) {
            // SQLite dropped the whole transaction and the earlier requests' writes with it.
            for (WriteJob* earlier : applied) {
                earlier->Error = job->Error;
                answer(earlier);
            }
            applied.clear();
            if (!begin(i + 1)) {
                return;
            }
        }
    }
    try {
        connection.RunScript("COMMIT");
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            connection.RunScript("ROLLBACK");
        } catch (const DatabaseError&) {
            // The failed commit rolled back already.
        }
        for (WriteJob* job : applied) {
            job->Error = error;
        }
    }
    for (WriteJob* job : applied) {
        answer(job);
    }
}

void SqliteDatabase::CheckpointLoop() {
    for (;;) {
        {
            std::unique_lock lock(_checkpointMutex);
            _checkpointWanted.wait(lock, [this] { return _checkpointStopping || _logLong; });
            if (_checkpointStopping) {
                return;
            }
            _logLong = false;
        }
        try {
            const std::lock_guard running(_checkpointRunning);
            _checkpointer->Checkpoint(false);
        } catch (const DatabaseError&) {
            // The next long log tries again; until then readers find the writes in the log.
        }
    }
}

} // namespace tarvelle::server
