#pragma once
// The factory builder of a repository connection: opens the repository database from the
// connection description (with the login stored for its host), loads the repository object,
// hands out the factories by kind and brackets transactions for its callers.
#include "foundation/settings/LIniFile.h"
#include "foundation/threads/LMutex.h"
#include "repositorydb/objects/NGDBDatabase.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

// What NewFactoryBuilder is made from: the connection description (may be null) and whether
// the repository database is made when it does not exist.
struct SFactoryBuilderCreate {
    const QVDB::SConnect* pConnect = nullptr;
    uint8_t bEnsureDatabase = 1;
};

// A new builder with reference count 0 (the caller takes the first reference); null when memory
// runs out.
QVDB::IFactoryBuilder* NewFactoryBuilder(const SFactoryBuilderCreate* create);

class LFactoryBuilderImpl : public QVDB::IFactoryBuilder {
public:
    explicit LFactoryBuilderImpl(const SFactoryBuilderCreate& create);
    ~LFactoryBuilderImpl() override;

    // Connects and loads the repository; false when the connection failed or the repository
    // row could not be read. A refused version arrives as the repository exception (code 16).
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback, const char* iniPath, bool flag) override;
    bool Shutdown() override;
    QVFC::LIniFile& GetIniFile() override { return m_iniFile; }
    bool Connect(const QVDB::SConnect* connect) override;
    QVFC::TPtr<QVDB::IRepository> GetRepository() override { return m_pRepository; }
    QVFC::TPtr<QVDB::IFactory> GetFactory(int kind) override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    QVDB::SConnect& GetConnection() override { return m_connect; }
    void SetAuditUser(const QVFC::LIdent& user) override { m_pDatabase->SetAuditUser(user); }
    virtual bool LoadRepository(std::shared_ptr<IDatabaseUpgradeCallBack> callback);

    bool TestSConnect(const QVDB::SConnect* connect);
    bool ConnectLocal();

    const QVFC::TPtr<IDatabase>& GetDatabaseObject() const { return m_pDatabase; }
    // The directory the user factory checks directory sign-ins against; kept over reconnections.
    void SetDirectoryAuthority(std::shared_ptr<IDirectoryAuthority> authority)
    {
        m_pDatabase->SetDirectoryAuthority(std::move(authority));
    }

private:
    QVFC::LIniFile m_iniFile;
    bool m_bEnsureDatabase;
    QVDB::SConnect m_connect;
    QVFC::TPtr<IDatabase> m_pDatabase;
    QVFC::TPtr<QVDB::IRepository> m_pRepository;
    QVFC::LMutex m_lock;
};

// Kind 0: this back end allocates no identifiers.
class LIdentFactoryImpl : public QVDB::IIdentFactory, public CRepDBSimpleQuerySet {
public:
    explicit LIdentFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
    QVFC::LIdent Alloc() override { return {}; }
};

} // namespace NGDB
