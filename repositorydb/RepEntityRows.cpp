/*
 * Turns the current row of a query set into a user or case entry. Columns are read by fixed names,
 * so the query must select them under those names. The set is never moved here: the caller steps
 * through the rows.
 */
#include "repositorydb/RepEntityRows.h"

#include "platform/devkitcx/CCXLogger.h"

using QVFC::LIdent;
using QVFC::LString;

namespace NGDB {

namespace {
LIdent IdentOf(CRepDBSimpleQuerySet& set, const char* column)
{
    return LIdent(static_cast<int>(set.GetFieldLong(column)));
}

LString TextOf(CRepDBSimpleQuerySet& set, const char* column)
{
    LString text;
    set.GetFieldLString(column, text);
    return text;
}
} // namespace

// The names are joined by a space and trimmed: "Ann" with an empty last name gives "Ann". Two
// empty names leave just the space, which trims to nothing, so the e-mail stands in.
LString UserDisplayName(const LString& first, const LString& last, const LString& email)
{
    LString name;
    name.reserve(first.size() + 1 + last.size());
    name.append(first).append(1, ' ').append(last);
    name.TrimLeft();
    name.TrimRight();
    if (name.empty())
        return email;
    return name;
}

QVDB::SUserEntry ReadUserEntry(CRepDBSimpleQuerySet& set)
{
    QVDB::SUserEntry entry;
    entry.m_ident = IdentOf(set, "U_UID");
    entry.m_strName = UserDisplayName(TextOf(set, "U_FIRSTNAME"), TextOf(set, "U_LASTNAME"), TextOf(set, "U_EMAIL"));
    return entry;
}

QVDB::SUserEntryEx ReadUserEntryEx(CRepDBSimpleQuerySet& set, bool withRole)
{
    QVDB::SUserEntryEx entry;
    ReadUserEntryEx(set, withRole, entry);
    return entry;
}

// Writes into the caller's entry: m_cState stays as it was when the row has no state, and
// m_strRoleName when withRole is false. The overload above starts from a fresh entry.
void ReadUserEntryEx(CRepDBSimpleQuerySet& set, bool withRole, QVDB::SUserEntryEx& entry)
{
    entry.m_ident = IdentOf(set, "U_UID");
    entry.m_strLastName = TextOf(set, "U_LASTNAME");
    entry.m_strFirstName = TextOf(set, "U_FIRSTNAME");
    entry.m_strEmail = TextOf(set, "U_EMAIL");
    entry.m_strUserName = TextOf(set, "U_USERNAME");
    // Built from the three fields read above, so it has to follow them.
    entry.m_strDisplayName = UserDisplayName(entry.m_strFirstName, entry.m_strLastName, entry.m_strEmail);
    const LString state = TextOf(set, "U_STATE");
    if (state.empty())
        CXLogPPWarnF("The user %s has no state; listed without one", entry.m_strUserName.c_str());
    else
        entry.m_cState = state[0];
    set.GetFieldLDate("U_LASTLOGIN", entry.m_lastLogin);
    entry.m_bLoggedIn = set.GetFieldLong("U_LOGGEDIN") != 0;
    // Ask for the role only when the query also selects RL_NAME.
    if (withRole)
        entry.m_strRoleName = TextOf(set, "RL_NAME");
}

QVDB::SCaseEntry ReadCaseEntry(CRepDBSimpleQuerySet& set)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = IdentOf(set, "C_UID");
    entry.m_strNumber = TextOf(set, "C_NUMBER");
    entry.m_strName = TextOf(set, "C_NAME");
    entry.m_strLocation = TextOf(set, "C_LOCATION");
    entry.m_strComment = TextOf(set, "C_COMMENT");
    entry.m_strClientRef = TextOf(set, "C_CLIENTREF");
    entry.m_nState = static_cast<int32_t>(set.GetFieldLong("C_STATE"));
    entry.m_strCatalog = TextOf(set, "C_CATALOG");
    return entry;
}

} // namespace NGDB
