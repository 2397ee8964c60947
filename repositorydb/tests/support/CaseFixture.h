#pragma once
// Cases on the fixture's repository for the case factory, case entity and bookkeeping tests:
// cases with chosen columns, groups with members and roles, and case-user rows.
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <string>

namespace repotest {

class CaseTest : public GroupRoleTest {
protected:
    void SetUp() override
    {
        GroupRoleTest::SetUp();
        if (IsSkipped())
            return;
        m_business = AddBusiness(m_db);
    }

    // A case with its name, number, matter, location and state.
    int32_t Case(const std::string& name, const std::string& number = "1", const std::string& matter = "",
                 const std::string& location = "", int32_t state = 0)
    {
        const int32_t id = AddCase(m_db, m_business, name);
        Exec("UPDATE QVCASE SET C_NUMBER = " + Lit(number) + ", C_CLIENTREF = " + Lit(matter) + ", C_LOCATION = " +
             Lit(location) + ", C_STATE = " + std::to_string(state) + " WHERE C_UID = " + std::to_string(id));
        return id;
    }
    int32_t Group(const std::string& name, int type = 0)
    {
        Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES (" + Lit(name) + ", " + std::to_string(type) + ")");
        return Scalar("SELECT max(Q_UID) FROM QVQUARREL");
    }
    int32_t Role(const std::string& name, int type = 0)
    {
        Exec("INSERT INTO QVROLE (RL_NAME, RL_TYPE, RL_STATE) VALUES (" + Lit(name) + ", " + std::to_string(type) +
             ", 0)");
        return Scalar("SELECT max(RL_UID) FROM QVROLE");
    }
    void Link(int32_t group, int32_t caseId)
    {
        Exec("INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) VALUES (" + std::to_string(group) + ", " +
             std::to_string(caseId) + ")");
    }
    void Member(int32_t group, int32_t user, int32_t role = 0)
    {
        Exec("INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) VALUES (" + std::to_string(group) + ", " +
             std::to_string(user) + ")");
        if (role)
            Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (" + std::to_string(group) +
                 ", " + std::to_string(user) + ", " + std::to_string(role) + ")");
    }
    void CaseUser(int32_t caseId, int32_t user, int64_t date, int32_t state)
    {
        Exec("INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (" + std::to_string(caseId) + ", " +
             std::to_string(user) + ", " + std::to_string(date) + ", " + std::to_string(state) + ")");
    }
    std::string Lit(const std::string& text) { return m_db.GetDialect().TextLiteral(text); }

    int32_t m_business = 0;
};

} // namespace repotest
