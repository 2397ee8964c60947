/*
 * Adds, finds, counts and expires the rows of web sessions, and reports on the audit rows of case
 * visits. Expiry goes in steps tied together by an identifier the caller picks: idle rows are
 * marked with it, listed by it and at last deleted by it, and FindByID stops seeing a row once it
 * is marked. The audit report first marks abandoned visits, then reads the matching rows, settles
 * live or copied names and sorts in memory. The object's result set is shared between threads, so
 * the reads that walk it directly hold the database lock while they do.
 */
#include "repositorydb/objects/LWebSessionFactoryImpl.h"

#include "platform/ado/AdoVariant.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/CGuid.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/objects/LWebSessionImpl.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"

#include <algorithm>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

namespace {
// Any of the four highest flag bits keeps a session from expiry.
constexpr const char* kFlaggedMask = "4026531840";

_variant_t Text(const LString& text)
{
    return _variant_t(static_cast<const std::string&>(text));
}

// Gives the identifier the form SessionGuidText makes, for comparison with the session column.
_variant_t SessionParam(const LString& sessionId)
{
    return _variant_t(SessionGuidText(sessionId));
}

// "?, ?, ?" for the numbers, which go into params.
std::string NumberList(const std::vector<LIdent>& idents, std::vector<_variant_t>& params)
{
    // Three identifiers give "?, ?, ?" and three more entries in params. The values bind by
    // position, so the call must come at the point where its text joins the statement.
    std::string list;
    for (const LIdent& ident : idents) {
        list += list.empty() ? "?" : ", ?";
        params.push_back(_variant_t(RowNumber(ident)));
    }
    return list;
}

// A name inside a character-data section: a "]]>" in it would end the section early, so it is
// split over two sections.
LString CData(const LString& text)
{
    // The cut falls between the second bracket and the angle sign: the brackets stay in the
    // section being closed and the sign opens the next one, so a reader that joins the sections
    // gets the name back unchanged. from moves on by 3, the length of the sequence found.
    std::string inner;
    size_t from = 0;
    for (size_t at; (at = text.find("]]>", from)) != std::string::npos; from = at + 3)
        inner += text.substr(from, at - from) + "]]]]><![CDATA[>";
    inner += text.substr(from);
    return LString("<![CDATA[" + inner + "]]>");
}

// A report row with its sort keys beside it. The report holds the names already wrapped in
// sections, so the plain names are kept here for comparing, with the opening time as a raw number
// and the row's own number to settle ties.
struct SAuditRow {
    QVDB::SUserTrackingReport report;
    LString userName, caseName; // the texts inside the sections
    double opened = 0;
    int32_t uid = 0;
};
} // namespace

LWebSessionFactoryImpl::LWebSessionFactoryImpl(const TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

TPtr<QVDB::IEntity> LWebSessionFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LWebSessionImpl(m_pDatabase));
}

int LWebSessionFactoryImpl::Count()
{
    // Stays -1 when no row could be read, which tells a failed count from an empty table's 0.
    int count = -1;
    ReadRows(*this, "LWebSessionFactoryImpl::Count", "SELECT COUNT(*) AS WEBSESSIONCOUNT FROM QVWebSession;", [&] {
        if (count < 0)
            count = static_cast<int>(GetFieldLong("WEBSESSIONCOUNT"));
    });
    return count;
}

bool LWebSessionFactoryImpl::InsertSessionRow(CRepWebSessionQuerySet& set)
{
    return set.AddNew();
}

// Returns the new identifier, or an empty one when there is no session or database, the table does
// not open, or every attempt fails. The session's own identifier is set only after its row is in,
// so a failed call leaves it as it was.
LIdent LWebSessionFactoryImpl::Add(const TPtr<QVDB::IWebSession>& session)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!session || !db)
        return {};
    QVFC::LScopedLock lock(GetDatabaseLock());
    CRepWebSessionQuerySet set(db);
    if (!set.Open(false))
        return {};
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        // A fresh GUID for each attempt, so an insert refused because the identifier is taken is
        // not repeated with the same one.
        CGuid guid;
        set.m_strSessionId = guid.GetText();
        set.m_nUserId = static_cast<int32_t>(session->GetUserId());
        set.m_nCaseId = static_cast<int32_t>(session->GetCaseId());
        set.m_strCaseDbConn = session->GetCaseDbConnection();
        set.m_strCaseFolder = session->GetCaseFolder();
        set.m_strAccessToken = session->GetAccessToken();
        set.m_strClientApplication = session->GetClientApplication();
        set.m_nFlags = static_cast<int32_t>(session->GetFlags());
        set.m_strClientMachine = session->GetClientMachine();
        // The new row belongs to no expiry batch, which FindByID requires of the sessions it
        // returns.
        set.m_strExpiryId = "";
        if (InsertSessionRow(set)) {
            session->GetIdent() = LIdent(guid.GetText());
            return session->GetIdent();
        }
    }
    return {};
}

