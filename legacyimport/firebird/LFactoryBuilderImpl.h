#pragma once
// The factory builder of a version 9 or 10 repository on Firebird: one per connection. It reads
// the connection's configuration file, connects the shared database handle, loads the
// repository object, hands out the back end's factories by kind (made once and kept) and
// begins, commits and rolls back the handle's transaction. Callers hold it through
// QVFC::TPtr<QVDB::IFactoryBuilder>; when the last reference goes it detaches the handle, which
// lets the database go even while entities still hold the handle.
#include "foundation/settings/LIniFile.h"
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/IDatabase.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbRepository.h"

namespace FBDB {

class LFactoryBuilderImpl : public QVDB::IFactoryBuilder, public DBImpl {
public:
    // The description is copied when given.
    explicit LFactoryBuilderImpl(const QVDB::SConnect* connect);
    ~LFactoryBuilderImpl() override;

    // The callback and the flag are not used: this back end upgrades nothing.
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback, const char* iniPath, bool flag) override;
    // Empties the factory cache and disconnects the database; never raises.
    bool Shutdown() override;
    QVFC::LIniFile& GetIniFile() override { return m_iniFile; }
    // False, doing nothing, without a database name or a user name.
    bool Connect(const QVDB::SConnect* connect) override;
    QVFC::TPtr<QVDB::IRepository> GetRepository() override { return m_repository; }
    QVFC::TPtr<QVDB::IFactory> GetFactory(int kind) override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    QVDB::SConnect& GetConnection() override { return m_connect; }

    // The directory of repositories with an authentication domain (the user factory's logins
    // and account names); may be set before or after Init.
    void SetDirectoryAuthority(std::shared_ptr<NGDB::IDirectoryAuthority> authority)
    {
        m_handle->SetDirectoryAuthority(std::move(authority));
    }

    // The builder's own handle (DBImpl's reference stays empty).
    const QVFC::TPtr<IDatabase>& GetHandle() const { return m_handle; }

private:
    bool ConnectAs(const QVDB::SConnect* connect, const char* origin);

    QVFC::LIniFile m_iniFile;
    QVDB::SConnect m_connect{QVDB::SConnect::eConnectFirebird};
    QVFC::TPtr<IDatabase> m_handle;
    QVFC::TPtr<QVDB::IRepository> m_repository;
};

// The factory of a kind bound to the handle, or none for a kind this back end does not make.
QVFC::TPtr<QVDB::IFactory> MakeFirebirdFactory(int kind, const QVFC::TPtr<IDatabase>& handle);

} // namespace FBDB
