/*
 * Chooses the database from the prefix of the address and throws for an address that fits neither
 * kind; SQLite receives just the path, PostgreSQL the whole address.
 */
#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"

namespace tarvelle::server {

std::unique_ptr<SqlDatabase> OpenDatabase(const std::string& url, std::size_t poolSize) {
    // The prefix is 7 characters long, so a bare "sqlite:" without a path falls through to the
    // exception.
    if (url.rfind("sqlite:", 0) == 0 && url.size() > 7) {
        return std::make_unique<SqliteDatabase>(url.substr(7), poolSize);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresDatabase>(url, poolSize);
    }
    throw std::invalid_argument("--db takes sqlite:PATH or postgresql://USER@HOST:PORT/NAME, not \"" + url + "\".");
}

} // namespace tarvelle::server
