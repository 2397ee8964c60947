#include "repositorydb/schema/RepWebSessionQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "platform/ado/AdoVariant.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

std::string SessionGuidText(const std::string& text)
{
    std::string braced;
    return ado::NormalizeGuidText(text, &braced) ? braced : text;
}

std::string SessionGuidText(const char* text)
{
    return SessionGuidText(std::string(text ? text : ""));
}

namespace {
constexpr SRepositoryCopyTexts kSessionCopyTexts = {"Failure to query client table in source database.",
                                                    "Failure to open client table in destination database.",
                                                    "Failure to write client table in destination database.",
                                                    "RepWebSessionQuerySets"};
constexpr SRepositoryCopyTexts kReportCopyTexts = {"Failure to query client table in source database.",
                                                   "Failure to open client table in destination database.",
                                                   "Failure to write client table in destination database.",
                                                   "RepWebSessionReportQuerySets"};
} // namespace

CRepWebSessionQuerySet::CRepWebSessionQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::WS_SESSIONID; field <= RS::WS_CLIENTMACHINE; ++field)
        AddField(RS::QVWEBSESSION, field);
    m_lastUpdated.SetStatus(COleDateTime::invalid);
}

bool CRepWebSessionQuerySet::LoadCurrentRecord()
{
    const int32_t t = RS::QVWEBSESSION;
    m_strSessionId = GetFieldString(t, RS::WS_SESSIONID);
    m_nUserId = GetFieldLong(t, RS::WS_USERID);
    m_nCaseId = GetFieldLong(t, RS::WS_CASEID);
    m_lastUpdated = ReadDate(t, RS::WS_LASTUPDATED);
    m_strCaseDbConn = GetFieldString(t, RS::WS_CASEDBCONN);
    m_strCaseFolder = GetFieldString(t, RS::WS_CASEFOLDER);
    m_strExpiryId = GetFieldString(t, RS::WS_EXPIRYID);
    m_strAccessToken = GetFieldString(t, RS::WS_ACCESSTOKEN);
    m_strClientApplication = GetFieldString(t, RS::WS_CLIENTAPPLICATION);
    m_nFlags = GetFieldLong(t, RS::WS_FLAGS);
    m_strClientMachine = GetFieldString(t, RS::WS_CLIENTMACHINE);
    return true;
}

bool CRepWebSessionQuerySet::SetDataToRecordset()
{
    const int32_t t = RS::QVWEBSESSION;
    if (m_bWriteIdentity && !SetFieldString(SessionGuidText(m_strSessionId.str()), t, RS::WS_SESSIONID))
        return false;
    return SetFieldLong(m_nUserId, t, RS::WS_USERID) && SetFieldLong(m_nCaseId, t, RS::WS_CASEID) &&
           SetFieldDate(m_lastUpdated, t, RS::WS_LASTUPDATED) &&
           SetFieldString(m_strCaseDbConn, t, RS::WS_CASEDBCONN) &&
           SetFieldString(m_strCaseFolder, t, RS::WS_CASEFOLDER) && SetFieldString(m_strExpiryId, t, RS::WS_EXPIRYID) &&
           SetFieldString(m_strAccessToken, t, RS::WS_ACCESSTOKEN) &&
           SetFieldString(m_strClientApplication, t, RS::WS_CLIENTAPPLICATION) &&
           SetFieldLong(m_nFlags, t, RS::WS_FLAGS) && SetFieldString(m_strClientMachine, t, RS::WS_CLIENTMACHINE);
}

bool CRepWebSessionQuerySet::AddNew()
{
    IRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    const CDbDialect& dialect = db->GetDialect();
    auto column = [&](int32_t field) { return db->GetFieldName(RS::QVWEBSESSION, field); };
    // The texts are bound, the session id too (a text that is no GUID is kept as given).
    std::vector<_variant_t> params;
    auto bound = [&](const CString& text) {
        params.emplace_back(text.str());
        return std::string("?");
    };
    auto boundOrNull = [&](const CString& text) { return text.IsEmpty() ? std::string("NULL") : bound(text); };
    std::string columns;
    for (int32_t field = RS::WS_SESSIONID; field <= RS::WS_CLIENTMACHINE; ++field)
        columns += (columns.empty() ? "" : ", ") + column(field);
    std::string sql = "INSERT INTO " + db->GetTableName(RS::QVWEBSESSION) + " (" + columns + ")VALUES (" +
                      bound(SessionGuidText(m_strSessionId.str())) + ", " +
                      std::to_string(m_nUserId) + ", " + std::to_string(m_nCaseId) + ", " + dialect.UtcNow();
    sql += ", " + bound(m_strCaseDbConn);
    sql += ", " + bound(m_strCaseFolder);
    sql += ", " + bound(m_strExpiryId);
    sql += ", " + boundOrNull(m_strAccessToken);
    sql += ", " + boundOrNull(m_strClientApplication);
    sql += ", " + std::to_string(m_nFlags);
    sql += ", " + boundOrNull(m_strClientMachine) + ")";
    std::string error;
    if (db->ExecuteNoRecords(sql, params, &error))
        return true;
    CXLogPPErrorF("CRepWebSessionQuerySet::AddNew - the session row was not written: %s", error.c_str());
    return false;
}

