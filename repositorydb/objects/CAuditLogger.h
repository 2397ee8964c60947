#pragma once
// The audit logger of one open repository, handed to the logging library while the repository
// is open. The administration audit rows are written by the entities themselves
// (AdminAuditRows.h), so this logger records nothing.
#include "foundation/text/LIdent.h"
#include "foundation/text/TPtr.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "repositorydb/objects/NGDBDatabase.h"

#include <cstdint>

namespace NGDB {

class CAuditLogger : public IAuditLogger {
public:
    CAuditLogger(const QVFC::TPtr<IDatabase>& database, const QVFC::LIdent& user);
    // Logs "A session was never opened" (information) while no session was opened.
    ~CAuditLogger() override;

    void SessionBegin() override {}
    void SessionEnd() override {}

    const QVFC::LIdent& GetUser() const { return m_user; }

private:
    QVFC::TPtr<IDatabase> m_pDatabase;
    uint32_t m_bSessionOpened = 0;
    QVFC::LIdent m_user;
};

} // namespace NGDB
