/*
 * Runs each transaction on a connection borrowed from a fixed number of pool slots, and runs it
 * again when the server reports a conflict. Transact takes a slot, puts BEGIN and COMMIT around
 * the work, and hands the slot back before it returns, retries or rethrows. Statements are
 * prepared once per connection, and their results go through one function that turns failures into
 * exceptions, notes the changed row count and copies the cells. The pool is shared under a mutex,
 * while a connection belongs to one transaction at a time and needs no lock.
 */
#include "server/storage/PostgresDatabase.h"

#include <cstring>
#include <libpq-fe.h>
#include <unordered_map>

namespace tarvelle::server {

namespace {

// PostgreSQL's built-in type number for bytea, used both to declare parameters and to recognise
// result columns.
constexpr Oid ByteaOid = 17;
// The first run counts too, so work is run at most eight times before the conflict reaches the
// caller.
constexpr int TransactionAttempts = 8;

// A transaction the server gave up on so that another could go on: run it again.
class RetryableConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A character that is not a hex digit counts as 0; there is no error.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

// bytea comes back in its hex text form, "\x0a1b...".
std::string DecodeBytea(const char* text, std::size_t length) {
    std::string bytes;
    if (length < 2 || text[0] != '\\' || text[1] != 'x') {
        return std::string(text, length);
    }
    bytes.reserve((length - 2) / 2);
    // Two digits make one byte: in "\x0a1b" the pair "0a" gives 0 * 16 + 10 = 10 and "1b" gives 1
    // * 16 + 11 = 27. An odd digit at the end is left out.
    for (std::size_t i = 2; i + 1 < length; i += 2) {
        bytes.push_back(static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
    }
    return bytes;
}

} // namespace

// Prepared statements live in the server session, so the map of their names lives and dies with
// the connection; a replacement starts empty and prepares again.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url) : _connection(PQconnectdb(url.c_str())) {
        if (_connection == nullptr || PQstatus(_connection) != CONNECTION_OK) {
            // The message is copied first because its text belongs to the connection being closed.
            // Closing has to happen here, since the destructor does not run for an object whose
            // constructor throws.
            const std::string message = _connection != nullptr ? PQerrorMessage(_connection) : "out of memory";
            PQfinish(_connection);
            _connection = nullptr;
            throw DatabaseError("PostgreSQL cannot be reached: " + message);
        }
        // Notices ("already exists, skipping") are for people at a console, not the request log.
        PQsetNoticeProcessor(_connection, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(_connection); }

    // Reads the status libpq holds without asking the server, so a lost connection shows here only
    // after a call on it has failed.
    [[nodiscard]] bool Healthy() const { return PQstatus(_connection) == CONNECTION_OK; }

    // Fills parallel arrays for libpq. The pointers lead into texts, which is therefore sized once
    // up front and must not grow afterwards.
    std::vector<SqlRow> Run(std::string_view sql, std::initializer_list<SqlValue> values) override {
        const std::string& name = Prepared(sql, values);
        std::vector<std::string> texts(values.size());
        std::vector<const char*> pointers(values.size(), nullptr);
        std::vector<int> lengths(values.size(), 0);
        std::vector<int> formats(values.size(), 0);
        std::size_t i = 0;
        for (const SqlValue& value : values) {
            if (const auto* n = std::get_if<std::int64_t>(&value)) {
                texts[i] = std::to_string(*n);
            } else if (const auto* d = std::get_if<double>(&value)) {
                char buffer[64];
                // Seventeen significant digits bring the same double back when the text is parsed;
                // 0.1 is sent as 0.10000000000000001.
                std::snprintf(buffer, sizeof buffer, "%.17g", *d);
                texts[i] = buffer;
            } else if (const auto* s = std::get_if<std::string>(&value)) {
                texts[i] = *s;
            } else if (const auto* b = std::get_if<Bytes>(&value)) {
                texts[i].assign(b->begin(), b->end());
                // Format 1 marks the value as binary, for which libpq needs the length; text
                // values are read up to their terminating zero.
                formats[i] = 1;
            }
            // A monostate keeps its null pointer, which libpq sends as SQL NULL. An empty string
            // has a pointer and so stays an empty string.
            if (!std::holds_alternative<std::monostate>(value)) {
                pointers[i] = texts[i].data();
                lengths[i] = static_cast<int>(texts[i].size());
            }
            ++i;
        }
        // The final 0 asks for results as text, which is why Rows has to decode bytea from hex.
        PGresult* result = PQexecPrepared(_connection, name.c_str(), static_cast<int>(values.size()),
                                          pointers.data(), lengths.data(), formats.data(), 0);
        return Rows(result);
    }

    [[nodiscard]] std::int64_t Changes() const override { return _changes; }
    [[nodiscard]] SqlDialect Dialect() const override { return SqlDialect::Postgres; }

