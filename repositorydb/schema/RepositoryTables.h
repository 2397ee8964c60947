#pragma once
// The repository's tables made from its schema on the repository's own connection, so that
// the tables an upgrade adds join the upgrade's transaction.
#include <cstdint>
#include <string>

class CCorvantisDB;

namespace RepositoryTables {

// Creates one table of the repository schema; with skipWhenExists a table that is there
// already counts as made.
bool CreateTable(CCorvantisDB& db, uint32_t tableId, bool skipWhenExists, std::string* error);
bool TableExists(CCorvantisDB& db, uint32_t tableId);
bool ColumnExists(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId);
// Gives a text column the size the schema has for it (or the size given).
bool SetTextColumnSize(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId, std::string* error, int size = 0);
// Gives an existing column the type its schema field has, its rows kept; nothing is changed
// when the column reads as that type already.
bool SetColumnType(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId, std::string* error);

// The index by which users are found by name. It is made on the name column as it stands, so
// it compares as the column does: without regard to case on either engine (the SQLite column's
// collation, PostgreSQL's citext). An index that is there already is kept.
bool EnsureUserNameIndex(CCorvantisDB& db, std::string* error);

} // namespace RepositoryTables
