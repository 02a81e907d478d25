// A server test runs once on SQLite and once on PostgreSQL (skipped when no cluster is named).
#pragma once

#include "server/ServerProcess.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {

class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        database = std::make_unique<TestDatabase>(GetParam());
        if (database->Unavailable()) {
            GTEST_SKIP() << "No PostgreSQL cluster: scripts/test-server-postgres.sh runs these.";
        }
    }
    // A server on the test's database; several may run at once, as instances of one service.
    std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> options = {"--rate-limit", "0"}) {
        static int instance = 0;
        return std::make_unique<ServerProcess>(database->Url(), database->Folder() / ("data-" + std::to_string(instance++)),
                                               std::move(options));
    }

    std::unique_ptr<TestDatabase> database;
};

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return NameOf(info.param);
}

#define TARVELLE_SERVER_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName)

} // namespace tarvelle::testing
