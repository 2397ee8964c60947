/*
 * Builds and runs the SQL that counts and lists live web sessions. Each public method joins
 * condition fragments into a suffix and hands it to DoCount or DoList, which put it behind the
 * live-session condition of the WHERE clause. A fragment is therefore either empty or starts with
 * " AND (", and the order of the fragments does not change the result. Ids go in as decimal
 * numbers, and tokens and session ids as literals made by the dialect.
 */
#include "repositorydb/RepWebSessionQuerySets.h"

#include "CorvantisDB/CDbDialect.h"
#include "platform/ado/AdoVariant.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/RepClientQuerySets.h"
#include "repositorydb/RepositorySchema.h"

namespace RS = RepositorySchema;

// A null text counts as empty. Text that NormalizeGuidText refuses comes back unchanged, so a
// session id that is no GUID can still be compared.
std::string SessionGuidText(const char* text)
{
    std::string braced, given = text ? text : "";
    return ado::NormalizeGuidText(given, &braced) ? braced : given;
}

// A static, read-only cursor is enough: the rows are walked once, from first to last, and not
// written.
CRepWebSessionAccessQuerySet::CRepWebSessionAccessQuerySet(CRepositoryDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly), m_pDB(database)
{
}

std::string CRepWebSessionAccessQuerySet::Column(int32_t field) const
{
    return m_pDB->GetFieldName(RS::QVWEBSESSION, field);
}

std::string CRepWebSessionAccessQuerySet::User(const int32_t* user) const
{
    return user ? " AND (" + Column(RS::WS_USERID) + " = " + std::to_string(*user) + ")" : std::string();
}

std::string CRepWebSessionAccessQuerySet::Case(const int32_t* caseId) const
{
    return caseId ? " AND (" + Column(RS::WS_CASEID) + " = " + std::to_string(*caseId) + ")" : std::string();
}

// Null leaves the restriction out, but an empty text does not. The id is brought to its stored
// form first, since the database compares it as text.
std::string CRepWebSessionAccessQuerySet::Session(const char* session, bool equal) const
{
    if (!session)
        return {};
    return " AND (" + Column(RS::WS_SESSIONID) + (equal ? " = " : " <> ") +
           m_pDB->GetDialect().TextLiteral(SessionGuidText(session)) + ")";
}

// Unlike a null id, a null or empty token does not lift the restriction: it asks for the sessions
// without a token. NULL needs its own test because an = comparison is not true for it.
std::string CRepWebSessionAccessQuerySet::TokenEqual(const char* token) const
{
    const std::string column = Column(RS::WS_ACCESSTOKEN);
    if (!token || !*token)
        return " AND (" + column + " = '' OR " + column + " IS NULL)";
    return " AND (" + column + " = " + m_pDB->GetDialect().TextLiteral(token) + ")";
}

// Without a token this asks for the sessions that have one, and onlyDifferent plays no part. With
// token "A", a row holding "A" or NULL fails both forms, since <> is not true for NULL; the longer
// form also shuts out empty tokens.
std::string CRepWebSessionAccessQuerySet::TokenNotEqual(const char* token, bool onlyDifferent) const
{
    const std::string column = Column(RS::WS_ACCESSTOKEN);
    if (!token || !*token)
        return " AND (" + column + " <> '' AND " + column + " IS NOT NULL)";
    const std::string literal = m_pDB->GetDialect().TextLiteral(token);
    if (onlyDifferent)
        return " AND (" + column + " <> " + literal + ")";
    return " AND ((" + column + " <> " + literal + ") AND (" + column + " <> '' AND " + column + " IS NOT NULL))";
}

// The time-out is asked for again on each call, through a query set of its own. The comparison is
// strict: with a time-out of 1200, a session updated 1199 seconds ago is live and one updated 1200
// seconds ago is not. The last update is measured against the server's UTC time, so it must be
// stored in UTC.
std::string CRepWebSessionAccessQuerySet::Live() const
{
    CSessionTimeoutOptionQuerySet option(m_pDB);
    const int timeout = option.GetSessionTimeout();
    const CDbDialect& dialect = m_pDB->GetDialect();
    return "(" + dialect.SecondsBetween(Column(RS::WS_LASTUPDATED), dialect.UtcNow()) + " < " +
           std::to_string(timeout) + ")";
}

unsigned long CRepWebSessionAccessQuerySet::DoCount(const std::string& suffix)
{
    const std::string sql = "SELECT Count(" + Column(RS::WS_SESSIONID) + ") AS SessionCount FROM " +
                            m_pDB->GetTableName(RS::QVWEBSESSION) + " WHERE " + Live() + suffix;
    // A result of 0 can mean no session or a failed query; just the log tells them apart.
    _variant_t value;
    if (!m_pDB->ExecuteScalar(sql, value)) {
        CXLogPPError("Failed to query for session count.");
        return 0;
    }
    return value.IsNullOrEmpty() ? 0 : static_cast<unsigned long>(value.ToInt64());
}

