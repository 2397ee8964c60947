#pragma once
// A repository database for the tests of every engine: a CRepositoryDB opened on the test's
// database, with the repository's tables made from its schema and, when asked, its initial rows.
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/CRepositoryDB.h"

#include <memory>
#include <string>

namespace repotest {

class RepositoryTest : public adotest::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a further repository database of the same engine (empty, or with tables).
    std::unique_ptr<CRepositoryDB> OpenOther(bool withTables);
    void Open(CRepositoryDB& db, const std::string& database);
    // Makes the tables the schema lists (all when empty).
    void MakeTables(CRepositoryDB& db);
    void AddInitialRows(CRepositoryDB& db);

    long Scalar(const std::string& sql) { return Scalar(m_db, sql); }
    static long Scalar(CRepositoryDB& db, const std::string& sql);
    std::string Text(const std::string& sql);
    void Exec(const std::string& sql);
    int LinesWith(const std::string& text, int level = -1) const;

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    CRepositoryDB m_db;
    // Whether SetUp makes the tables and the initial rows.
    bool m_bTables = true;
    bool m_bInitialRows = true;
};

} // namespace repotest
