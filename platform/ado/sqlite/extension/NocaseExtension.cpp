// The case-blind collation of the SQLite engine as a loadable extension, so that the sqlite3
// program can read and change the files this system writes: .load <build>/platform/ado/libtavrel_nocase
#include "platform/ado/sqlite/CaseFold.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {
int Compare(void*, int na, const void* a, int nb, const void* b)
{
    return ado::CompareCaseBlind(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                                 static_cast<size_t>(nb));
}
} // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_tavrelnocase_init(sqlite3* db, char**,
                                                                                  const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, ado::kCaseBlindCollation, SQLITE_UTF8, nullptr, Compare);
}
