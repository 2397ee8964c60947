#pragma once
// How the factories and entities read rows: the lookup under the connection's database lock,
// and the readers of the user and case rows that several lists share.
#include "foundation/threads/LScopedLock.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <utility>
#include <vector>

namespace NGDB {

// How a list's set is opened: able to count and move back, or read once, forward, keeping no
// row behind the current one (read() must not count the rows).
enum class ERowsRead { eStatic, eForwardOnce };

// Opens the text under the database lock and calls read() on each row; releases the lock and
// closes the set. False when the text did not open (logged by the set). Whatever is thrown
// becomes the repository exception of the origin.
template <class Read>
bool ReadRows(CRepDBSimpleQuerySet& set, const char* origin, const CString& sql, Read&& read,
              ERowsRead how = ERowsRead::eStatic)
{
    try {
        bool opened = false;
        {
            QVFC::LScopedLock lock(set.GetDatabaseLock());
            opened = how == ERowsRead::eForwardOnce ? set.DoOpenForwardOnly(sql) : set.DoOpen(sql);
            if (opened && set.MoveFirst()) {
                while (!set.IsEOF()) {
                    read();
                    set.MoveNext();
                }
            }
        }
        set.Close();
        return opened;
    } catch (...) {
        ConvertCurrentException(origin);
    }
}

// The same with values bound to the text's "?" markers.
template <class Read>
bool ReadRows(CRepDBSimpleQuerySet& set, const char* origin, const CString& sql, const std::vector<_variant_t>& params,
              Read&& read)
{
    try {
        bool opened = false;
        {
            QVFC::LScopedLock lock(set.GetDatabaseLock());
            opened = set.DoOpen(sql, params);
            if (opened && set.MoveFirst()) {
                while (!set.IsEOF()) {
                    read();
                    set.MoveNext();
                }
            }
        }
        set.Close();
        return opened;
    } catch (...) {
        ConvertCurrentException(origin);
    }
}

// A list read: as ReadRows, but a text that does not open raises the system exception of the
// origin (ThrowUnreadList) instead of leaving the list as it was.
template <class Read>
void ReadList(CRepDBSimpleQuerySet& set, const char* origin, const CString& sql, Read&& read,
              ERowsRead how = ERowsRead::eStatic)
{
    if (!ReadRows(set, origin, sql, std::forward<Read>(read), how))
        ThrowUnreadList(origin);
}

template <class Read>
void ReadList(CRepDBSimpleQuerySet& set, const char* origin, const CString& sql, const std::vector<_variant_t>& params,
              Read&& read)
{
    if (!ReadRows(set, origin, sql, params, std::forward<Read>(read)))
        ThrowUnreadList(origin);
}

// First name, a blank and the last name, trimmed at both ends; the e-mail address when that
// leaves nothing.
QVFC::LString UserDisplayName(const QVFC::LString& first, const QVFC::LString& last, const QVFC::LString& email);

// U_UID, U_FIRSTNAME, U_LASTNAME and U_EMAIL of the current row.
QVDB::SUserEntry ReadUserEntry(CRepDBSimpleQuerySet& set);
// The positions of the user columns in an open set (RL_NAME only when the text selects it),
// found once per set: a list then reads each row without a look-up per column.
struct SUserColumns {
    long uid = -1, lastName = -1, firstName = -1, email = -1, userName = -1, state = -1, lastLogin = -1,
         loggedIn = -1, roleName = -1;
    bool found = false; // set by UserColumns
};
SUserColumns UserColumns(CRepDBSimpleQuerySet& set, bool withRole);
// The user columns of the current row into a default entry (one placed in its list already).
// An empty or NULL U_STATE is read as no state (0) with a warning, so that one bad row does not
// hide a list; a NULL U_LASTLOGIN leaves the entry's date of time 0.
void ReadUserEntryEx(CRepDBSimpleQuerySet& set, const SUserColumns& columns, QVDB::SUserEntryEx& entry);
// The current row onto the end of the list, the columns found at the set's first row; a row
// that fails leaves no half entry.
void AppendUserEntryEx(CRepDBSimpleQuerySet& set, SUserColumns& columns, bool withRole,
                       std::vector<QVDB::SUserEntryEx>& list);
// C_UID, C_NUMBER, C_NAME, C_LOCATION, C_COMMENT, C_CLIENTREF, C_STATE and C_CATALOG.
QVDB::SCaseEntry ReadCaseEntry(CRepDBSimpleQuerySet& set);

} // namespace NGDB