// Returns null for text that is no session identifier, for an unknown session, and for one already
// marked by ExpireSessions even though its row still exists.
TPtr<QVDB::IWebSession> LWebSessionFactoryImpl::FindByID(const LString& sessionId)
{
    // Sessions are stored under GUIDs only: no other text can name one (and PostgreSQL would
    // refuse to compare it with a GUID column).
    if (!IsSessionIdText(sessionId))
        return {};
    TPtr<QVDB::IWebSession> found;
    ReadRows(*this, "LWebSessionFactoryImpl::FindByID",
             "SELECT WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, WS_CASEFOLDER, WS_ACCESSTOKEN, "
             "WS_CLIENTAPPLICATION, WS_FLAGS, WS_CLIENTMACHINE , WS_AUDITID FROM QVWebSession WHERE WS_SESSIONID = ? "
             "AND (WS_EXPIRYID = '' OR WS_EXPIRYID IS NULL)",
             {SessionParam(sessionId)}, [&] {
                 // Only the first row is turned into a session.
                 if (found)
                     return;
                 TPtr<LWebSessionImpl> entity(new LWebSessionImpl(m_pDatabase));
                 entity->GetIdent() = LIdent(sessionId.c_str());
                 entity->GetUserId() = static_cast<uint32_t>(GetFieldLong("WS_USERID"));
                 entity->GetCaseId() = static_cast<uint32_t>(GetFieldLong("WS_CASEID"));
                 entity->GetFlags() = static_cast<uint32_t>(GetFieldLong("WS_FLAGS"));
                 entity->GetAuditId() = static_cast<uint32_t>(GetFieldLong("WS_AUDITID"));
                 GetFieldLString("WS_CASEDBCONN", entity->GetCaseDbConnection());
                 GetFieldLString("WS_CASEFOLDER", entity->GetCaseFolder());
                 GetFieldLString("WS_ACCESSTOKEN", entity->GetAccessToken());
                 GetFieldLString("WS_CLIENTAPPLICATION", entity->GetClientApplication());
                 GetFieldLString("WS_CLIENTMACHINE", entity->GetClientMachine());
                 // Stored in UTC; the session keeps local time.
                 COleDateTime updated;
                 // Without a readable date the new session keeps the last-updated value it was
                 // created with.
                 if (GetFieldDate(updated, "WS_LASTUPDATED", true) == 1)
                     entity->GetLastUpdated() = LDateFromOleDate(updated);
                 found = entity.Get();
             });
    return found;
}

// Does nothing when FindByID gives no session, so an expired session can't be flagged through
// here.
void LWebSessionFactoryImpl::SetFlag(const LString& sessionId, uint32_t flags)
{
    if (TPtr<QVDB::IWebSession> session = FindByID(sessionId))
        session->SetFlag(flags);
}

// Marks rows and deletes none, so the caller can still read what belongs to the sessions before
// the rows go. The comparison is strict: with a limit of 1200, a row idle for exactly 1200 seconds
// stays.
void LWebSessionFactoryImpl::ExpireSessions(const LString& expiryId, int idleSeconds, bool includeFlagged)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    const CDbDialect& dialect = db->GetDialect();
    std::string sql = "UPDATE QvWebSession SET WS_EXPIRYID = ? WHERE " +
                      dialect.SecondsBetween("WS_LASTUPDATED", dialect.UtcNow()) + " > ?";
    if (!includeFlagged)
        sql += std::string(" AND (WS_FLAGS & ") + kFlaggedMask + ") = 0";
    // The values follow the order of the placeholders: first the mark to set, then the idle limit.
    Execute(CString(sql), {Text(expiryId), _variant_t(idleSeconds)});
}

// The list is cleared here because GetExpiredSessions only appends. Marking comes first, and the
// list then holds all rows that carry this identifier, including those an earlier call marked with
// it.
void LWebSessionFactoryImpl::ExpireAndListSessions(const LString& expiryId, int idleSeconds, SessionList& list,
                                                   bool includeFlagged)
{
    list.clear();
    ExpireSessions(expiryId, idleSeconds, includeFlagged);
    GetExpiredSessions(expiryId, list);
}

