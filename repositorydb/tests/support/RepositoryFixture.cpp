#include "repositorydb/tests/support/RepositoryFixture.h"

#include "repositorydb/RepositoryForeignKeys.h"
#include "repositorydb/RepositorySchema.h"

#include <stdexcept>

namespace repotest {

namespace {
// The column of a field on the test's engine. The database creator makes the tables of the
// program; the tests make theirs the same way from the schema.
std::string ColumnOf(CRepositoryDB& db, const DB_FIELD& f)
{
    const CDbDialect& d = db.GetDialect();
    switch (f.nKind) {
    case DBF_TEXT: return d.ColumnType(DBF_TEXT_NULL, f.nSize) + " NOT NULL";
    case DBF_INT: return d.ColumnType(DBF_INT_NULL, 0) + " NOT NULL";
    case DBF_DATETIME: return d.ColumnType(DBF_DATETIME_NULL, 0) + " NOT NULL";
    case DBF_IDENTITY: return d.IdentityColumn();
    case DBF_GUID: return d.ColumnType(DBF_GUID, 0) + " NOT NULL";
    default: return d.ColumnType(f.nKind, f.nSize);
    }
}
} // namespace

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
    if (m_bTables && m_bInitialRows) {
        ASSERT_TRUE(m_db.AddInitialRecords());
    }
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
        std::string columns, keys;
        for (int i = 0; i < table->nFieldCount; ++i) {
            const DB_FIELD& f = table->pFields[i];
            columns += (i ? ", " : "") + std::string(f.pszName) + " " + ColumnOf(db, f);
            if ((f.nFlags & 1) && f.nKind != DBF_IDENTITY)
                keys += (keys.empty() ? "" : ", ") + std::string(f.pszName);
        }
        if (!keys.empty())
            columns += ", PRIMARY KEY (" + keys + ")";
        std::string error;
        if (!db.ExecuteNoRecords("CREATE TABLE " + std::string(table->pszName) + " (" + columns + ")", &error))
            throw std::runtime_error(error);
    }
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
