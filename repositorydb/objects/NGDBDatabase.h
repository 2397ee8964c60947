#pragma once
// The shared database object of one repository connection: the repository database and the
// lock under which every statement on it runs (SQLite and PostgreSQL connections serve one
// thread at a time). Every factory and entity holds it through DBImpl.
#include "foundation/threads/LMutex.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/model/IDirectoryAuthority.h"
#include "repositorydb/model/QvdbRepository.h"

#include <memory>

namespace NGDB {

class IDatabase : public QVFC::LRefCount {
public:
    // The builder keeps the database object and clears the back reference when it goes, so
    // that closing a repository frees both.
    explicit IDatabase(QVDB::IFactoryBuilder* builder) : m_pBuilder(builder) {}
    ~IDatabase() override = default;

    QVFC::TPtr<CRepositoryDB>* GetRepositoryDBPtr() { return &m_pRepositoryDB; }
    CRepositoryDB* GetRepositoryDB() const { return m_pRepositoryDB.Get(); }
    QVFC::LMutex* GetLock() { return &m_lock; }
    // Holds the new one in place of the old one.
    void SetRepositoryDB(CRepositoryDB* db) { m_pRepositoryDB = db; }
    QVDB::IFactoryBuilder* GetBuilder() const { return m_pBuilder; }
    void DetachBuilder() { m_pBuilder = nullptr; }

    // A new LAN user-session manager of the connection on every call.
    QVFC::TPtr<QVDB::IUserSessionManager> GetUserSessionManager();

    // The directory that sign-ins of a repository in directory mode are checked against; kept
    // over reconnections. None until the program sets one.
    void SetDirectoryAuthority(std::shared_ptr<IDirectoryAuthority> authority);
    std::shared_ptr<IDirectoryAuthority> GetDirectoryAuthority();

    // The administrator whose actions the administration audit rows record; kept over
    // reconnections. Empty until the program sets one.
    void SetAuditUser(const QVFC::LIdent& user);
    QVFC::LIdent GetAuditUser();

private:
    QVDB::IFactoryBuilder* m_pBuilder;
    QVFC::TPtr<CRepositoryDB> m_pRepositoryDB;
    QVFC::LMutex m_lock;
    QVFC::LMutex m_authorityLock;
    std::shared_ptr<IDirectoryAuthority> m_pAuthority;
    QVFC::LIdent m_auditUser;
};

class DBImpl {
public:
    explicit DBImpl(const QVFC::TPtr<IDatabase>& database) : m_pDatabase(database) {}
    virtual ~DBImpl() = default;
    virtual QVFC::TPtr<IDatabase>* GetDatabase() { return &m_pDatabase; }

protected:
    QVFC::TPtr<IDatabase> m_pDatabase;
};

} // namespace NGDB