void CRepWebSessionQuerySet::AssignRow(const CRepWebSessionQuerySet& o)
{
    m_strSessionId = o.m_strSessionId;
    m_nUserId = o.m_nUserId;
    m_nCaseId = o.m_nCaseId;
    m_lastUpdated = o.m_lastUpdated;
    m_strCaseDbConn = o.m_strCaseDbConn;
    m_strCaseFolder = o.m_strCaseFolder;
    m_strExpiryId = o.m_strExpiryId;
    m_strAccessToken = o.m_strAccessToken;
    m_strClientApplication = o.m_strClientApplication;
    m_nFlags = o.m_nFlags;
    m_strClientMachine = o.m_strClientMachine;
}

int32_t CRepWebSessionQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    // The key is the session's GUID, not an identity: nothing to suspend.
    return CopyRowsByKey<CRepWebSessionQuerySetById>(
        *this, destination, preserveIds, std::nullopt, kSessionCopyTexts,
        [](const CRepWebSessionQuerySet& row) { return row.m_strSessionId.GetString(); });
}

CRepWebSessionQuerySetById::CRepWebSessionQuerySetById(IRepositoryDB* database, const char* sessionId)
    : CRepWebSessionQuerySet(database)
{
    m_strSessionId = sessionId ? sessionId : "";
    CDataRestriction byId(RS::QVWEBSESSION, RS::WS_SESSIONID, SessionGuidText(sessionId).c_str(), false);
    AddModifier(&byId);
}

CRepWebSessionReportQuerySet::CRepWebSessionReportQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::WSR_ID; field <= RS::WSR_REPORTTYPE; ++field)
        AddField(RS::QVWEBSESSIONREPORT, field);
}

bool CRepWebSessionReportQuerySet::LoadCurrentRecord()
{
    const int32_t t = RS::QVWEBSESSIONREPORT;
    m_nId = GetFieldLong(t, RS::WSR_ID);
    m_strSessionId = GetFieldString(t, RS::WSR_SESSIONID);
    m_strReportGuid = GetFieldString(t, RS::WSR_REPORTGUID);
    m_nReportType = GetFieldLong(t, RS::WSR_REPORTTYPE);
    return true;
}

bool CRepWebSessionReportQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVWEBSESSIONREPORT, m_nId);
}

bool CRepWebSessionReportQuerySet::SetDataToRecordset()
{
    const int32_t t = RS::QVWEBSESSIONREPORT;
    if (m_bWriteIdentity && !SetFieldLong(m_nId, t, RS::WSR_ID))
        return false;
    // The session's stored form, so that the report finds its session on every engine.
    return SetFieldGuidString(SessionGuidText(m_strSessionId.str()), t, RS::WSR_SESSIONID) &&
           SetFieldString(m_strReportGuid, t, RS::WSR_REPORTGUID) && SetFieldLong(m_nReportType, t, RS::WSR_REPORTTYPE);
}

void CRepWebSessionReportQuerySet::AssignRow(const CRepWebSessionReportQuerySet& o)
{
    m_nId = o.m_nId;
    m_strSessionId = o.m_strSessionId;
    m_strReportGuid = o.m_strReportGuid;
    m_nReportType = o.m_nReportType;
}

int32_t CRepWebSessionReportQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    // Kept ids are written with the identity suspended, so that the destination's next report
    // id follows them (PostgreSQL's sequence is moved past them).
    return CopyRepositoryRows<CRepWebSessionReportQuerySetById>(*this, destination, preserveIds,
                                                                RS::QVWEBSESSIONREPORT, kReportCopyTexts);
}

CRepWebSessionReportQuerySetById::CRepWebSessionReportQuerySetById(IRepositoryDB* database, int32_t reportId)
    : CRepWebSessionReportQuerySet(database)
{
    m_nId = reportId;
    CDataRestriction byId(RS::QVWEBSESSIONREPORT, RS::WSR_ID, reportId);
    AddModifier(&byId);
}

CRepWebSessionAccessQuerySet::CRepWebSessionAccessQuerySet(IRepositoryDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly), m_pDB(database)
{
}

