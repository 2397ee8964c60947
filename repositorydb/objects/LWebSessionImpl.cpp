/*
 * Writes one client session's row and, beside it, the audit rows of its case visits. The two are
 * tied by m_nAuditId: zero means that no visit is held, any other value is the number of the held
 * audit row. Store opens or closes the visit first and then saves that number in the session row,
 * and Delete closes the visit before the row goes. The offline and online methods reuse the same
 * two audit methods by swapping m_nCaseId or m_nAuditId for the length of the call.
 */
#include "repositorydb/objects/LWebSessionImpl.h"

#include "platform/ado/AdoVariant.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"
#include "repositorydb/schema/RepositorySchema.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

using QVFC::LString;

namespace RS = RepositorySchema;

namespace NGDB {

namespace {
// Added to the case flags of an offline visit. The query in StoreOnline tests the same bit as a
// plain 4, so the two must change together.
constexpr int kOfflineVisit = 4;

// Lets optional columns hold NULL instead of empty text. Store uses it for the access token,
// client application and client machine, while the case connection, case folder and expiry id are
// bound as text even when empty.
_variant_t TextOrNull(const LString& text)
{
    return text.empty() ? _variant_t::Null() : _variant_t(static_cast<const std::string&>(text));
}

LString IdText(const QVFC::LIdent& ident)
{
    if (ident.GetLength() >= 128)
        return {};
    const char* data = ident.GetData();
    // Without a zero byte the search ends at the identifier's length, so the data need not be
    // terminated.
    const int length = static_cast<int>(std::find(data, data + ident.GetLength(), '\0') - data);
    return LString(std::string(data ? data : "", data ? static_cast<size_t>(length) : 0));
}

// Binds the low 32 bits as a signed integer: 3000000000 goes out as -1294967296. Reading has to
// cast back through uint32_t, as BeginCaseAuditTrail does with WSA_UID, to get 3000000000 again.
_variant_t Number(unsigned long number)
{
    return _variant_t(static_cast<int32_t>(static_cast<uint32_t>(number)));
}
} // namespace

LString SessionIdFromStored(const CString& stored)
{
    std::string braced;
    if (!ado::NormalizeGuidText(stored.str(), &braced))
        return LString(stored.str());
    std::string text = braced.substr(1, braced.size() - 2);
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return LString(text);
}

bool IsSessionIdText(const LString& text)
{
    std::string braced;
    return ado::NormalizeGuidText(text, &braced);
}

LWebSessionImpl::LWebSessionImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

LString LWebSessionImpl::GetSessionIdText() const
{
    return IdText(m_ident);
}

LString LWebSessionImpl::AuditedApplication(const LString& application)
{
    // Only a leading product word is cut: the name "Vorbex Tavrel" is audited as "Tavrel",
    // while a name that merely contains the word elsewhere keeps every character.
    for (const char* word : {"Vorbex ", "Talmer "}) {
        // The space belongs to the match, so a name that consists of the word alone is kept whole.
        // The loop returns at the first match, so at most one word is cut.
        const std::string prefix(word);
        if (application.compare(0, prefix.size(), prefix) == 0)
            return LString(application.substr(prefix.size()));
    }
    return application;
}

void LWebSessionImpl::BeginCaseAuditTrail(bool offline)
{
    // A held visit stays the current one, so storing the session again with its case adds no
    // second row.
    if (m_nAuditId != 0) {
        CXLogPPInfo("audit already started.");
        return;
    }
    CRepositoryDB* db = GetRepositoryDB();
    m_nAuditId = 0;
    if (!db) {
        CXLogPPErrorF("Failed to create audit trail for case %lu and user %lu", m_nCaseId, m_nUserId);
        return;
    }
    const CDbDialect& dialect = db->GetDialect();
    // The visit row copies the user's and the case's names, and only when both exist.
    const CString sql(
        "INSERT INTO QVWEBSESSIONAUDIT (WSA_SESSIONID, WSA_USERID, WSA_CASEID, WSA_CASEOPENED, WSA_CASECLOSED, "
        "WSA_CLIENTAPPLICATION, WSA_CLIENTMACHINE, WSA_AUDITFLAGS, WSA_AUDITUSERNAME, WSA_AUDITCASENAME, "
        "WSA_AUDITCASEFLAGS) SELECT ?, ?, ?, " +
        dialect.LocalNow() +
        ", NULL, ?, ?, 0, QVUSER.U_FIRSTNAME || ' ' || QVUSER.U_LASTNAME || ' (' || QVUSER.U_USERNAME || ')', "
        "QVCASE.C_NAME, ((QVCASE.C_STATE & 2) + ?) FROM QVCASE CROSS JOIN QVUSER WHERE (QVCASE.C_UID = ?) AND "
        "(QVUSER.U_UID = ?)" +
        dialect.IdentityReadBack("WSA_UID"));
    // The order follows the question marks in the SQL. The user and case numbers are bound twice,
    // first as values of the new row and then in the WHERE clause that picks the names. The flags
    // value is added to bit 2 of the case state, so an offline visit gets 4 or 6 and any other
    // visit 0 or 2.
    const std::vector<_variant_t> params = {_variant_t(SessionGuidText(GetSessionIdText())),
                                            Number(m_nUserId),
                                            Number(m_nCaseId),
                                            _variant_t(static_cast<const std::string&>(AuditedApplication(m_strClientApplication))),
                                            _variant_t(static_cast<const std::string&>(m_strClientMachine)),
                                            _variant_t(offline ? kOfflineVisit : 0),
                                            Number(m_nCaseId),
                                            Number(m_nUserId)};
    bool opened = false;
    {
        // The lock covers both the insert and the reading of its new row number. If the case or
        // user doesn't exist, nothing is inserted and m_nAuditId stays zero unless a number comes
        // back.
        QVFC::LScopedLock lock(GetDatabaseLock());
        opened = DoOpen(sql, params);
        if (opened && MoveFirst() && !IsEOF())
            m_nAuditId = static_cast<unsigned long>(static_cast<uint32_t>(GetFieldLong("WSA_UID")));
    }
    Close();
    if (!opened)
        CXLogPPErrorF("Failed to create audit trail for case %lu and user %lu", m_nCaseId, m_nUserId);
}

void LWebSessionImpl::CloseCaseAuditTrail()
{
    bool closed = false;
    if (m_nAuditId != 0) {
        CRepositoryDB* db = GetRepositoryDB();
        const unsigned long audit = m_nAuditId;
        // Cleared before the update runs, so the visit is no longer held even if the statement
        // fails, and a second call won't touch the row again.
        m_nAuditId = 0;
        closed = db && Execute(CString("UPDATE QVWEBSESSIONAUDIT SET WSA_CASECLOSED = " + db->GetDialect().LocalNow() +
                                       " WHERE (WSA_UID = ?)"),
                               {Number(audit)});
    }
    if (!closed)
        CXLogPPInfo("Failed to close audit trail");
}

bool LWebSessionImpl::Store()
{
    // The audit step has to come before the update below, which writes the m_nAuditId it leaves
    // behind: the number of the open visit, or NULL once it is zero. Its failure doesn't stop the
    // session row from being written, and the result tells only about that row.
    if (m_nCaseId != 0)
        BeginCaseAuditTrail(false);
    else
        CloseCaseAuditTrail();
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    return Execute(CString("UPDATE QVWebSession SET WS_USERID = ?, WS_CASEID = ?, WS_LASTUPDATED = " +
                           db->GetDialect().UtcNow() +
                           ", WS_CASEDBCONN = ?, WS_CASEFOLDER = ?, WS_EXPIRYID = ?, WS_ACCESSTOKEN = ?, "
                           "WS_CLIENTAPPLICATION = ?, WS_FLAGS = ?, WS_CLIENTMACHINE = ?, WS_AUDITID = ? WHERE "
                           "WS_SESSIONID = ?;"),
                   {Number(m_nUserId), Number(m_nCaseId), _variant_t(static_cast<const std::string&>(m_strCaseDbConn)),
                    _variant_t(static_cast<const std::string&>(m_strCaseFolder)),
                    _variant_t(static_cast<const std::string&>(m_strExpiryId)), TextOrNull(m_strAccessToken),
                    TextOrNull(m_strClientApplication), Number(m_nFlags), TextOrNull(m_strClientMachine),
                    m_nAuditId ? Number(m_nAuditId) : _variant_t::Null(),
                    _variant_t(SessionGuidText(GetSessionIdText()))});
}

bool LWebSessionImpl::Delete()
{
    // The number of the open visit is taken from this object, not from the session row. The result
    // covers the deletion alone.
    CloseCaseAuditTrail();
    return Execute("DELETE FROM QVWebSession WHERE WS_SESSIONID = ?;",
                   {_variant_t(SessionGuidText(GetSessionIdText()))});
}

// The bits are combined inside the database, so flags already in the row survive: 5 with 2 added
// becomes 7. Bits can't be cleared this way, and m_nFlags in this object stays unchanged.
void LWebSessionImpl::SetFlag(uint32_t flags)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CRepositoryDB* db = GetRepositoryDB();
    if (!m_pDatabase || !db) {
        CXLogPPError("SetFlag called when db is not valid");
        return;
    }
    const std::string table = db->GetTableName(RS::QVWEBSESSION);
    const std::string column = db->GetFieldName(RS::QVWEBSESSION, RS::WS_FLAGS);
    const std::string id = db->GetFieldName(RS::QVWEBSESSION, RS::WS_SESSIONID);
    // Execute logs the database's error text when the statement fails.
    Execute(CString("UPDATE " + table + " SET " + column + " = (" + column + " | ?) WHERE " + id + " = ?"),
            {Number(flags), _variant_t(SessionGuidText(GetSessionIdText()))});
}

