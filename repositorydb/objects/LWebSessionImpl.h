#pragma once
// One client session of the repository (a row of QVWebSession) and the user-tracking audit
// trail it keeps in QVWebSessionAudit: a row per case visit, opened when the session stores a
// case and closed when it leaves the case, is deleted, or the case comes back online.
#include "repositorydb/model/QvdbWebSession.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

// The stored form of a session id read back from the database, as the factory hands ids out:
// lower-case GUID text without braces (a text that is no GUID stays as it is).
QVFC::LString SessionIdFromStored(const CString& stored);
// Whether the text is a GUID in any of its forms: no other id can name a session.
bool IsSessionIdText(const QVFC::LString& text);

class LWebSessionImpl : public QVDB::IWebSession, public CRepDBSimpleQuerySet {
public:
    explicit LWebSessionImpl(const QVFC::TPtr<IDatabase>& database);

    // Opens the case's audit row when the session has a case, else closes the open one, then
    // writes the row with the server's UTC time.
    bool Store() override;
    // Closes the open audit row, then deletes the session row.
    bool Delete() override;
    void SetFlag(uint32_t flags) override;
    bool StoreOffline(unsigned long caseNumber) override;
    bool StoreOnline(unsigned long caseNumber) override { return StoreOnline(caseNumber, m_nUserId); }
    // Closes the latest open offline visit of the user and case; the held audit row stays.
    bool StoreOnline(unsigned long caseNumber, unsigned long user);

    void BeginCaseAuditTrail(bool offline);
    void CloseCaseAuditTrail();
    // The identifier's bytes up to the first zero byte; empty for 128 bytes or more.
    QVFC::LString GetSessionIdText() const;

    // The application name as the audit keeps it: a leading "Vorbex " or "Talmer " is cut.
    static QVFC::LString AuditedApplication(const QVFC::LString& application);
};

} // namespace NGDB
