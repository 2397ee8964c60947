#pragma once
// A Kestrin connection on the test's engine: a database file of ours on SQLite ("Jet"), the
// test's PostgreSQL database as the "SQL Server" catalog.
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/ado/tests/support/EngineFixture.h"

namespace kestrinconvtest {

class KestrinEngineTest : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_home = std::make_unique<kestrintest::CHome>(Temp() + "/home");
        ASSERT_TRUE(Connect(m_connection));
        // A server database made as a case database is has case-blind text (Admin's creation
        // does this); the test's database is a bare one.
        if (IsPg()) {
            ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("CREATE EXTENSION IF NOT EXISTS citext", nullptr));
        }
    }
    void TearDown() override
    {
        m_connection.Close();
        m_home.reset();
        EngineTest::TearDown();
    }
    bool Connect(KestrinConv::CKestrinConnection& connection)
    {
        if (IsPg())
            return connection.OpenSqlServer(Cluster().host + "," + Cluster().port, Database(), Cluster().user,
                                            Cluster().password);
        return connection.GetProvider() == KestrinConv::kProviderNone &&
               (access(Database().c_str(), F_OK) == 0 ? connection.OpenJet(Database())
                                                      : connection.CreateJet(Database()));
    }
    int64_t Count(const std::string& sql)
    {
        _variant_t value;
        return m_connection.Database().ExecuteScalar(sql, value) && !value.IsNullOrEmpty() ? value.ToInt64() : -1;
    }

    std::unique_ptr<kestrintest::CHome> m_home;
    KestrinConv::CKestrinConnection m_connection;
};

} // namespace kestrinconvtest
