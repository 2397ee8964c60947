#include "repositorydb/NGDBDatabase.h"

namespace NGDB {

QVFC::TPtr<QVDB::IUserSessionManager> IDatabase::GetUserSessionManager()
{
    // The LAN user-session manager joins with the session factories; until then a repository
    // hands out none and its callers see an empty pointer, which they already handle.
    return {};
}

} // namespace NGDB
