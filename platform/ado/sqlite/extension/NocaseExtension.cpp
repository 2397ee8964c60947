// The collations of the SQLite engine as a loadable extension, so that the sqlite3 program can
// read and change the files this system writes: .load <build>/platform/ado/libtavrel_nocase
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {
template <int (*compare)(const char*, size_t, const char*, size_t)>
int Compare(void*, int na, const void* a, int nb, const void* b)
{
    return compare(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                   static_cast<size_t>(nb));
}
int CompareCaseBlind(const char* a, size_t na, const char* b, size_t nb)
{
    return ado::CompareCaseBlind(a, na, b, nb);
}
} // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_tavrelnocase_init(sqlite3* db, char**,
                                                                                  const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    int rc = sqlite3_create_collation(db, ado::kCaseBlindCollation, SQLITE_UTF8, nullptr, Compare<CompareCaseBlind>);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, ado::kGuidCollation, SQLITE_UTF8, nullptr, Compare<ado::CompareGuidText>);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, ado::kDecimalCollation, SQLITE_UTF8, nullptr,
                                      Compare<ado::CompareDecimalText>);
    return rc;
}
