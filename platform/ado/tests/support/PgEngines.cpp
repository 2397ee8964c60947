// PostgreSQL databases of the tests: made on the run's cluster for each test and dropped after.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <unistd.h>

namespace adotest {
namespace {

std::string Pg(const PgCluster& c, const std::string& db)
{
    // Host and port are joined by a comma before quoting, so host db1 and port 5433 become the one
    // value db1,5433.
    return "Provider=SQLOLEDB;Data Source=" + ado::QuoteConnectionValue(c.host + "," + c.port) +
           ";Initial Catalog=" + ado::QuoteConnectionValue(db) + ";User Id=" + ado::QuoteConnectionValue(c.user) +
           ";Password=" + ado::QuoteConnectionValue(c.password);
}

class PgTestEngine final : public TestEngine {
public:
    std::string Unavailable() override
    {
        // Also fills m_cluster, so it must run before the methods that connect with it.
        return FindPgCluster(&m_cluster) ? std::string() : "no PostgreSQL cluster in this run";
    }
    std::string MakeDatabase(const std::string&, int number) override
    {
        // The process id keeps programs sharing a cluster apart: process 4242 makes tvt_4242_0,
        // then tvt_4242_1.
        const std::string name = "tvt_" + std::to_string(getpid()) + "_" + std::to_string(number);
        Admin("CREATE DATABASE \"" + name + "\"");
        return name;
    }
    std::string ConnectionStringFor(const std::string& database) const override { return Pg(m_cluster, database); }
    void DropDatabase(const std::string& database) override
    {
        try {
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            Admin("DROP DATABASE IF EXISTS \"" + database + "\" WITH (FORCE)");
        } catch (const std::exception&) {
            // the cluster goes with the run anyway
        }
    }

private:
    void Admin(const std::string& sql) const
    {
        auto conn = std::make_shared<ado::Connection>();
        // PostgreSQL cannot drop the database a session is connected to, so both statements run
        // from the postgres database.
        conn->Open(Pg(m_cluster, "postgres"));
        conn->Execute(sql);
    }

    PgCluster m_cluster;
};

} // namespace

std::unique_ptr<TestEngine> MakePgTestEngine()
{
    return std::make_unique<PgTestEngine>();
}

} // namespace adotest