std::string CRepWebSessionAccessQuerySet::Column(int32_t field) const
{
    return m_pDB->GetFieldName(RS::QVWEBSESSION, field);
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::SFilter::operator+(const SFilter& other) const
{
    SFilter joined{text + other.text, params};
    joined.params.insert(joined.params.end(), other.params.begin(), other.params.end());
    return joined;
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::User(const int32_t* user) const
{
    if (!user)
        return {};
    return {" AND (" + Column(RS::WS_USERID) + " = " + std::to_string(*user) + ")", {}};
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::Case(const int32_t* caseId) const
{
    if (!caseId)
        return {};
    return {" AND (" + Column(RS::WS_CASEID) + " = " + std::to_string(*caseId) + ")", {}};
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::Session(const char* session, bool equal) const
{
    if (!session)
        return {};
    return {" AND (" + Column(RS::WS_SESSIONID) + (equal ? " = ?)" : " <> ?)"), {_variant_t(SessionGuidText(session))}};
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::TokenEqual(const char* token) const
{
    const std::string column = Column(RS::WS_ACCESSTOKEN);
    if (!token || !*token)
        return {" AND (" + column + " = '' OR " + column + " IS NULL)", {}};
    return {" AND (" + column + " = ?)", {_variant_t(token)}};
}

CRepWebSessionAccessQuerySet::SFilter CRepWebSessionAccessQuerySet::TokenNotEqual(const char* token,
                                                                                  bool onlyDifferent) const
{
    const std::string column = Column(RS::WS_ACCESSTOKEN);
    if (!token || !*token)
        return {" AND (" + column + " <> '' AND " + column + " IS NOT NULL)", {}};
    if (onlyDifferent)
        return {" AND (" + column + " <> ?)", {_variant_t(token)}};
    return {" AND ((" + column + " <> ?) AND (" + column + " <> '' AND " + column + " IS NOT NULL))",
            {_variant_t(token)}};
}

std::string CRepWebSessionAccessQuerySet::Live() const
{
    CSessionTimeoutOptionQuerySet option(m_pDB);
    const int timeout = option.GetSessionTimeout();
    const CDbDialect& dialect = m_pDB->GetDialect();
    return "(" + dialect.SecondsBetween(Column(RS::WS_LASTUPDATED), dialect.UtcNow()) + " < " +
           std::to_string(timeout) + ")";
}

unsigned long CRepWebSessionAccessQuerySet::DoCount(const SFilter& filter)
{
    const std::string sql = "SELECT Count(" + Column(RS::WS_SESSIONID) + ") AS SessionCount FROM " +
                            m_pDB->GetTableName(RS::QVWEBSESSION) + " WHERE " + Live() + filter.text;
    _variant_t value;
    if (!m_pDB->ExecuteScalar(sql, filter.params, value)) {
        CXLogPPError("Failed to query for session count.");
        return 0;
    }
    return value.IsNullOrEmpty() ? 0 : static_cast<unsigned long>(value.ToInt64());
}

unsigned long CRepWebSessionAccessQuerySet::DoList(std::vector<SAccessListItem>& items, const SFilter& filter)
{
    try {
        const std::string ws = m_pDB->GetTableName(RS::QVWEBSESSION), u = m_pDB->GetTableName(RS::QVUSER);
        auto uc = [&](int32_t f) { return u + "." + m_pDB->GetFieldName(RS::QVUSER, f); };
        auto wc = [&](int32_t f) { return ws + "." + Column(f); };
        // The user's display text is put together here rather than by the engine's string
        // concatenation, which the engines write differently.
        const std::string sql = "SELECT " + wc(RS::WS_CLIENTAPPLICATION) + ", " + wc(RS::WS_CLIENTMACHINE) + ", " +
                                uc(RS::U_USERNAME) + ", " + uc(RS::U_LASTNAME) + ", " + uc(RS::U_FIRSTNAME) +
                                " FROM " + ws + " INNER JOIN " + u + " ON " + wc(RS::WS_USERID) + " = " +
                                uc(RS::U_UID) + " WHERE " + Live() + filter.text;
        CString error;
        if (!Open(CString(sql), filter.params, error)) {
            CXLogPPError(error.GetString());
            return static_cast<unsigned long>(items.size());
        }
        if (MoveFirst()) {
            while (!IsEOF()) {
                SAccessListItem item;
                CString name, last, first;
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
    } catch (...) {
        LogCaughtException("RepWebSessionQuerySets", __LINE__);
    }
    return static_cast<unsigned long>(items.size());
}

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

unsigned long CRepWebSessionAccessQuerySet::ListByOtherToken(const char* token, const int32_t* user,
                                                             std::vector<SAccessListItem>& items)
{
    return DoList(items, TokenNotEqual(token, false) + User(user));
}
