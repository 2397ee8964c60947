#include "repositorydb/tests/support/RepositoryFixture.h"

#include "repositorydb/RepositoryForeignKeys.h"
#include "repositorydb/RepositorySchema.h"
#include "repositorydb/RepositoryTables.h"

#include <filesystem>
#include <stdexcept>

namespace repotest {


void RepositoryTest::SetUp()
{
    EngineTest::SetUp();
    if (IsSkipped())
        return;
    CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
    Open(m_db, Database());
    if (m_bTables) {
        MakeTables(m_db);
        ASSERT_TRUE(RepositoryForeignKeys::EnsureRepositoryForeignKeys(&m_db));
    }
    if (m_bTables && m_bInitialRows)
        AddInitialRows(m_db);
}

void RepositoryTest::TearDown()
{
    m_db.Close();
    CCXLogger::Destroy();
    EngineTest::TearDown();
}

void RepositoryTest::Open(CRepositoryDB& db, const std::string& database)
{
    std::unique_ptr<IDBConnParamsInterface> params;
    if (IsPg()) {
        auto p = std::make_unique<ISQLServerDBConnParams>();
        p->SetParam("Data Source", Cluster().host + "," + Cluster().port);
        p->SetParam("Initial Catalog", database);
        p->SetParam("User Id", Cluster().user);
        p->SetParam("Password", Cluster().password);
        params = std::move(p);
    } else {
        ado::Connection make;
        make.Open(ConnectionStringFor(database));
        auto p = std::make_unique<IJetDBConnParams>();
        p->SetParam("Data Source", database);
        p->SetParam("Initial Catalog", std::filesystem::path(database).stem().string());
        params = std::move(p);
    }
    std::string error;
    if (!db.Open(params.get(), &error))
        throw std::runtime_error("cannot open the test database: " + error);
}

std::unique_ptr<CRepositoryDB> RepositoryTest::OpenOther(bool withTables)
{
    auto db = std::make_unique<CRepositoryDB>();
    Open(*db, MakeDatabase());
    if (withTables)
        MakeTables(*db);
    return db;
}

void RepositoryTest::MakeTables(CRepositoryDB& db)
{
    for (const auto& [id, table] : RepositorySchema::Get().Tables()) {
        std::string error;
        if (!RepositoryTables::CreateTable(db, id, false, &error))
            throw std::runtime_error(error);
    }
}

void RepositoryTest::AddInitialRows(CRepositoryDB& db)
{
    CTransaction transaction(&db); // one write of the file instead of one per row
    ASSERT_TRUE(db.AddInitialRecords());
    ASSERT_TRUE(transaction.Commit());
}

long RepositoryTest::Scalar(CRepositoryDB& db, const std::string& sql)
{
    _variant_t v;
    EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
    return v.IsNullOrEmpty() ? -1 : v.ToLong();
}

std::string RepositoryTest::Text(const std::string& sql)
{
    _variant_t v;
    EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
    return v.IsNullOrEmpty() ? std::string("<null>") : v.ToString();
}

void RepositoryTest::Exec(const std::string& sql)
{
    std::string error;
    ASSERT_TRUE(m_db.ExecuteNoRecords(sql, &error)) << sql << ": " << error;
}

int RepositoryTest::LinesWith(const std::string& text, int level) const
{
    int n = 0;
    for (const auto& line : m_sink->Lines())
        n += line.text.find(text) != std::string::npos && (level < 0 || line.level == level);
    return n;
}

} // namespace repotest
