#include "legacyimport/firebird/RowReaders.h"

#include "foundation/text/TextHelpers.h"
#include "legacyimport/firebird/DbHelpers.h"

#include <stdexcept>
#include <string>

namespace FBDB {

QVFC::LIdent ReadHexIdent(const ibpp::Statement& st, const char* column)
{
    std::string text;
    QVFC::LIdent ident;
    if (!st.Get(column, text))
        ident.AssignHex(text.c_str());
    return ident;
}

QVFC::LString ReadText(const ibpp::Statement& st, const char* column)
{
    std::string text;
    st.Get(column, text);
    return QVFC::LString(std::move(text));
}

int32_t ReadInt(const ibpp::Statement& st, const char* column, int32_t fallback)
{
    int32_t value = fallback;
    st.Get(column, value);
    return value;
}

int32_t GroupNumber(const QVFC::LIdent& group)
{
    return group.ToInt();
}

QVFC::LIdent GroupIdent(int32_t number)
{
    QVFC::LIdent ident;
    ident.SetInt(number);
    return ident;
}

namespace {
QVFC::LString DisplayName(const QVFC::LString& first, const QVFC::LString& last, const QVFC::LString& email)
{
    QVFC::LString name = QVFC::Trimmed(first + " " + last);
    return name.empty() ? email : name;
}
} // namespace

QVDB::SUserEntry ReadUserEntry(const ibpp::Statement& st)
{
    QVDB::SUserEntry entry;
    entry.m_ident = ReadHexIdent(st, "U_UID");
    entry.m_strName = DisplayName(ReadText(st, "U_FIRSTNAME"), ReadText(st, "U_LASTNAME"), ReadText(st, "U_EMAIL"));
    entry.m_nNumber = -1;
    return entry;
}

QVDB::SUserEntryEx ReadUserEntryEx(const ibpp::Statement& st)
{
    QVDB::SUserEntryEx entry;
    entry.m_ident = ReadHexIdent(st, "U_UID");
    entry.m_strLastName = ReadText(st, "U_LASTNAME");
    entry.m_strFirstName = ReadText(st, "U_FIRSTNAME");
    entry.m_strEmail = ReadText(st, "U_EMAIL");
    entry.m_strUserName = ReadText(st, "U_USERNAME");
    const QVFC::LString state = ReadText(st, "U_STATE");
    // A state without its character is no user row the system wrote.
    if (state.empty())
        throw std::runtime_error("empty U_STATE");
    entry.m_cState = state[0];
    ibpp::Timestamp login;
    entry.m_lastLogin = st.Get("U_LASTLOGIN", login) ? QVFC::LDate(int64_t {0}) : db_timestamp2date(login);
    entry.m_bLoggedIn = ReadInt(st, "U_LOGGEDIN") != 0;
    entry.m_strRoleName = ReadText(st, "RL_NAME");
    entry.m_strDisplayName = DisplayName(entry.m_strFirstName, entry.m_strLastName, entry.m_strEmail);
    return entry;
}

QVDB::SCaseEntry ReadCaseEntry(const ibpp::Statement& st, const ibpp::BlobPtr& blob)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = ReadHexIdent(st, "C_UID");
    entry.m_strNumber = ReadText(st, "C_NUMBER");
    entry.m_strName = ReadText(st, "C_NAME");
    entry.m_strLocation = ReadText(st, "C_LOCATION");
    if (!st.Get("C_COMMENT", blob))
        db_blob2string(blob, entry.m_strComment);
    entry.m_strClientRef = ReadText(st, "C_CLIENTREF");
    entry.m_nState = ReadInt(st, "C_STATE");
    return entry;
}

QVDB::SQuarrelEntry ReadQuarrelEntry(const ibpp::Statement& st)
{
    QVDB::SQuarrelEntry entry;
    entry.m_ident = GroupIdent(ReadInt(st, "Q_UID"));
    entry.m_strName = ReadText(st, "Q_NAME");
    entry.m_nType = ReadInt(st, "Q_TYPE");
    return entry;
}

} // namespace FBDB
