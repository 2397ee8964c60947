#pragma once
// The session manager of a client on the local network: keeps one web-session row alive for
// the current user, records the case that session has open, and sweeps out the sessions of
// every user that were not touched within the repository's session time-out.
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbWebSession.h"

namespace NGDB {

class LLANUserSessionManager : public QVDB::IUserSessionManager {
public:
    explicit LLANUserSessionManager(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

    bool Create(unsigned long user, const QVDB::SLoginRequirements& requirements) override;
    // True once the session was found, whatever its deletion answered.
    bool Delete() override;
    bool SetCase(unsigned long caseNumber, const char* caseDbConnection, const char* caseFolder) override;
    bool Touch() override;
    int GetSessionTimeoutInSecs() override;
    QVFC::LString GetServerName() override;
    bool FindSession(const char* sessionId, unsigned long& user, unsigned long& caseNumber) override;

    QVFC::TPtr<QVDB::IWebSession> LoadSession();
    // Expires the sessions idle longer than the time-out (flagged ones kept) under a fresh
    // expiry id and deletes them.
    bool RemoveStaleSessions();

private:
    QVFC::TPtr<QVDB::IWebSessionFactory> GetFactory();

    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
};

} // namespace NGDB
