// The shared database for one or more server instances: PostgreSQL through libpq, a pool of
// connections per instance, each keeping its own prepared statements.
#pragma once

#include "server/storage/SqlDatabase.h"

#include <condition_variable>
#include <mutex>

namespace tarvelle::server {

class PostgresConnection;

class PostgresDatabase final : public SqlDatabase {
public:
    PostgresDatabase(std::string url, std::size_t poolSize);
    ~PostgresDatabase() override;

    void Transact(bool writes, const std::function<void(SqlConnection&)>& work) override;
    [[nodiscard]] SqlDialect Dialect() const override { return SqlDialect::Postgres; }

private:
    std::unique_ptr<PostgresConnection> Take();
    void Give(std::unique_ptr<PostgresConnection> connection);

    std::string _url;
    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<PostgresConnection>> _idle;
};

} // namespace tarvelle::server
