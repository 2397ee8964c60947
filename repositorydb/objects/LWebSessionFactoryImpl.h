#pragma once
// The web-session factory of a repository connection (kind 23): the rows of the client
// sessions (added under a fresh GUID, found while live, flagged, expired and deleted) and the
// user-tracking audit (abandoned visits marked, the tracking report, its applications).
#include "repositorydb/model/QvdbWebSession.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

class CRepWebSessionQuerySet;

namespace NGDB {

class LWebSessionFactoryImpl : public QVDB::IWebSessionFactory, public CRepDBSimpleQuerySet {
public:
    // How often Add tries a new GUID before it gives up.
    static constexpr int kAddAttempts = 5;
    // Audit flag of an abandoned visit; case flag of an offline visit, which is never abandoned.
    static constexpr int kAbandoned = 64, kOfflineVisit = 4;

    explicit LWebSessionFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IWebSession>& session) override;
    QVFC::TPtr<QVDB::IWebSession> FindByID(const QVFC::LString& sessionId) override;
    void SetFlag(const QVFC::LString& sessionId, uint32_t flags) override;
    void ExpireSessions(const QVFC::LString& expiryId, int idleSeconds, bool includeFlagged) override;
    void ExpireAndListSessions(const QVFC::LString& expiryId, int idleSeconds, SessionList& list,
                               bool includeFlagged) override;
    void GetExpiredSessions(const QVFC::LString& expiryId, SessionList& list) override;
    void DeleteExpiredSessions(const QVFC::LString& expiryId) override;
    bool GetAuditSessions(const SAuditSessionOptions* options, std::vector<QVDB::SUserTrackingReport>& list,
                          unsigned idleSeconds) override;
    bool GetClientApplications(std::vector<QVFC::LString>& list) override;
    void StoreOnline(QVFC::LIdent caseIdent, QVFC::LIdent user) override;

    // Adds the abandoned flag once to every visit that was never closed whose session is gone
    // or idle longer than the seconds, offline visits left out.
    void MarkAbandonedAudits(unsigned idleSeconds);

protected:
    // Inserts the session row the set holds.
    virtual bool InsertSessionRow(CRepWebSessionQuerySet& set);
};

} // namespace NGDB
