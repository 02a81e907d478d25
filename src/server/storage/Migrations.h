// The database schema as numbered steps; a server brings its database up to the newest step it
// knows at start, and refuses a database that a newer server has already moved further.
#pragma once

#include "server/storage/SqlDatabase.h"

namespace tarvelle::server {

// The schema version this server writes.
[[nodiscard]] int LatestSchemaVersion();
// Applies the missing steps in one transaction (several instances starting at once wait for each
// other); returns the version the database is at afterwards.
int MigrateSchema(SqlDatabase& database);

} // namespace tarvelle::server
