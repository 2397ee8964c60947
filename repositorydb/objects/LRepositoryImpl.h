#pragma once
// The repository object: the one row of the repository table (name, version, identifiers),
// the version check when a repository is loaded, and the repository-wide and per-user options.
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LRepositoryImpl : public QVDB::IRepository, public CRepDBSimpleQuerySet {
public:
    explicit LRepositoryImpl(const QVFC::TPtr<IDatabase>& database);
    ~LRepositoryImpl() override;

    // Writes the name into the row.
    bool Store() override;
    // A repository is never deleted through this object.
    bool Delete() override { return false; }

    int GetAuthMode() override { return m_nAuthMode; }
    QVFC::LString GetOption(const QVFC::LString& key) override;
    bool AddOption(const QVFC::LString& key, const QVFC::LString& value, bool encipher) override;
    QVFC::LString GetOption(unsigned long user, const QVFC::LString& name) override;
    bool AddOption(unsigned long user, const QVFC::LString& name, const QVFC::LString& value, bool encipher) override;
    bool RemoveOption(const QVFC::LString& key) override;
    QVFC::LIdent GetUpgradeIdent() override { return m_upgradeIdent; }
    QVFC::TPtr<QVDB::IUserSessionManager> GetUserSessionManager() override;
    bool HasSingleSession(const QVFC::LIdent& caseIdent, const QVFC::LIdent& user) override;
    bool SetSessionTimeout(int seconds) override;
    int GetSessionTimeout() override;
    bool ReadRepositoryRow() override;
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback) override;
    bool IsAccessedRemotely() override { return m_bRemoteAccess; }

    void _CheckVersion(int& major, int& minor, std::shared_ptr<IDatabaseUpgradeCallBack> callback);

    int GetMajorVersion() const { return m_nMajor; }
    int GetMinorVersion() const { return m_nMinor; }

private:
    int ReadAuthMode();

    int m_nMajor = 0;
    int m_nMinor = 0;
    QVFC::LIdent m_upgradeIdent;
    int m_nAuthMode = QVDB::IRepository::eAuthDefault;
    bool m_bRemoteAccess = false;
};

} // namespace NGDB