    // Rows is called for its error check, and it also overwrites the change count: after a BEGIN,
    // Changes gives 0.
    void RunScript(std::string_view sql) override { Rows(PQexec(_connection, std::string(sql).c_str())); }

private:
    // The SQL text is the key, and the values of its first use fix the parameter types. The
    // returned reference stays valid as the map grows, because an unordered_map does not move its
    // elements.
    const std::string& Prepared(std::string_view sql, std::initializer_list<SqlValue> values) {
        const std::string key(sql);
        if (const auto it = _statements.find(key); it != _statements.end()) {
            return it->second;
        }
        // A bytea value is sent as its raw bytes; every other value as text that the server casts.
        std::vector<Oid> types;
        for (const SqlValue& value : values) {
            types.push_back(std::holds_alternative<Bytes>(value) ? ByteaOid : 0);
        }
        // Entries are not removed, so the size gives a fresh name: s1, s2 and so on. A failed
        // prepare throws before the entry is added, and the next use tries again.
        std::string name = "s" + std::to_string(_statements.size() + 1);
        Rows(PQprepare(_connection, name.c_str(), key.c_str(), static_cast<int>(types.size()), types.data()));
        return _statements.emplace(key, std::move(name)).first->second;
    }

    // Takes over the result and clears it. A null result, which libpq gives when it has none to
    // return, reports a fatal status and so takes the error path.
    std::vector<SqlRow> Rows(PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            const std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(_connection);
            // 40001 is a serialisation failure and 40P01 a deadlock. The state points into the
            // result, so it is compared before PQclear.
            const bool conflict = state != nullptr && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
            PQclear(result);
            if (conflict) {
                throw RetryableConflict("PostgreSQL gave up a transaction for another: " + message);
            }
            throw DatabaseError("PostgreSQL failed a statement: " + message);
        }
        const char* changed = PQcmdTuples(result);
        // The count arrives as text and is empty for commands that touch no rows, such as BEGIN;
        // that becomes 0.
        _changes = changed != nullptr && *changed != '\0' ? std::stoll(changed) : 0;
        std::vector<SqlRow> rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            std::vector<std::optional<std::string>> cells;
            cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue gives an empty string for a NULL too, so the two are told apart here.
                if (PQgetisnull(result, r, c)) {
                    cells.emplace_back();
                    continue;
                }
                const char* text = PQgetvalue(result, r, c);
                const auto length = static_cast<std::size_t>(PQgetlength(result, r, c));
                cells.emplace_back(PQftype(result, c) == ByteaOid ? DecodeBytea(text, length)
                                                                   : std::string(text, length));
            }
            rows.emplace_back(std::move(cells));
        }
        PQclear(result);
        return rows;
    }

    PGconn* _connection = nullptr;
    std::unordered_map<std::string, std::string> _statements;
    std::int64_t _changes = 0;
};

PostgresDatabase::PostgresDatabase(std::string url, std::size_t poolSize) : _url(std::move(url)) {
    // The first connection proves the address; the others are opened as requests need them.
    _idle.push_back(std::make_unique<PostgresConnection>(_url));
    // A null entry is a free slot without a connection yet: a pool size of 4 gives one open
    // connection and three nulls, and a size of 0 counts as 1.
    for (std::size_t i = 1; i < std::max<std::size_t>(poolSize, 1); ++i) {
        _idle.push_back(nullptr);
    }
}

// Defaulted here because destroying the pool needs the complete PostgresConnection, which the
// header only declares.
PostgresDatabase::~PostgresDatabase() = default;

// Blocks until a slot is free. Slots come and go at the end of the list, so the connection used
// last is reused first.
std::unique_ptr<PostgresConnection> PostgresDatabase::Take() {
    std::unique_ptr<PostgresConnection> connection;
    {
        std::unique_lock lock(_poolMutex);
        _poolFree.wait(lock, [this] { return !_idle.empty(); });
        connection = std::move(_idle.back());
        _idle.pop_back();
    }
    // Connecting happens outside the lock, so a slow connect does not hold up other threads. If it
    // fails, an empty slot goes back; otherwise the pool would shrink with each failure.
    try {
        if (connection == nullptr || !connection->Healthy()) {
            connection = std::make_unique<PostgresConnection>(_url);
        }
    } catch (...) {
        Give(nullptr);
        throw;
    }
    return connection;
}

void PostgresDatabase::Give(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(_poolMutex);
        _idle.push_back(std::move(connection));
    }
    _poolFree.notify_one();
}

// Work must let a DatabaseError pass: PostgreSQL answers the COMMIT of a failed transaction with a
// rollback and no error. Nor may work call Transact itself, since with one slot it would wait for
// the slot its own caller holds.
void PostgresDatabase::Transact(bool /*writes*/, const std::function<void(SqlConnection&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<PostgresConnection> connection = Take();
        try {
            connection->RunScript("BEGIN");
            work(*connection);
            connection->RunScript("COMMIT");
            Give(std::move(connection));
            return;
        } catch (const DatabaseError& error) {
            try {
                connection->RunScript("ROLLBACK");
            } catch (const DatabaseError&) {
                // A broken connection is replaced when it is next taken.
            }
            // The slot is returned before the next attempt, which takes one afresh like a new
            // request.
            Give(std::move(connection));
            // Only a conflict is worth another run; other database errors, and a conflict on the
            // last attempt, go to the caller.
            if (dynamic_cast<const RetryableConflict*>(&error) == nullptr || attempt == TransactionAttempts) {
                throw;
            }
        } catch (...) {
            // Exceptions that work raises for its own reasons undo the transaction as well, but
            // are not retried.
            try {
                connection->RunScript("ROLLBACK");
            } catch (const DatabaseError&) {
            }
            Give(std::move(connection));
            throw;
        }
    }
}

} // namespace tarvelle::server
