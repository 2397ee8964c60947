/*
 * Gives each database test a temporary folder, the engine named by its parameter and a new
 * database, then takes them down again. SetUp builds them in that order because the engine is
 * handed the folder when it makes a database, and the names made are remembered for TearDown to
 * drop.
 */
#include "platform/ado/tests/support/EngineFixture.h"

#include "platform/win/tests/support/FixtureState.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace adotest {

namespace {
// Adding an engine is a file of its own and a line here (and in TAVREL_DB_ENGINES).
struct EngineEntry {
    const char* name;
    std::unique_ptr<TestEngine> (*make)();
};
constexpr EngineEntry kEngines[] = {
    {"sqlite", MakeSqliteTestEngine},
    {"pg", MakePgTestEngine},
};
} // namespace

std::vector<std::string> EnginesOfThisRun()
{
    std::vector<std::string> names;
    for (const EngineEntry& e : kEngines)
        names.emplace_back(e.name);
    return names;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is kept only once it has
    // succeeded.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code, a file that cannot be deleted does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool FindPgCluster(PgCluster* cluster)
{
    return FindPgCluster(cluster, TAVREL_PG_STATE);
}

bool FindPgCluster(PgCluster* cluster, const std::string& stateFile)
{
    auto state = testsupport::ReadFixtureState(stateFile.c_str());
    cluster->host = state["PGHOST"];
    cluster->port = state["PGPORT"];
    cluster->user = state["PGUSER"];
    cluster->password = state["PGPASSWORD"];
    // A state without a port counts as no cluster; the caller's fields are overwritten either way.
    return !cluster->port.empty();
}

void EngineTest::SetUp()
{
    m_temp = std::make_unique<TempFolder>();
    for (const EngineEntry& e : kEngines)
        if (GetParam() == e.name)
            m_engine = e.make();
    ASSERT_TRUE(m_engine) << "no test engine " << GetParam();
    const std::string unavailable = m_engine->Unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    if (IsPg())
        FindPgCluster(&m_cluster);
    m_database = MakeDatabase();
}

std::string EngineTest::MakeDatabase()
{
    // Shared by the tests of the process, so numbers do not repeat: the first database gets 0, the
    // next 1.
    static std::atomic<int> counter{0};
    const std::string name = m_engine->MakeDatabase(Temp(), counter++);
    m_made.push_back(name);
    return name;
}

std::string EngineTest::ConnectionStringFor(const std::string& database) const
{
    return m_engine->ConnectionStringFor(database);
}

void EngineTest::TearDown()
{
    // Also reached after a skipped or failed SetUp, when there may be no engine.
    if (m_engine)
        for (const std::string& name : m_made)
            m_engine->DropDatabase(name);
    m_made.clear();
    m_engine.reset();
    m_temp.reset();
}

} // namespace adotest
