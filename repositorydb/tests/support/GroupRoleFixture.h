#pragma once
// The object model on the fixture's open repository for the group, role, permission and audit
// tests: the shared database object over it, audit sessions and users.
#include "repositorydb/objects/NGDBDatabase.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <string>

namespace repotest {

class GroupRoleTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        m_pDatabase = new NGDB::IDatabase(nullptr);
        m_pDatabase->SetRepositoryDB(&m_db);
        m_db.AddRef(); // the fixture owns m_db: the object model never deletes it
    }

    // An audit session row of a program on a computer; its AS_UID.
    long AddSession(int32_t user, const std::string& host, int program = 2)
    {
        Exec("INSERT INTO QVAUDITSESSION (AS_AUID, AS_ESTSTART, AS_CLIENTMACHINE, AS_APP_LOGIN) VALUES (" +
             std::to_string(user) + ", " + m_db.GetDialect().LocalNow() + ", " +
             m_db.GetDialect().TextLiteral(host) + ", " + std::to_string(program) + ")");
        return Scalar("SELECT max(AS_UID) FROM QVAUDITSESSION");
    }

    QVFC::TPtr<NGDB::IDatabase> m_pDatabase;
};

} // namespace repotest
