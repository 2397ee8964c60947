#include "CorvantisDB/schema/DBConnParams.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/registry/WinReg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The registry store of the test: a fresh TAVREL_HOME.
class RegistryHome {
public:
    RegistryHome() { setenv("TAVREL_HOME", m_folder.Path().c_str(), 1); }
    ~RegistryHome() { unsetenv("TAVREL_HOME"); }
    void SetString(HKEY root, const char* path, const char* name, const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        if (name)
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(key);
    }

private:
    adotest::TempFolder m_folder;
};

} // namespace

TEST(DBConnParams, SetParamAppendsReplacesOrAnswersUnchanged)
{
    IJetDBConnParams jet;
    EXPECT_FALSE(jet.SetParam("Password", ""));
    EXPECT_TRUE(jet.SetParam("User Id", "u"));
    EXPECT_TRUE(jet.SetParam("Data Source", "/x/case.mdb"));
    ASSERT_EQ(jet.GetParams().size(), 4u);
    EXPECT_EQ(jet.GetParams()[3].m_strName, "User Id");
    int position = 0;
    EXPECT_EQ(jet.GetParam("Data Source", &position), "/x/case.mdb");
    EXPECT_EQ(position, 1);
    EXPECT_EQ(jet.BuildConnectionString(), "Provider=\"Microsoft.Jet.OLEDB.4.0\";Data Source=\"/x/case.mdb\";User Id=\"u\"");
    EXPECT_TRUE(jet.RemoveParam("Data Source"));
    EXPECT_FALSE(jet.RemoveParam("Data Source"));
    EXPECT_EQ(jet.GetParams()[1].m_strName, "Password");

    ISQLServerDBConnParams sql;
    EXPECT_EQ(sql.GetParam("user id", &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(sql.GetDBType(), eSqlServer);
}

TEST(DBConnParams, BuildsStringsOfEveryKind)
{
    ISQLServerDBConnParams empty;
    empty.SetParam("Provider", "");
    EXPECT_EQ(empty.BuildConnectionString(), "");

    ISQLCEDBConnParams ce(256);
    EXPECT_EQ(ce.GetConnectionString(), "Provider=\"Microsoft.SQLSERVER.CE.OLEDB.3.5\";SSCE:Max Database Size=256");
    ce.SetParam("Provider", "");
    EXPECT_EQ(ce.GetConnectionString(), ";SSCE:Max Database Size=256");
    std::unique_ptr<IDBConnParamsInterface> copy(ce.Clone());
    EXPECT_EQ(static_cast<ISQLCEDBConnParams*>(copy.get())->m_maxDatabaseSize, 256);

    ISQLServerDBConnParams integrated;
    integrated.SetMasterIntegratedSecurity("SRV\\INST");
    EXPECT_EQ(integrated.BuildConnectionString(),
              "Provider=\"SQLOLEDB\";Initial Catalog=\"master\";Data Source=\"SRV\\INST\";Integrated Security=\"SSPI\";"
              "persist security info=\"False\";Trusted_Connection=\"Yes\"");
    ISQLServerDBConnParams login;
    login.SetMasterLogin("srv", "sa", "pw");
    EXPECT_EQ(login.BuildConnectionString(),
              "Provider=\"SQLOLEDB\";Initial Catalog=\"master\";Data Source=\"srv\";User Id=\"sa\";Password=\"pw\"");
}

TEST(DBConnParams, AValueCannotAddAParameterOfItsOwn)
{
    ISQLServerDBConnParams p;
    p.SetParam("Data Source", "good");
    p.SetParam("Password", "x\";Data Source=\"evil");
    auto parsed = ado::ParseConnectionString(p.BuildConnectionString());
    EXPECT_EQ(ado::FindConnectionValue(parsed, "Data Source"), "good");
    EXPECT_EQ(ado::FindConnectionValue(parsed, "Password"), "x\";Data Source=\"evil");
    EXPECT_EQ(ado::MapConnectionString(p.BuildConnectionString()).host, "good");
}

TEST(DBConnParams, EqualityLooksAtThisListsParametersOnly)
{
    ISQLServerDBConnParams a, b;
    a.ClearParams();
    EXPECT_TRUE(a.IsEqual(&b));
    a.SetParam("Data Source", "s");
    b.SetParam("Data Source", "s");
    b.SetParam("Extra", "1");
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(b.IsEqual(&a));
    b.SetParam("Data Source", "t");
    EXPECT_FALSE(a.IsEqual(&b));
    IJetDBConnParams j;
    j.Assign(b);
    EXPECT_EQ(j.GetParams().size(), b.GetParams().size());
    EXPECT_EQ(j.GetDataSource(), "t");
}

TEST(DBConnParams, SqlServerProviderFollowsMachineAndUser)
{
    RegistryHome home;
    EXPECT_EQ(GetSQLServerProvider(), "SQLOLEDB");
    home.SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\MSSQLServer\\Client\\SNI18.0", nullptr, nullptr);
    EXPECT_EQ(GetSQLServerProvider(), "MSOLEDBSQL");
    home.SetString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "SQLProvider", "");
    EXPECT_EQ(GetSQLServerProvider(), "MSOLEDBSQL");
    home.SetString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "SQLProvider", "SQLOLEDB");
    EXPECT_EQ(GetSQLServerProvider(), "SQLOLEDB");
    EXPECT_EQ(ISQLServerDBConnParams().GetProvider(), "SQLOLEDB");
}
