#pragma once
// The database handle of the Firebird back end: made by the factory builder, which connects it,
// and shared by every factory and entity of that builder through a counted reference (DBImpl).
// Its references back to the builder and from its stored-procedure caller do not count, so
// dropping the last reference to the builder lets it go: the builder then detaches the handle,
// which lets its database go, and objects still holding the handle get errors, never a dangling
// builder.
#include "foundation/text/LRefCount.h"
#include "legacyimport/firebird/LTransactionHandle.h"
#include "legacyimport/firebird/StoredProc.h"
#include "repositorydb/model/IDirectoryAuthority.h"

#include <memory>
#include <mutex>

namespace QVDB {
class IFactoryBuilder;
}

namespace FBDB {

class IDatabase : public QVFC::LRefCount, public LTransactionHandle {
public:
    explicit IDatabase(QVDB::IFactoryBuilder* builder) : m_storedProc(*this), m_pBuilder(builder) {}
    ~IDatabase() override;

    StoredProc& GetStoredProc() { return m_storedProc; }
    // The builder that made the handle; null once it is gone.
    QVDB::IFactoryBuilder* GetBuilder() const { return m_pBuilder; }
    // The builder is going: forget it, let the handle's transaction go (rolled back when begun)
    // and detach the database, errors ignored.
    void DetachBuilder();

    // The directory that checks the passwords of a repository with an authentication domain and
    // names the account running the program; none until the builder is given one.
    void SetDirectoryAuthority(std::shared_ptr<NGDB::IDirectoryAuthority> authority)
    {
        std::lock_guard<std::mutex> guard(m_authorityLock);
        m_authority = std::move(authority);
    }
    std::shared_ptr<NGDB::IDirectoryAuthority> GetDirectoryAuthority()
    {
        std::lock_guard<std::mutex> guard(m_authorityLock);
        return m_authority;
    }

private:
    StoredProc m_storedProc;
    QVDB::IFactoryBuilder* m_pBuilder;
    std::mutex m_authorityLock;
    std::shared_ptr<NGDB::IDirectoryAuthority> m_authority;
};

} // namespace FBDB