void LWebSessionFactoryImpl::GetExpiredSessions(const LString& expiryId, SessionList& list)
{
    // From the open to the last row: the factory's result set is shared by its callers' threads.
    QVFC::LScopedLock lock(GetDatabaseLock());
    // A failed open goes to ThrowUnreadList, unlike in GetAuditSessions, which logs and returns
    // false.
    if (!DoOpen("SELECT WS_SESSIONID, WS_CASEDBCONN FROM QvWebSession WHERE WS_EXPIRYID = ?", {Text(expiryId)}))
        ThrowUnreadList("LWebSessionFactoryImpl::GetExpiredSessions");
    if (MoveFirst()) {
        while (!IsEOF()) {
            CString id;
            LString connection;
            GetFieldString(id, "WS_SESSIONID");
            GetFieldLString("WS_CASEDBCONN", connection);
            // The stored connection goes along with the identifier, since FindByID no longer
            // returns a marked session to ask for it.
            list.emplace_back(SessionIdFromStored(id), connection);
            MoveNext();
        }
    }
    Close();
}

// The last step of an expiry. Call it after the list has been read, since the rows it removes are
// the ones GetExpiredSessions reads; rows marked with another identifier stay.
void LWebSessionFactoryImpl::DeleteExpiredSessions(const LString& expiryId)
{
    Execute("DELETE FROM QvWebSession WHERE WS_EXPIRYID = ?", {Text(expiryId)});
}

// Sets the abandoned bit by addition, which is right only because the condition leaves out rows
// that already have it. Were the bit 4, flags of 3 would become 7, and the next run would skip the
// row. COALESCE lets a null count as no flags. Closed visits and offline visits are left alone.
void LWebSessionFactoryImpl::MarkAbandonedAudits(unsigned idleSeconds)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    const CDbDialect& dialect = db->GetDialect();
    // A visit is abandoned when its session row is gone, or idle too long.
    const std::string sql =
        "UPDATE QVWEBSESSIONAUDIT SET WSA_AUDITFLAGS = COALESCE(WSA_AUDITFLAGS, 0) + " + std::to_string(kAbandoned) +
        " WHERE (WSA_CASECLOSED IS NULL) AND ((COALESCE(WSA_AUDITFLAGS, 0) & " + std::to_string(kAbandoned) +
        ") = 0) AND ((COALESCE(WSA_AUDITCASEFLAGS, 0) & " + std::to_string(kOfflineVisit) +
        ") = 0) AND (NOT EXISTS (SELECT 1 FROM QVWEBSESSION WHERE QVWEBSESSION.WS_SESSIONID = "
        "QVWEBSESSIONAUDIT.WSA_SESSIONID) OR EXISTS (SELECT 1 FROM QVWEBSESSION WHERE QVWEBSESSION.WS_SESSIONID = "
        "QVWEBSESSIONAUDIT.WSA_SESSIONID AND " +
        dialect.SecondsBetween("QVWEBSESSION.WS_LASTUPDATED", dialect.UtcNow()) + " > ?))";
    // The wider type keeps an unsigned limit above the signed 32-bit range from turning negative.
    Execute(CString(sql), {_variant_t(static_cast<int64_t>(idleSeconds))});
}

