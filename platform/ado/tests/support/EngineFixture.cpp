#include "platform/ado/tests/support/EngineFixture.h"

#include "platform/ado/AdoConnection.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace adotest {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool FindPgCluster(PgCluster* cluster)
{
    std::ifstream in(TAVREL_PG_STATE);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "PGHOST")
            cluster->host = value;
        else if (key == "PGPORT")
            cluster->port = value;
        else if (key == "PGUSER")
            cluster->user = value;
        else if (key == "PGPASSWORD")
            cluster->password = value;
    }
    return !cluster->port.empty();
}

namespace {
std::string Pg(const PgCluster& c, const std::string& db)
{
    return "Provider=SQLOLEDB;Data Source=" + ado::QuoteConnectionValue(c.host + "," + c.port) +
           ";Initial Catalog=" + ado::QuoteConnectionValue(db) + ";User Id=" + ado::QuoteConnectionValue(c.user) +
           ";Password=" + ado::QuoteConnectionValue(c.password);
}

void AdminRun(const PgCluster& c, const std::string& sql)
{
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(Pg(c, "postgres"));
    conn->Execute(sql);
}
} // namespace

void EngineTest::SetUp()
{
    m_temp = std::make_unique<TempFolder>();
    if (IsPg() && !FindPgCluster(&m_cluster))
        GTEST_SKIP() << "no PostgreSQL cluster in this run";
    m_database = MakeDatabase();
}

std::string EngineTest::MakeDatabase()
{
    static std::atomic<int> counter{0};
    const int n = counter++;
    if (!IsPg())
        return Temp() + "/db" + std::to_string(n) + ".sqlite";
    const std::string name = "tvt_" + std::to_string(getpid()) + "_" + std::to_string(n);
    AdminRun(m_cluster, "CREATE DATABASE \"" + name + "\"");
    m_made.push_back(name);
    return name;
}

std::string EngineTest::ConnectionStringFor(const std::string& database) const
{
    if (IsPg())
        return Pg(m_cluster, database);
    return "Data Source=" + ado::QuoteConnectionValue(database);
}

void EngineTest::TearDown()
{
    for (const std::string& name : m_made) {
        try {
            AdminRun(m_cluster, "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
        } catch (const std::exception&) {
            // the cluster goes with the run anyway
        }
    }
    m_made.clear();
    m_temp.reset();
}

} // namespace adotest