// Exceptions are logged and not passed on, and rows added before one stay in items. The answer is
// the size of the whole vector: with 2 items already there and 3 rows read it is 5.
unsigned long CRepWebSessionAccessQuerySet::DoList(std::vector<SAccessListItem>& items, const std::string& suffix)
{
    try {
        const std::string ws = m_pDB->GetTableName(RS::QVWEBSESSION), u = m_pDB->GetTableName(RS::QVUSER);
        auto uc = [&](int32_t f) { return u + "." + m_pDB->GetFieldName(RS::QVUSER, f); };
        // Live and the suffix name their columns without a table, so those names must not occur in
        // the user table too, or the join makes them ambiguous. The inner join drops sessions
        // whose user id matches no user, though DoCount counts them.
        auto wc = [&](int32_t f) { return ws + "." + Column(f); };
        // The user's display text is put together here rather than by the engine's string
        // concatenation, which the engines write differently.
        const std::string sql = "SELECT " + wc(RS::WS_CLIENTAPPLICATION) + ", " + wc(RS::WS_CLIENTMACHINE) + ", " +
                                uc(RS::U_USERNAME) + ", " + uc(RS::U_LASTNAME) + ", " + uc(RS::U_FIRSTNAME) +
                                " FROM " + ws + " INNER JOIN " + u + " ON " + wc(RS::WS_USERID) + " = " +
                                uc(RS::U_UID) + " WHERE " + Live() + suffix;
        CString error;
        if (!Open(CString(sql), error)) {
            CXLogPPError(error.GetString());
            return static_cast<unsigned long>(items.size());
        }
        if (MoveFirst()) {
            while (!IsEOF()) {
                SAccessListItem item;
                CString name, last, first;
                // The result columns carry the bare field names, although the SELECT qualifies
                // them with their table. A row with jdoe, Doe and Jane becomes "jdoe (Doe, Jane)".
                GetFieldString(name, m_pDB->GetFieldName(RS::QVUSER, RS::U_USERNAME).c_str());
                GetFieldString(last, m_pDB->GetFieldName(RS::QVUSER, RS::U_LASTNAME).c_str());
                GetFieldString(first, m_pDB->GetFieldName(RS::QVUSER, RS::U_FIRSTNAME).c_str());
                item.m_strUser = name + " (" + last + ", " + first + ")";
                GetFieldString(item.m_strClientApplication, Column(RS::WS_CLIENTAPPLICATION).c_str());
                GetFieldString(item.m_strClientMachine, Column(RS::WS_CLIENTMACHINE).c_str());
                items.push_back(item);
                MoveNext();
            }
        }
        Close();
    } catch (const CCXException& e) {
        LogCXException(e, "RepWebSessionQuerySets", __LINE__, true);
    } catch (const std::exception& e) {
        LogMFCException(e, "RepWebSessionQuerySets", __LINE__);
    } catch (...) {
        LogUnknownException("RepWebSessionQuerySets", __LINE__);
    }
    return static_cast<unsigned long>(items.size());
}

// With both ids null this counts all live sessions.
unsigned long CRepWebSessionAccessQuerySet::CountByUserAndCase(const int32_t* user, const int32_t* caseId)
{
    return DoCount(User(user) + Case(caseId));
}

unsigned long CRepWebSessionAccessQuerySet::CountByTokenUserAndCase(const char* token, const int32_t* user,
                                                                    const int32_t* caseId)
{
    return DoCount(TokenEqual(token) + User(user) + Case(caseId));
}

unsigned long CRepWebSessionAccessQuerySet::CountByToken(const char* token, const int32_t* user)
{
    return DoCount(TokenEqual(token) + User(user));
}

unsigned long CRepWebSessionAccessQuerySet::CountByOtherToken(const char* token, bool onlyDifferent,
                                                              const int32_t* user)
{
    return DoCount(TokenNotEqual(token, onlyDifferent) + User(user));
}

unsigned long CRepWebSessionAccessQuerySet::ListByUserAndCase(const int32_t* user, const int32_t* caseId,
                                                              std::vector<SAccessListItem>& items)
{
    return DoList(items, User(user) + Case(caseId));
}

// With a null session this gives the same list as ListForSession, as neither then restricts the
// session.
unsigned long CRepWebSessionAccessQuerySet::ListExcludingSession(const char* token, const int32_t* user,
                                                                 const int32_t* caseId, const char* session,
                                                                 std::vector<SAccessListItem>& items)
{
    return DoList(items, TokenEqual(token) + User(user) + Case(caseId) + Session(session, false));
}

unsigned long CRepWebSessionAccessQuerySet::ListForSession(const char* token, const int32_t* user,
                                                           const int32_t* caseId, const char* session,
                                                           std::vector<SAccessListItem>& items)
{
    return DoList(items, TokenEqual(token) + User(user) + Case(caseId) + Session(session, true));
}

unsigned long CRepWebSessionAccessQuerySet::ListByToken(const char* token, const int32_t* user,
                                                        std::vector<SAccessListItem>& items)
{
    return DoList(items, TokenEqual(token) + User(user));
}

// Uses the longer token condition, so it matches CountByOtherToken called with onlyDifferent
// false.
unsigned long CRepWebSessionAccessQuerySet::ListByOtherToken(const char* token, const int32_t* user,
                                                             std::vector<SAccessListItem>& items)
{
    return DoList(items, TokenNotEqual(token, false) + User(user));
}