// Appends the chosen visits to the list in sorted order. Returns false, with a log entry and the
// list untouched, when the options are missing, a choice is empty or the query does not open. A
// search that finds nothing still returns true.
bool LWebSessionFactoryImpl::GetAuditSessions(const SAuditSessionOptions* options,
                                              std::vector<QVDB::SUserTrackingReport>& list, unsigned idleSeconds)
{
    // Runs before the query so that the flags in the report are current, and it runs even when the
    // options are then refused.
    MarkAbandonedAudits(idleSeconds);
    if (!options) {
        CXLogPPError("Audit options not provided.\tWebSessionFact");
        return false;
    }
    // A report of no application, or of an empty choice of cases or users, has no statement
    // that any engine would take.
    if (options->m_clientApplications.empty() || (options->m_bUseCases && options->m_cases.empty()) ||
        (options->m_bUseUsers && options->m_users.empty())) {
        CXLogPPError("failed to query for audits.");
        return false;
    }
    // Values are pushed in the order their placeholders appear in the text: dates, applications,
    // cases, users. A new condition must keep both in step.
    std::vector<_variant_t> params;
    std::string where = "(";
    if (options->m_bUseDates) {
        const LDate& from = options->m_from;
        const LDate& to = options->m_to;
        where = "(QVWEBSESSIONAUDIT.WSA_CASEOPENED >= ? AND QVWEBSESSIONAUDIT.WSA_CASEOPENED <= ?) AND (";
        // Month() counts from 0 and the date parts from 1, hence the added 1. The range runs from
        // midnight of the first day to 23:59:59 of the last, so the same day given twice covers
        // that whole day.
        params.push_back(_variant_t::Date(ado::OleDateFromParts({from.Year(), from.Month() + 1, from.Day(), 0, 0, 0})));
        params.push_back(_variant_t::Date(ado::OleDateFromParts({to.Year(), to.Month() + 1, to.Day(), 23, 59, 59})));
    }
    // The alternatives stand inside the bracket opened above. Without it AND would bind tighter
    // than OR, and the date, case and user conditions would apply to just some of the
    // applications.
    for (size_t i = 0; i < options->m_clientApplications.size(); ++i) {
        where += i == 0 ? "QVWEBSESSIONAUDIT.WSA_CLIENTAPPLICATION = ?" : " OR QVWEBSESSIONAUDIT.WSA_CLIENTAPPLICATION = ?";
        params.push_back(Text(options->m_clientApplications[i]));
    }
    where += ")";
    // Only the chosen cases and users that still exist, as the report always chose them.
    if (options->m_bUseCases)
        where += " AND QVWEBSESSIONAUDIT.WSA_CASEID IN (SELECT C_UID FROM QVCASE WHERE C_UID IN (" +
                 NumberList(options->m_cases, params) + "))";
    if (options->m_bUseUsers)
        where += " AND QVWEBSESSIONAUDIT.WSA_USERID IN (SELECT U_UID FROM QVUSER WHERE U_UID IN (" +
                 NumberList(options->m_users, params) + "))";
    const std::string sql =
        "SELECT QVWEBSESSIONAUDIT.WSA_UID, QVWEBSESSIONAUDIT.WSA_USERID, QVWEBSESSIONAUDIT.WSA_CASEID, "
        "QVWEBSESSIONAUDIT.WSA_CASEOPENED, QVWEBSESSIONAUDIT.WSA_CASECLOSED, QVWEBSESSIONAUDIT.WSA_CLIENTAPPLICATION, "
        "QVWEBSESSIONAUDIT.WSA_CLIENTMACHINE, QVWEBSESSIONAUDIT.WSA_AUDITFLAGS, QVWEBSESSIONAUDIT.WSA_AUDITUSERNAME, "
        "QVWEBSESSIONAUDIT.WSA_AUDITCASENAME, QVWEBSESSIONAUDIT.WSA_AUDITCASEFLAGS, QVUSER.U_UID AS LIVEUSER, "
        "QVUSER.U_FIRSTNAME, QVUSER.U_LASTNAME, QVUSER.U_USERNAME, QVCASE.C_UID AS LIVECASE, QVCASE.C_NAME FROM "
        "QVWEBSESSIONAUDIT LEFT OUTER JOIN QVUSER ON QVWEBSESSIONAUDIT.WSA_USERID = QVUSER.U_UID LEFT OUTER JOIN "
        "QVCASE ON QVWEBSESSIONAUDIT.WSA_CASEID = QVCASE.C_UID WHERE " +
        where;
    // Rows are gathered first, so the lock is held for the reading and not for the sorting.
    std::vector<SAuditRow> rows;
    {
        QVFC::LScopedLock lock(GetDatabaseLock());
        if (!DoOpen(CString(sql), params)) {
            CXLogPPError("failed to query for audits.");
            return false;
        }
        if (MoveFirst()) {
            while (!IsEOF()) {
                SAuditRow row;
                QVDB::SUserTrackingReport& r = row.report;
                row.uid = static_cast<int32_t>(GetFieldLong("WSA_UID"));
                r.m_nUserId = static_cast<int>(GetFieldInt("WSA_USERID"));
                r.m_nCaseId = static_cast<int>(GetFieldInt("WSA_CASEID"));
                COleDateTime opened, closed;
                GetFieldDate(opened, "WSA_CASEOPENED", false);
                GetFieldDate(closed, "WSA_CASECLOSED", false);
                r.m_caseOpened = LDateFromOleDate(opened);
                r.m_caseClosed = LDateFromOleDate(closed);
                row.opened = opened.GetDate();
                GetFieldLString("WSA_CLIENTAPPLICATION", r.m_strClientApplication);
                GetFieldLString("WSA_CLIENTMACHINE", r.m_strClientMachine);
                r.m_nAuditFlags = static_cast<int>(GetFieldLong("WSA_AUDITFLAGS"));
                r.m_nAuditCaseFlags = static_cast<int>(GetFieldLong("WSA_AUDITCASEFLAGS"));
                LString first, last, user, copied;
                // The outer join keeps visits whose user is gone. LIVEUSER is then null and taken
                // as 0, and the name copied into the audit row is used with " (Deleted)" after it.
                // The case name below works the same way.
                if (GetFieldLong("LIVEUSER") != 0) {
                    GetFieldLString("U_FIRSTNAME", first);
                    GetFieldLString("U_LASTNAME", last);
                    GetFieldLString("U_USERNAME", user);
                    row.userName = first + " " + last + " (" + user + ")";
                } else {
                    GetFieldLString("WSA_AUDITUSERNAME", copied);
                    row.userName = copied + " (Deleted)";
                }
                if (GetFieldLong("LIVECASE") != 0) {
                    GetFieldLString("C_NAME", row.caseName);
                } else {
                    GetFieldLString("WSA_AUDITCASENAME", copied);
                    row.caseName = copied + " (Deleted)";
                }
                // Wrapped only now, so the sort compares the plain names and not the section
                // marks.
                r.m_strUser = CData(row.userName);
                r.m_strCase = CData(row.caseName);
                rows.push_back(std::move(row));
                MoveNext();
            }
        }
    }
    Close();
    // Names sort without regard to case, as the server's collation compared them; the engines
    // differ there, so the rows are ordered here.
    const bool byUser = options->m_bOrderByUser;
    std::stable_sort(rows.begin(), rows.end(), [byUser](const SAuditRow& a, const SAuditRow& b) {
        // Part 0 is the main key and part 1 the second. Ordering by user gives user then case;
        // otherwise the test turns round and gives case then user. The lambda for the numbers
        // follows the same rule.
        auto key = [byUser](const SAuditRow& r, int part) -> const LString& {
            return (part == 0) == byUser ? r.userName : r.caseName;
        };
        auto id = [byUser](const SAuditRow& r, int part) {
            return (part == 0) == byUser ? r.report.m_nUserId : r.report.m_nCaseId;
        };
        for (int part = 0; part < 2; ++part) {
            if (const int c = key(a, part).CompareNoCase(key(b, part)))
                return c < 0;
            // Two users or cases with the same name are kept apart by number, so their visits
            // don't mix within the report.
            if (id(a, part) != id(b, part))
                return id(a, part) < id(b, part);
        }
        // Within the same user and case the visits run from oldest to newest, and the row number
        // decides between equal times.
        if (a.opened != b.opened)
            return a.opened < b.opened;
        return a.uid < b.uid;
    });
    for (SAuditRow& row : rows)
        list.push_back(std::move(row.report));
    return true;
}

