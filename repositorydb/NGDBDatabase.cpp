#include "repositorydb/NGDBDatabase.h"

#include "foundation/LScopedLock.h"

namespace NGDB {

QVFC::TPtr<QVDB::IUserSessionManager> IDatabase::GetUserSessionManager()
{
    // The LAN user-session manager joins with the session factories; until then a repository
    // hands out none and its callers see an empty pointer, which they already handle.
    return {};
}

} // namespace NGDB

namespace NGDB {

void IDatabase::SetDirectoryAuthority(std::shared_ptr<IDirectoryAuthority> authority)
{
    QVFC::LScopedLock lock(m_authorityLock);
    m_pAuthority = std::move(authority);
}

std::shared_ptr<IDirectoryAuthority> IDatabase::GetDirectoryAuthority()
{
    QVFC::LScopedLock lock(m_authorityLock);
    return m_pAuthority;
}

} // namespace NGDB
