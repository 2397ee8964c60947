// SQLite databases of the tests: files in the test's temporary folder, gone with it.
#include "platform/ado/tests/support/EngineFixture.h"

namespace adotest {
namespace {

class SqliteTestEngine final : public TestEngine {
public:
    std::string Unavailable() override { return {}; }
    std::string MakeDatabase(const std::string& folder, int number) override
    {
        return folder + "/db" + std::to_string(number) + ".sqlite";
    }
    std::string ConnectionStringFor(const std::string& database) const override
    {
        return "Data Source=" + ado::QuoteConnectionValue(database);
    }
    void DropDatabase(const std::string&) override {}
};

} // namespace

std::unique_ptr<TestEngine> MakeSqliteTestEngine()
{
    return std::make_unique<SqliteTestEngine>();
}

} // namespace adotest