// Each application is listed once, thanks to the grouping, and appended in the engine's order.
// These are the texts that the application choice of GetAuditSessions is compared with.
bool LWebSessionFactoryImpl::GetClientApplications(std::vector<LString>& list)
{
    const bool opened =
        ReadRows(*this, "LWebSessionFactoryImpl::GetClientApplications",
                 "SELECT WSA_CLIENTAPPLICATION FROM QVWEBSESSIONAUDIT GROUP BY WSA_CLIENTAPPLICATION ORDER BY "
                 "WSA_CLIENTAPPLICATION",
                 [&] {
                     CString application;
                     GetFieldString(application, "WSA_CLIENTAPPLICATION");
                     list.emplace_back(application.str());
                 });
    if (!opened)
        CXLogPPError("failed to query for client apps.");
    return opened;
}

// Works through a temporary session object that is never looked up or added here; it just carries
// the call, with both identifiers turned into row numbers.
void LWebSessionFactoryImpl::StoreOnline(LIdent caseIdent, LIdent user)
{
    TPtr<LWebSessionImpl> session(new LWebSessionImpl(m_pDatabase));
    session->StoreOnline(static_cast<uint32_t>(RowNumber(caseIdent)), static_cast<uint32_t>(RowNumber(user)));
}

} // namespace NGDB
