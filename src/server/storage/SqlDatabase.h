// The two databases the server stores in, behind one small interface: a transaction on a pooled
// connection that runs prepared statements with bound values. Statements are written once, with
// $1, $2, ... for their values, and each connection prepares and keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelle::server {

using Bytes = std::vector<std::uint8_t>;
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

enum class SqlDialect { Sqlite, Postgres };

// A result row; every cell is kept as its bytes (numbers as their decimal text).
class SqlRow {
public:
    explicit SqlRow(std::vector<std::optional<std::string>> cells) : _cells(std::move(cells)) {}

    [[nodiscard]] bool IsNull(std::size_t column) const { return !_cells.at(column).has_value(); }
    [[nodiscard]] std::int64_t Int(std::size_t column) const;
    [[nodiscard]] double Real(std::size_t column) const;
    [[nodiscard]] const std::string& Text(std::size_t column) const;
    [[nodiscard]] Bytes Blob(std::size_t column) const;

private:
    std::vector<std::optional<std::string>> _cells;
};

// The database is out of reach or failed a statement; the request answers 503 or 500.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement (prepared on first use on this connection) and returns its rows.
    virtual std::vector<SqlRow> Run(std::string_view sql, std::initializer_list<SqlValue> values) = 0;
    // Rows changed by the last statement that Run ran.
    [[nodiscard]] virtual std::int64_t Changes() const = 0;
    [[nodiscard]] virtual SqlDialect Dialect() const = 0;
    // Plain statements without values (transaction control, schema); never built from input.
    virtual void RunScript(std::string_view sql) = 0;
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // Runs work inside one transaction and commits it; a transaction the database gave up on for
    // a conflict with another (a deadlock, a serialisation failure) is run again from the start,
    // so work must keep its results only in what it assigns.
    virtual void Transact(bool writes, const std::function<void(SqlConnection&)>& work) = 0;
    [[nodiscard]] virtual SqlDialect Dialect() const = 0;
};

// "sqlite:PATH" or "postgresql://..."; throws std::invalid_argument for anything else.
[[nodiscard]] std::unique_ptr<SqlDatabase> OpenDatabase(const std::string& url, std::size_t poolSize);

} // namespace tarvelle::server
