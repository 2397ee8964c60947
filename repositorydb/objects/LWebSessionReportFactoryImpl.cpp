/*
 * Adds, lists, looks up and deletes the report rows of client sessions. Session ids are checked to
 * be GUID text before a statement uses them, and other text ends the call early with an empty or
 * -1 result or an untouched list. Both listing methods differ only in their SQL and share
 * ReadEntries, which turns rows into entries.
 */
#include "repositorydb/objects/LWebSessionReportFactoryImpl.h"

#include "repositorydb/objects/LWebSessionImpl.h"
#include "repositorydb/objects/LWebSessionReportImpl.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

namespace {
// Has no closing semicolon because the callers append either a type condition or just the
// semicolon. The columns are the ones ReadEntries reads by name.
constexpr const char* kSelectReports =
    "SELECT WSR_ID, WSR_SESSIONID, WSR_REPORTGUID, WSR_REPORTTYPE   FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ?";

_variant_t SessionParam(const LString& sessionId)
{
    return _variant_t(SessionGuidText(sessionId));
}
} // namespace

LWebSessionReportFactoryImpl::LWebSessionReportFactoryImpl(const TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database)
{
}

TPtr<QVDB::IEntity> LWebSessionReportFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LWebSessionReportImpl(m_pDatabase));
}

int LWebSessionReportFactoryImpl::Count()
{
    // Stays -1 when no count could be read, which keeps a failure apart from an empty table's 0.
    int count = -1;
    ReadRows(*this, "LWebSessionReportFactoryImpl::Count",
             "SELECT COUNT(*) AS WEBSESSIONREPORTCOUNT FROM QVWEBSESSIONREPORT;", [&] {
                 if (count < 0)
                     count = static_cast<int>(GetFieldLong("WEBSESSIONREPORTCOUNT"));
             });
    return count;
}

LIdent LWebSessionReportFactoryImpl::Add(const TPtr<QVDB::IWebSessionReport>& report)
{
    CRepositoryDB* db = GetRepositoryDB();
    // Reports belong to sessions, whose ids are GUIDs.
    if (!report || !db || !IsSessionIdText(report->GetSessionId()))
        return {};
    // Held from opening the set until the new row's number has been read from it.
    QVFC::LScopedLock lock(GetDatabaseLock());
    CRepWebSessionReportQuerySet set(db);
    if (!set.OpenForInsert())
        return {};
    set.m_strSessionId = report->GetSessionId();
    set.m_strReportGuid = report->GetReportGuid();
    set.m_nReportType = report->GetReportType();
    if (!set.AddNew())
        return {};
    // The report gets its identifier only after the insert succeeded; on the earlier returns it
    // keeps the one it had.
    report->GetIdent() = LIdent(static_cast<int>(set.m_nId));
    return report->GetIdent();
}

void LWebSessionReportFactoryImpl::ReadEntries(const char* origin, const CString& sql,
                                               const std::vector<_variant_t>& params,
                                               std::vector<QVDB::SWebSessionReportEntry>& list)
{
    // The session id must be the first parameter, so params may never be empty. Entries are
    // appended, and what the list already holds stays.
    if (!IsSessionIdText(params[0].ToString()))
        return;
    ReadList(*this, origin, sql, params, [&] {
        QVDB::SWebSessionReportEntry entry;
        entry.m_ident = LIdent(static_cast<int>(GetFieldInt("WSR_ID")));
        CString session, guid;
        GetFieldString(session, "WSR_SESSIONID");
        GetFieldString(guid, "WSR_REPORTGUID");
        entry.m_strSessionId = SessionIdFromStored(session);
        entry.m_strReportGuid = guid.str();
        entry.m_nReportType = static_cast<int32_t>(GetFieldLong("WSR_REPORTTYPE"));
        list.push_back(entry);
    });
}

void LWebSessionReportFactoryImpl::GetReportsOfType(std::vector<QVDB::SWebSessionReportEntry>& list,
                                                    const LString& sessionId, int type)
{
    ReadEntries("LWebSessionReportFactoryImpl::GetReportsOfType",
                CString(std::string(kSelectReports) + " AND WSR_REPORTTYPE = ?;"),
                {SessionParam(sessionId), _variant_t(type)}, list);
}

int LWebSessionReportFactoryImpl::GetReportType(const LString& sessionId, const LString& reportGuid)
{
    int type = -1;
    if (!IsSessionIdText(sessionId))
        return type;
    // A separate flag marks the first row, because a stored type could itself be -1. If several
    // rows match, the first one read decides.
    bool found = false;
    ReadRows(*this, "LWebSessionReportFactoryImpl::GetReportType",
             "SELECT WSR_REPORTTYPE   FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ? AND WSR_REPORTGUID = ?;",
             {SessionParam(sessionId), _variant_t(static_cast<const std::string&>(reportGuid))}, [&] {
                 if (!found)
                     type = static_cast<int>(GetFieldLong("WSR_REPORTTYPE"));
                 found = true;
             });
    return type;
}

void LWebSessionReportFactoryImpl::GetReports(std::vector<QVDB::SWebSessionReportEntry>& list,
                                              const LString& sessionId)
{
    ReadEntries("LWebSessionReportFactoryImpl::GetReports", CString(std::string(kSelectReports) + ";"),
                {SessionParam(sessionId)}, list);
}

void LWebSessionReportFactoryImpl::DeleteReports(const LString& sessionId)
{
    // For text that is no GUID, no statement is run at all.
    if (IsSessionIdText(sessionId))
        Execute("DELETE FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ?;", {SessionParam(sessionId)});
}

} // namespace NGDB
