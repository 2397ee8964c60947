#pragma once
// Writes every table a Jet reader gives into a new SQLite file: one table per Jet table with
// the Jet column names, the rows as the Jet file holds them. Names are quoted, values bound;
// Yes/No becomes 0 or 1 (Jet's -1 is 1), dates the text "YYYY-MM-DD HH:MM:SS" as the ADO layer
// stores and reads them, texts UTF-8, binary values blobs, text columns case-blind
// (TAVREL_NOCASE) as the engines' text columns are. All rows go in one transaction: a failure
// leaves no file.
#include "platform/jet/JetRows.h"

#include <string>

namespace jet {

// The target must not exist. False with the reason; nothing is left at the target then, and
// readFailed tells a reader's failure from a writer's.
bool CopyTablesToSqlite(ITableReader& reader, const std::string& target, std::string& error,
                        bool* readFailed = nullptr);

// An OLE date as the text the ADO layer stores for a date on SQLite.
std::string FormatOleDate(double date);
// The SQLite declaration of a column kind.
const char* SqliteColumnType(ColumnKind kind);

} // namespace jet
