#pragma once
// The database object on the test's engine: the link of a database file of ours ("Jet") on
// SQLite, of the test's PostgreSQL database ("SQL Server") on PostgreSQL, and a connection of
// the test's own beside the object's to lay out tables and rows as a case holds them.
#include "fileutil/files/XErrHandler.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/database/CKestrinDatabase.h"
#include "kestrinconverter/tables/database/KestrinDatabaseTables.h"
#include "kestrinconverter/tests/support/EngineLink.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <fstream>
#include <sstream>

namespace kestrinconvtest {

class KestrinDatabaseTest : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_home = std::make_unique<kestrintest::CHome>(Temp() + "/home");
        m_path = Temp() + "/case.mdb";
        if (IsPg()) {
            KestrinConv::CKestrinConnection connection;
            ASSERT_TRUE(Connect(connection));
            ASSERT_TRUE(connection.Database().ExecuteNoRecords("CREATE EXTENSION IF NOT EXISTS citext", nullptr));
        }
        XClearError();
    }
    void TearDown() override
    {
        m_setup.Close();
        m_home.reset();
        EngineTest::TearDown();
    }

    CZelDbInit Link() const
    {
        CZelDbInit link = kestrinconvtest::EngineLink(IsPg(), Cluster(), Database(), m_path);
        link.Replicable = 1;
        return link;
    }
    // The test's own connection to the database of the link (on SQLite a new file when there
    // is none).
    bool Connect(KestrinConv::CKestrinConnection& connection)
    {
        if (IsPg())
            return connection.OpenSqlServer(Cluster().host + "," + Cluster().port, Database(), Cluster().user,
                                            Cluster().password);
        return access(m_path.c_str(), F_OK) == 0 ? connection.OpenJet(m_path) : connection.CreateJet(m_path);
    }
    KestrinConv::CKestrinConnection& Db()
    {
        if (!m_setup.IsOpen()) {
            EXPECT_TRUE(Connect(m_setup));
        }
        return m_setup;
    }
    // A new database as the object creates it (on a server Create answers false, having made
    // it), its version row holding the version and flags.
    void MakeTables(uint32_t version = KestrinConv::CKestrinDatabase::kVersion70, uint32_t flags = 0)
    {
        m_setup.Close();
        KestrinConv::CKestrinDatabase database(KestrinConv::CKestrinDatabase::kVersion70);
        ASSERT_EQ(!IsPg(), database.Create(Link(), true, false));
        Run("UPDATE CaseCX SET Version = " + std::to_string(version) + ", Flags = " + std::to_string(flags));
    }
    bool Run(const std::string& sql)
    {
        std::string error;
        const bool ok = Db().Database().ExecuteNoRecords(sql, &error);
        EXPECT_TRUE(ok) << sql << ": " << error;
        return ok;
    }
    int64_t Count(const std::string& sql)
    {
        _variant_t value;
        return Db().Database().ExecuteScalar(sql, value) && !value.IsNullOrEmpty() ? value.ToInt64() : -1;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<kestrintest::CHome> m_home;
    std::string m_path;
    KestrinConv::CKestrinConnection m_setup;
};

} // namespace kestrinconvtest
