#pragma once
// The repository itself in a version 9 or 10 repository: the one row of QVRepository (name,
// version, identifier), its options (QVRepOptions), the per-user options (QVUserPref rows whose
// up_value is "REPD:" and the option's name), the authentication mode of the option "auth_mode"
// and fixed answers for the session settings. Only versions 1.x and 2.x are read.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbRepository.h"

namespace FBDB {

class LRepositoryImpl : public QVDB::IRepository, public DBImpl {
public:
    explicit LRepositoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}
    ~LRepositoryImpl() override;

    // The error code of a repository of a version this back end does not read.
    static constexpr int32_t kIncompatibleVersion = 16;
    static constexpr int kSessionTimeout = 600;

    bool Store() override;
    bool Delete() override { return false; }
    int GetAuthMode() override { return m_nAuthMode; }
    QVFC::LString GetOption(const QVFC::LString& key) override;
    // Removes the key's rows and inserts the new one in one transaction.
    bool AddOption(const QVFC::LString& key, const QVFC::LString& value, bool encipher) override;
    // The value the per-user AddOption stored for the user and name; empty for none.
    QVFC::LString GetOption(unsigned long user, const QVFC::LString& name) override;
    // Replaces the user's own row for the name; the repository-wide option stays.
    bool AddOption(unsigned long user, const QVFC::LString& name, const QVFC::LString& value,
                   bool encipher) override;
    bool RemoveOption(const QVFC::LString& key) override;
    QVFC::LIdent GetUpgradeIdent() override { return m_ident; }
    QVFC::TPtr<QVDB::IUserSessionManager> GetUserSessionManager() override { return {}; }
    bool HasSingleSession(const QVFC::LIdent&, const QVFC::LIdent&) override { return true; }
    bool SetSessionTimeout(int) override { return false; }
    int GetSessionTimeout() override { return kSessionTimeout; }
    bool ReadRepositoryRow() override { return ReadRow(); }
    // The call-back is not used: this back end upgrades nothing.
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>) override { return ReadRow(); }
    bool IsAccessedRemotely() override { return false; }

    float GetVersion() const { return m_fVersion; }

private:
    bool ReadRow();
    void CheckVersion(float version);
    int ReadAuthMode();

    float m_fVersion = 0;
    int m_nAuthMode = eAuthDefault;
};

} // namespace FBDB
