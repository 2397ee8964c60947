#pragma once
// A repository on the test's server for the tests of every engine: the embedded server (a
// folder of the test) in the SQLite run, the run's cluster in the pg run. SetUp creates one
// through CRepositoryDB::CreateDB, with its tables, keys and initial rows, and opens it.
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"

#include <memory>
#include <string>
#include <vector>

namespace repotest {

class RepositoryTest : public adotest::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A catalog name of this test, dropped at its end (unique across the run's processes).
    std::string NewCatalog(const std::string& name);
    // Creates a new repository and opens the database on it.
    void CreateRepository(CRepositoryDB& db, const std::string& name = "Repo");
    // Opens a further repository: a new one, or an empty database without tables.
    std::unique_ptr<CRepositoryDB> OpenOther(bool repository);
    // The server's maintenance database.
    std::unique_ptr<CCorvantisDB> Master();
    // Stores the test's login for its server, as the builder and the master connection read it
    // (the embedded server takes any login).
    void StoreServerLogin();

    long Scalar(const std::string& sql) { return Scalar(m_db, sql); }
    static long Scalar(CCorvantisDB& db, const std::string& sql);
    std::string Text(const std::string& sql);
    void Exec(const std::string& sql);
    int LinesWith(const std::string& text, int level = -1) const;

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    std::string m_server, m_user, m_password;
    std::vector<std::string> m_catalogs;
    CRepositoryDB m_db;
};

} // namespace repotest
