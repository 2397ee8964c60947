#include "repositorydb/NGDBDatabase.h"

#include "repositorydb/LANUserSessionManager.h"

namespace NGDB {

QVFC::TPtr<QVDB::IUserSessionManager> IDatabase::GetUserSessionManager()
{
    return QVFC::TPtr<QVDB::IUserSessionManager>(
        new LLANUserSessionManager(QVFC::TPtr<QVDB::IFactoryBuilder>(m_pBuilder)));
}

} // namespace NGDB
