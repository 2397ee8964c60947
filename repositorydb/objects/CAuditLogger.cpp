#include "repositorydb/objects/CAuditLogger.h"

#include "platform/devkitcx/CCXLogger.h"

namespace NGDB {

CAuditLogger::CAuditLogger(const QVFC::TPtr<IDatabase>& database, const QVFC::LIdent& user)
    : m_pDatabase(database), m_user(user)
{
}

CAuditLogger::~CAuditLogger()
{
    if (m_bSessionOpened == 0)
        CXLogPPInfo("A session was never opened");
}

} // namespace NGDB
