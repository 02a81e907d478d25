// The embedded database: one SQLite file in write-ahead-log mode, a pool of connections that read
// side by side, and one writer at a time (taken in this process before SQLite is asked, so
// writers queue instead of spinning on a busy file).
#pragma once

#include "server/storage/SqlDatabase.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace tarvelle::server {

class SqliteConnection;

class SqliteDatabase final : public SqlDatabase {
public:
    SqliteDatabase(const std::filesystem::path& file, std::size_t poolSize);
    ~SqliteDatabase() override;

    void Transact(bool writes, const std::function<void(SqlConnection&)>& work) override;
    [[nodiscard]] SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

private:
    std::unique_ptr<SqliteConnection> Take();
    void Give(std::unique_ptr<SqliteConnection> connection);

    std::filesystem::path _file;
    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<SqliteConnection>> _idle;
    std::mutex _writer;
};

} // namespace tarvelle::server
