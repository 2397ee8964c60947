/*
 * Builds user and case entries from the current row of an open query set. Short user entries and
 * case entries look their columns up by name, while the extended user list finds the positions
 * once and then reads each row by position. Nothing here opens, moves or locks the set: the caller
 * does, as ReadRows does around its read() callback.
 */
#include "repositorydb/objects/RepEntityRows.h"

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
    // The result code is dropped: a missing column, a NULL and an empty text all come back as an
    // empty string.
    set.GetFieldLString(column, text);
    return text;
}
} // namespace

LString UserDisplayName(const LString& first, const LString& last, const LString& email)
{
    LString name;
    name.reserve(first.size() + 1 + last.size());
    name.append(first).append(1, ' ').append(last);
    // Trimming comes before the test for empty, because two empty names still leave the joining
    // blank.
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

SUserColumns UserColumns(CRepDBSimpleQuerySet& set, bool withRole)
{
    SUserColumns c;
    // Set even if some column is missing, so that the look-up is not repeated for each row.
    c.found = true;
    c.uid = set.ColumnIndex("U_UID");
    c.lastName = set.ColumnIndex("U_LASTNAME");
    c.firstName = set.ColumnIndex("U_FIRSTNAME");
    c.email = set.ColumnIndex("U_EMAIL");
    c.userName = set.ColumnIndex("U_USERNAME");
    c.state = set.ColumnIndex("U_STATE");
    c.lastLogin = set.ColumnIndex("U_LASTLOGIN");
    c.loggedIn = set.ColumnIndex("U_LOGGEDIN");
    // Without the role the position stays -1, and ReadUserEntryEx then leaves the entry's role
    // name alone.
    if (withRole)
        c.roleName = set.ColumnIndex("RL_NAME");
    return c;
}

void ReadUserEntryEx(CRepDBSimpleQuerySet& set, const SUserColumns& c, QVDB::SUserEntryEx& entry)
{
    entry.m_ident = LIdent(static_cast<int>(set.GetLongAt(c.uid)));
    set.GetLStringAt(c.lastName, entry.m_strLastName);
    set.GetLStringAt(c.firstName, entry.m_strFirstName);
    set.GetLStringAt(c.email, entry.m_strEmail);
    set.GetLStringAt(c.userName, entry.m_strUserName);
    // Needs the names and the e-mail address read above.
    entry.m_strDisplayName = UserDisplayName(entry.m_strFirstName, entry.m_strLastName, entry.m_strEmail);
    const _variant_t* state = set.ValueAt(c.state);
    // Takes the first character straight from the row, without copying the text; a value of
    // another type goes through its text form below.
    if (state && state->vt() == ado::VT_BSTR && !state->Text().empty()) {
        entry.m_cState = state->Text()[0];
    } else {
        LString text;
        set.GetLStringAt(c.state, text);
        if (text.empty())
            CXLogPPWarnF("The user %s has no state; listed without one", entry.m_strUserName.c_str());
        else
            entry.m_cState = text[0];
    }
    set.GetLDateAt(c.lastLogin, entry.m_lastLogin);
    entry.m_bLoggedIn = set.GetLongAt(c.loggedIn) != 0;
    if (c.roleName >= 0)
        set.GetLStringAt(c.roleName, entry.m_strRoleName);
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

void AppendUserEntryEx(CRepDBSimpleQuerySet& set, SUserColumns& columns, bool withRole,
                       std::vector<QVDB::SUserEntryEx>& list)
{
    // The positions hold for one open set only, so pass a fresh SUserColumns for each statement.
    if (!columns.found)
        columns = UserColumns(set, withRole);
    // The entry is filled in its place in the list, which spares copying its texts afterwards.
    list.emplace_back();
    try {
        ReadUserEntryEx(set, columns, list.back());
    } catch (...) {
        list.pop_back();
        throw;
    }
}

} // namespace NGDB