bool LWebSessionImpl::StoreOffline(unsigned long caseNumber)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // BeginCaseAuditTrail reads the case from m_nCaseId, so the given case is put there for the
    // call. The old value is restored after the catch block, which makes it come back after an
    // exception too.
    const unsigned long previous = m_nCaseId;
    try {
        m_nCaseId = caseNumber;
        BeginCaseAuditTrail(true);
    } catch (...) {
        CXLogPPError("Failed to store offline");
    }
    m_nCaseId = previous;
    return true;
}

bool LWebSessionImpl::StoreOnline(unsigned long caseNumber, unsigned long user)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // CloseCaseAuditTrail closes whatever m_nAuditId names and then zeroes it, so the held number
    // is kept aside and put back on every path. With visit 20 held and offline visits 12 and 15
    // open, 15 is closed, 12 stays open and 20 is held again.
    const unsigned long held = m_nAuditId;
    try {
        CRepositoryDB* db = GetRepositoryDB();
        _variant_t latest;
        const bool ran =
            db && db->ExecuteScalar("SELECT  MAX(WSA_UID) FROM QVWEBSESSIONAUDIT WHERE (WSA_USERID = ?) AND "
                                    "(WSA_CASEID = ?) AND ((WSA_AUDITCASEFLAGS & 4) = 4) AND (WSA_CASECLOSED IS NULL)",
                                    {Number(user), Number(caseNumber)}, latest);
        if (!ran) {
            CXLogPPErrorF("Failed to cmark audit case online %lu and user %lu", caseNumber, m_nUserId);
        } else {
            // No open offline visit answers NULL, which cannot be taken as a row number.
            if (latest.IsNullOrEmpty())
                throw std::runtime_error("no open offline visit of the case");
            // Undoes the signed 32-bit form in which row numbers are bound.
            m_nAuditId = static_cast<unsigned long>(static_cast<uint32_t>(latest.ToInt64()));
            CloseCaseAuditTrail();
        }
    } catch (...) {
        CXLogPPError("Failed to store online");
    }
    m_nAuditId = held;
    return true;
}

} // namespace NGDB
