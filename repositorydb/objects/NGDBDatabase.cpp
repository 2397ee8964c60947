/*
 * Builds a new LAN session manager from the stored builder on request, and keeps the directory
 * authority and the audit user under a lock of their own, so that reading or replacing them does
 * not wait for a statement that holds the database lock.
 */
#include "repositorydb/objects/NGDBDatabase.h"

#include "foundation/threads/LScopedLock.h"
#include "repositorydb/objects/LANUserSessionManager.h"

namespace NGDB {

QVFC::TPtr<QVDB::IUserSessionManager> IDatabase::GetUserSessionManager()
{
    return QVFC::TPtr<QVDB::IUserSessionManager>(
        new LLANUserSessionManager(QVFC::TPtr<QVDB::IFactoryBuilder>(m_pBuilder)));
}


void IDatabase::SetDirectoryAuthority(std::shared_ptr<IDirectoryAuthority> authority)
{
    QVFC::LScopedLock lock(m_authorityLock);
    m_pAuthority = std::move(authority);
}

std::shared_ptr<IDirectoryAuthority> IDatabase::GetDirectoryAuthority()
{
    QVFC::LScopedLock lock(m_authorityLock);
    // The shared pointer is copied before the lock goes, so the caller's authority outlives a
    // later SetDirectoryAuthority.
    return m_pAuthority;
}

void IDatabase::SetAuditUser(const QVFC::LIdent& user)
{
    QVFC::LScopedLock lock(m_authorityLock);
    m_auditUser = user;
}

QVFC::LIdent IDatabase::GetAuditUser()
{
    QVFC::LScopedLock lock(m_authorityLock);
    return m_auditUser;
}

} // namespace NGDB
