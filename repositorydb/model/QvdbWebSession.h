#pragma once
// The repository interfaces of client sessions: the session with its user-tracking audit, the
// reports made in a session, and their factories (kinds 23 and 24).
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace QVDB {

// One user-tracking audit row as the report lists it.
struct SUserTrackingReport {
    int m_nUserId = 0;
    int m_nCaseId = 0;
    QVFC::LDate m_caseOpened;
    QVFC::LDate m_caseClosed; // every part -1 while the case is open
    QVFC::LString m_strClientApplication;
    QVFC::LString m_strClientMachine;
    int m_nAuditFlags = 0; // 64: abandoned
    // "<![CDATA[first last (user name)]]>", or the name copied into the row followed by
    // " (Deleted)" once the user is gone; the case text likewise.
    QVFC::LString m_strUser;
    QVFC::LString m_strCase;
    int m_nAuditCaseFlags = 0; // 2 open to all users, 4 an offline visit
};

struct SWebSessionReportEntry {
    QVFC::LIdent m_ident{0};     // WSR_ID
    QVFC::LString m_strSessionId; // WSR_SESSIONID
    QVFC::LString m_strReportGuid; // WSR_REPORTGUID
    int32_t m_nReportType = 0;   // WSR_REPORTTYPE
};

// One row of QVWebSession. The identifier holds the session id text.
class IWebSession : public IEntity {
public:
    // ORs the flags into the row's WS_FLAGS.
    virtual void SetFlag(uint32_t flags) = 0;
    // An audit row of an offline visit of the case (case flags 4); the session's case stays.
    virtual bool StoreOffline(unsigned long caseNumber) = 0;
    // Closes the user's latest open offline visit of the case.
    virtual bool StoreOnline(unsigned long caseNumber) = 0;

    QVFC::LDate& GetLastUpdated() { return m_lastUpdated; }             // WS_LASTUPDATED
    unsigned long& GetUserId() { return m_nUserId; }                     // WS_USERID
    unsigned long& GetCaseId() { return m_nCaseId; }                     // WS_CASEID, 0 for none
    QVFC::LString& GetCaseDbConnection() { return m_strCaseDbConn; }    // WS_CASEDBCONN
    QVFC::LString& GetCaseFolder() { return m_strCaseFolder; }           // WS_CASEFOLDER
    QVFC::LString& GetExpiryId() { return m_strExpiryId; }               // WS_EXPIRYID
    QVFC::LString& GetClientApplication() { return m_strClientApplication; } // WS_CLIENTAPPLICATION
    QVFC::LString& GetAccessToken() { return m_strAccessToken; }         // WS_ACCESSTOKEN
    uint32_t& GetFlags() { return m_nFlags; }                            // WS_FLAGS
    QVFC::LString& GetClientMachine() { return m_strClientMachine; }     // WS_CLIENTMACHINE
    unsigned long& GetAuditId() { return m_nAuditId; }                   // WS_AUDITID, 0 for none

protected:
    QVFC::LDate m_lastUpdated;
    unsigned long m_nUserId = 0;
    unsigned long m_nCaseId = 0;
    QVFC::LString m_strCaseDbConn, m_strCaseFolder, m_strExpiryId, m_strClientApplication, m_strAccessToken;
    uint32_t m_nFlags = 0;
    QVFC::LString m_strClientMachine;
    unsigned long m_nAuditId = 0;
};

// One row of QVWebSessionReport. The identifier is WSR_ID.
class IWebSessionReport : public IEntity {
public:
    QVFC::LString& GetSessionId() { return m_strSessionId; }   // WSR_SESSIONID
    QVFC::LString& GetReportGuid() { return m_strReportGuid; } // WSR_REPORTGUID
    int& GetReportType() { return m_nReportType; }             // WSR_REPORTTYPE

protected:
    QVFC::LString m_strSessionId, m_strReportGuid;
    int m_nReportType = 0;
};

class IWebSessionFactory : public IFactory {
public:
    // The criteria of the user-tracking report.
    struct SAuditSessionOptions {
        bool m_bOrderByUser = false; // else by case, then user
        bool m_bUseDates = false;
        QVFC::LDate m_from; // its local calendar day from 00:00:00
        QVFC::LDate m_to;   // its local calendar day to 23:59:59
        std::vector<QVFC::LString> m_clientApplications; // at least one
        bool m_bUseCases = false;
        std::vector<QVFC::LIdent> m_cases;
        bool m_bUseUsers = false;
        std::vector<QVFC::LIdent> m_users;
    };
    // (session id, case database connection text)
    using SessionList = std::vector<std::pair<QVFC::LString, QVFC::LString>>;

    static constexpr EFactoryKind kKind = eWebSessionFactory;
    IWebSessionFactory() : IFactory(kKind) {}

    // The new session's id (also given to the session), empty when it could not be stored.
    virtual QVFC::LIdent Add(const QVFC::TPtr<IWebSession>& session) = 0;
    // The live session of the id, empty when there is none or it expired.
    virtual QVFC::TPtr<IWebSession> FindByID(const QVFC::LString& sessionId) = 0;
    virtual void SetFlag(const QVFC::LString& sessionId, uint32_t flags) = 0;
    // Stamps the expiry id on the sessions idle longer than the seconds; without
    // includeFlagged those with one of the four highest flag bits set are kept.
    virtual void ExpireSessions(const QVFC::LString& expiryId, int idleSeconds, bool includeFlagged) = 0;
    // Clears the list, expires and lists.
    virtual void ExpireAndListSessions(const QVFC::LString& expiryId, int idleSeconds, SessionList& list,
                                       bool includeFlagged) = 0;
    virtual void GetExpiredSessions(const QVFC::LString& expiryId, SessionList& list) = 0;
    virtual void DeleteExpiredSessions(const QVFC::LString& expiryId) = 0;
    // Marks the abandoned audit rows first; false without options or when the rows could not
    // be read.
    virtual bool GetAuditSessions(const SAuditSessionOptions* options, std::vector<SUserTrackingReport>& list,
                                  unsigned idleSeconds) = 0;
    // The distinct client applications of the audit, in name order.
    virtual bool GetClientApplications(std::vector<QVFC::LString>& list) = 0;
    // Closes that user's latest open offline visit of the case.
    virtual void StoreOnline(QVFC::LIdent caseIdent, QVFC::LIdent user) = 0;
};

class IWebSessionReportFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eWebSessionReportFactory;
    IWebSessionReportFactory() : IFactory(kKind) {}

    // The new row's identifier (also given to the report), empty when it could not be stored.
    virtual QVFC::LIdent Add(const QVFC::TPtr<IWebSessionReport>& report) = 0;
    // Lists append and never clear.
    virtual void GetReportsOfType(std::vector<SWebSessionReportEntry>& list, const QVFC::LString& sessionId,
                                  int type) = 0;
    // -1 when the session has no such report.
    virtual int GetReportType(const QVFC::LString& sessionId, const QVFC::LString& reportGuid) = 0;
    virtual void GetReports(std::vector<SWebSessionReportEntry>& list, const QVFC::LString& sessionId) = 0;
    virtual void DeleteReports(const QVFC::LString& sessionId) = 0;
};

} // namespace QVDB
