// The instance finder's database filter against a real server: a server stays when the
// database opens with the login stored for it.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "CorvantisDB/tests/support/FakeListing.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <cstdlib>

namespace {

class InstanceFinderDatabase : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        if (!IsPg())
            GTEST_SKIP() << "servers are reached on the SQL Server connections' engine only";
        setenv("TAVREL_HOME", Temp().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TAVREL_HOME");
        EngineTest::TearDown();
    }
};

TEST_P(InstanceFinderDatabase, StoredLoginDecides)
{
    // The same cluster under two names: a login is stored for the first only.
    const std::string stored = Cluster().host + "," + Cluster().port + "\\TALMERQUORVANE";
    const std::string unknown = "localhost," + Cluster().port + "\\TALMERQUORVANE";
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, password;
    ASSERT_TRUE(writer.EncryptText(Cluster().user, login));
    ASSERT_TRUE(writer.EncryptText(Cluster().password, password));
    ASSERT_TRUE(writer.WriteLoginInfo(stored, login, password, false));

    findertest::FakeListing tool(Temp());
    tool.Install(1, "Servers:\r\n    " + stored + "\r\n    " + unknown + "\r\n");
    CSQLServerInstanceFinder finder(1, "TALMERQUORVANE", nullptr);
    finder.SetDatabaseName(Database().c_str());
    EXPECT_EQ(finder.FindServers(), 1);
    ASSERT_EQ(finder.GetServers().size(), 1u);
    EXPECT_EQ(finder.GetServers()[0].str(), stored);

    finder.SetDatabaseName("no_such_database_here");
    EXPECT_EQ(finder.FindServers(), 0);
    EXPECT_EQ(tool.Runs(), 1);
}

TAVREL_ENGINE_SUITE(InstanceFinderDatabase);

} // namespace
