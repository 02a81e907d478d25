#include "server/storage/SqliteDatabase.h"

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
        // Checkpoints (each with two disk syncs, under the write lock) every 10,000 pages of log
        // rather than 1,000: fewer stalls for the writers queued behind one.
        RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                  "PRAGMA wal_autocheckpoint=10000;");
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

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, std::size_t poolSize) : _file(file) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    for (std::size_t i = 0; i < std::max<std::size_t>(poolSize, 1); ++i) {
        _idle.push_back(std::make_unique<SqliteConnection>(file));
    }
}

SqliteDatabase::~SqliteDatabase() = default;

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
    std::unique_lock<std::mutex> writer(_writer, std::defer_lock);
    if (writes) {
        writer.lock();
    }
    std::unique_ptr<SqliteConnection> connection = Take();
    try {
        connection->RunScript(writes ? "BEGIN IMMEDIATE" : "BEGIN");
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

} // namespace tarvelle::server
