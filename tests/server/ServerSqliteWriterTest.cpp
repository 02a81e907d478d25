// The SQLite writer takes many requests' writes into one transaction: each request's writes must
// stand or fall alone, and every write it answered must be in the file once it is reopened.
#include "server/storage/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

namespace tarvelle::testing {
namespace {

using server::DatabaseError;
using server::SqlConnection;
using server::SqliteDatabase;

class ServerSqliteWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        _folder = std::filesystem::temp_directory_path() / ("tarvelle-writer-" + std::to_string(random()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    [[nodiscard]] std::filesystem::path File() const { return _folder / "writer.sqlite3"; }

    static std::int64_t Count(SqliteDatabase& database, const std::string& where) {
        std::int64_t count = 0;
        database.Transact(false, [&](SqlConnection& connection) {
            count = connection.Run("SELECT COUNT(*) FROM items WHERE " + where, {}).at(0).Int(0);
        });
        return count;
    }

    // Writes from many threads at once; with `readBack` each writer also reads its row back at once.
    static void WriteRows(SqliteDatabase& database, int threadCount, int requestsEach, bool readBack, std::atomic<int>& unseen) {
        database.Transact(true, [](SqlConnection& connection) {
            connection.RunScript("CREATE TABLE items (id INTEGER PRIMARY KEY, part INTEGER NOT NULL, pad BLOB)");
        });
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                const server::Bytes pad(8000, static_cast<std::uint8_t>(t));
                for (int r = 0; r < requestsEach; ++r) {
                    const std::int64_t id = static_cast<std::int64_t>(t) * 10000 + r;
                    database.Transact(true, [&](SqlConnection& connection) {
                        connection.Run("INSERT INTO items (id, part, pad) VALUES ($1, 1, $2)", {id, pad});
                    });
                    // Once answered, the write is committed: any reader sees it.
                    if (readBack && Count(database, "id = " + std::to_string(id)) != 1) {
                        ++unseen;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    std::filesystem::path _folder;
};

// How a failing request fails after its first insert.
enum class Failure { Throws, BreaksConstraint };

class ServerSqliteWriterFailureTest : public ServerSqliteWriterTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ServerSqliteWriterFailureTest, AFailingRequestUndoesItsOwnWritesOnly) {
    constexpr int Threads = 16;
    constexpr int RequestsEach = 40;
    std::atomic<int> failuresSeen{0};
    {
        SqliteDatabase database(File(), 4);
        database.Transact(true, [](SqlConnection& connection) {
            connection.RunScript("CREATE TABLE items (id INTEGER PRIMARY KEY, part INTEGER NOT NULL)");
        });
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                for (int r = 0; r < RequestsEach; ++r) {
                    const std::int64_t id = static_cast<std::int64_t>(t) * 1000 + r;
                    const bool fails = r % 4 == 3;
                    try {
                        database.Transact(true, [&](SqlConnection& connection) {
                            // Two rows per request; a failing one breaks after the first.
                            connection.Run("INSERT INTO items (id, part) VALUES ($1, 1)", {id * 2});
                            if (fails && GetParam() == Failure::Throws) {
                                throw std::runtime_error("the request gives up");
                            }
                            const std::int64_t second = fails ? id * 2 : id * 2 + 1;
                            connection.Run("INSERT INTO items (id, part) VALUES ($1, 2)", {second});
                        });
                        EXPECT_FALSE(fails) << "request " << id << " should have failed";
                    } catch (const DatabaseError&) {
                        EXPECT_TRUE(fails && GetParam() == Failure::BreaksConstraint) << "request " << id;
                        ++failuresSeen;
                    } catch (const std::runtime_error&) {
                        EXPECT_TRUE(fails && GetParam() == Failure::Throws) << "request " << id;
                        ++failuresSeen;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    EXPECT_EQ(failuresSeen, Threads * RequestsEach / 4);

    // Reopened: both rows of every request that succeeded, none of one that failed.
    SqliteDatabase reopened(File(), 1);
    const std::int64_t succeeded = Threads * RequestsEach * 3 / 4;
    EXPECT_EQ(Count(reopened, "1 = 1"), 2 * succeeded);
    EXPECT_EQ(Count(reopened, "part = 2"), succeeded);
    EXPECT_EQ(Count(reopened, "(id / 2) % 1000 % 4 = 3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, ServerSqliteWriterFailureTest,
                         ::testing::Values(Failure::Throws, Failure::BreaksConstraint),
                         [](const ::testing::TestParamInfo<Failure>& param) {
                             return param.param == Failure::Throws ? std::string("Throws") : std::string("BreaksConstraint");
                         });

TEST_F(ServerSqliteWriterTest, AnsweredWritesAreReadableAtOnce) {
    constexpr int Threads = 8;
    constexpr int RequestsEach = 400;
    SqliteDatabase database(File(), 4);
    std::atomic<int> unseen{0};
    WriteRows(database, Threads, RequestsEach, true, unseen);
    EXPECT_EQ(unseen, 0);
    EXPECT_EQ(Count(database, "1 = 1"), Threads * RequestsEach);
}

// With writes alone the writer's restart of the log must come even while the checkpoint thread
// keeps checkpointing (the two used to meet, and the restart was refused as busy every time).
TEST_F(ServerSqliteWriterTest, TheLogStartsOverInsteadOfGrowingWithEveryWrite) {
    constexpr int Threads = 8;
    constexpr int RequestsEach = 800;
    SqliteDatabase database(File(), 4);
    std::atomic<int> unseen{0};
    // No reader holds a snapshot here: a reader kept waiting on a busy machine may hold the log
    // back for as long as it waits, which says nothing of the writer.
    WriteRows(database, Threads, RequestsEach, false, unseen);
    EXPECT_EQ(Count(database, "1 = 1"), Threads * RequestsEach);
    // 6,400 rows of three pages each went through the log, about 80 MB; checkpoints let it start
    // over once it passes 16 MB.
    const auto log = std::filesystem::path(File().string() + "-wal");
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_LT(std::filesystem::file_size(log), 48U * 1024 * 1024);
}

} // namespace
} // namespace tarvelle::testing
