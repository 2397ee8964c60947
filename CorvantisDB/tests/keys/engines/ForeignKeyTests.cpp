// Foreign keys added to and dropped from existing tables on every engine of the run.
#include "CorvantisDB/keys/CForeignKeyAppender.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace CXDBForeignKey;
using namespace familytest;

namespace {

class ForeignKeys : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        std::string error;
        ASSERT_TRUE(m_db.OpenGeneric(ConnectionString().c_str(), &error)) << error;
        m_db.CreateTables(IsPg());
        m_db.Run("INSERT INTO Parent (Name) VALUES ('ann')");
        m_db.Run("INSERT INTO Parent (Name) VALUES ('bob')");
        m_db.Run("INSERT INTO Child (ParentId, Title, OtherId) VALUES (1, 'a1', 2)");
        m_db.Run("INSERT INTO Child (ParentId, Title, OtherId) VALUES (2, 'b1', 1)");
        m_db.Run("INSERT INTO Child (ParentId, Title) VALUES (2, 'b2')");
        m_db.Run("DELETE FROM Child WHERE Title = 'b2'"); // the next child id stays 4
    }
    void TearDown() override
    {
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    std::vector<std::string> Keys() { return m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, "Child"); }
    int ErrorLines(const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == CXLOG_ERROR && line.text.find(text) != std::string::npos;
        return n;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    FamilyDB m_db;
    SStdForeignKeyFormatter m_names{&m_db};
};

TEST_P(ForeignKeys, AppendedTwiceLeavesOneEachAndKeepsTheTable)
{
    CForeignKeyMgr keys;
    keys.AddKey(kChild, cParentId, kParent, pId, eOnCascadeDelete);
    keys.AddKey(kChild, cOtherId, kParent, pId, eOnCascadeSetNull);
    CForeignKeyAppender appender(&m_db);
    ASSERT_TRUE(appender.AppendKeys(keys.Keys(), &m_names));
    ASSERT_TRUE(appender.AppendKeys(keys.Keys(), &m_names));
    ASSERT_EQ(2u, Keys().size());
    for (const std::string& name : Keys())
        EXPECT_TRUE(keys.FindKeyByName(name.c_str(), &m_names)) << name;

    // Rows, the unique index, the trigger and the identity's next value all survive.
    EXPECT_EQ(2, m_db.Scalar("SELECT COUNT(*) FROM Child"));
    EXPECT_EQ(2, m_db.Scalar("SELECT OtherId FROM Child WHERE Title = 'a1'"));
    m_db.Run("INSERT INTO Child (ParentId, Title) VALUES (1, 'a2')");
    EXPECT_EQ(4, m_db.Scalar("SELECT Id FROM Child WHERE Title = 'a2'"));
    std::string error;
    EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO Child (ParentId, Title) VALUES (1, 'a1')", &error));
    EXPECT_EQ(1, m_db.Scalar("SELECT COUNT(*) FROM Stamp WHERE Line = 'a2'"));

    // A key of the parent to itself rebuilds the parent, which the children refer to with a
    // cascading delete: they stay.
    m_db.Run("UPDATE Parent SET BossId = 1 WHERE Id = 2");
    SForeignKey boss;
    boss.Init(kParent, pBossId, kParent, pId, eOnCascadeSetNull);
    ASSERT_TRUE(appender.AppendKey(boss, &m_names));
    EXPECT_EQ(1u, m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, "Parent").size());
    EXPECT_EQ(3, m_db.Scalar("SELECT COUNT(*) FROM Child"));
    EXPECT_EQ(1, m_db.Scalar("SELECT BossId FROM Parent WHERE Id = 2"));

    // The keys hold.
    EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO Child (ParentId, Title) VALUES (9, 'x')", &error));
    m_db.Run("DELETE FROM Parent WHERE Id = 2");
    EXPECT_EQ(0, m_db.Scalar("SELECT COUNT(*) FROM Child WHERE Title = 'b1'"));
    EXPECT_EQ(-1, m_db.Scalar("SELECT OtherId FROM Child WHERE Title = 'a1'"));
    m_db.Run("DELETE FROM Parent WHERE Id = 1");
    EXPECT_EQ(0, m_db.Scalar("SELECT COUNT(*) FROM Child"));
}

TEST_P(ForeignKeys, CascadesAsTheActionsSay)
{
    struct Case {
        int32_t action;
        bool deleteRefused;
        long parentAfterDelete; // the child's ParentId after its parent went; -1 NULL, 0 row gone
        long parentAfterUpdate; // after the parent's id changed from 1 to 7
    };
    const Case cases[] = {
        {eOnCascadeDoNothing, true, 1, 1},
        {eOnCascadeDelete, false, 0, 7},
        {eOnCascadeSetNull, false, -1, 7},
        {eOnCascadeSetDefault, false, -1, 7}, // the column's default is NULL
        {7, true, 1, 1},                      // unknown: no action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SForeignKey key;
        key.Init(kChild, cParentId, kParent, pId, c.action);
        CForeignKeyAppender appender(&m_db);
        ASSERT_TRUE(appender.AppendKey(key, &m_names));
        m_db.Run("INSERT INTO Parent (Id, Name) VALUES (100, 'tmp')");
        m_db.Run("INSERT INTO Child (ParentId, Title) VALUES (100, 'tmp')");
        std::string error;
        EXPECT_EQ(c.deleteRefused, !m_db.ExecuteNoRecords("DELETE FROM Parent WHERE Id = 100", &error));
        const long after = m_db.Scalar("SELECT COUNT(*) FROM Child WHERE Title = 'tmp'") == 0
                               ? 0
                               : m_db.Scalar("SELECT ParentId FROM Child WHERE Title = 'tmp'");
        EXPECT_EQ(c.parentAfterDelete == 1 ? 100 : c.parentAfterDelete, after);
        const bool updated = m_db.ExecuteNoRecords("UPDATE Parent SET Id = 7 WHERE Id = 1", &error);
        EXPECT_EQ(c.parentAfterUpdate == 7, updated);
        EXPECT_EQ(c.parentAfterUpdate, m_db.Scalar("SELECT ParentId FROM Child WHERE Title = 'a1'"));
        // Back to the start for the next action.
        ASSERT_TRUE(appender.DeleteKey(key, &m_names));
        EXPECT_TRUE(Keys().empty());
        m_db.Run("DELETE FROM Child WHERE Title = 'tmp'");
        m_db.Run("DELETE FROM Parent WHERE Id = 100");
        if (updated)
            m_db.Run("UPDATE Parent SET Id = 1 WHERE Id = 7");
        m_db.Run("UPDATE Child SET ParentId = 1 WHERE Title = 'a1'");
    }
    EXPECT_EQ(1, ErrorLines("CForeignKeyAppender::GetConstraintOptions invalid option treated as eOnCascadeDoNothing"));
}

TEST_P(ForeignKeys, DeletingWhatIsMissingSucceedsAndBrokenRowsRefuseAKey)
{
    SForeignKey key;
    key.Init(kChild, cParentId, kParent, pId, eOnCascadeDelete);
    CForeignKeyAppender appender(&m_db);
    EXPECT_TRUE(appender.DeleteKey(key, &m_names));
    // A child row without its parent: the key cannot be added and the table stays as it was.
    m_db.Run("INSERT INTO Child (ParentId, Title) VALUES (42, 'orphan')");
    m_sink->Clear();
    EXPECT_FALSE(appender.AppendKey(key, &m_names));
    EXPECT_EQ(1, ErrorLines("CForeignKeyAppender::AppendKey failed: "));
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(3, m_db.Scalar("SELECT COUNT(*) FROM Child"));

    // A key of a table the schema names but the database does not have.
    m_db.Run("DROP TABLE Stamp");
    SForeignKey noTable;
    noTable.Init(kStamp, 0, kParent, pId, 0);
    EXPECT_TRUE(appender.DeleteKey(noTable, &m_names));
}

TEST_P(ForeignKeys, AKeyAddedInACallersTransactionGoesWithItsRollback)
{
    SForeignKey key;
    key.Init(kChild, cParentId, kParent, pId, eOnCascadeDoNothing);
    CForeignKeyAppender appender(&m_db);
    {
        CTransaction transaction(&m_db);
        ASSERT_TRUE(appender.AppendKey(key, &m_names));
        EXPECT_EQ(1u, Keys().size());
    }
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(2, m_db.Scalar("SELECT COUNT(*) FROM Child"));
    std::string error;
    EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Child (ParentId, Title) VALUES (9, 'x')", &error)) << error;
}

TEST_P(ForeignKeys, CheckKeysFindsRowsRelatingBothParents)
{
    CForeignKeyMgr keys;
    keys.AddKey(kChild, cParentId, kParent, pId);
    keys.AddKey(kChild, cOtherId, kParent, pId);
    CForeignKeyCheckMgr checks;
    EXPECT_FALSE(checks.CheckKeys(&m_db)); // nothing to check
    keys.AddRelationshipChecks({1, kParent, pId}, {2, kParent, pId}, checks);
    ASSERT_EQ(2u, checks.Checks().size()); // a1 refers to 1 and 2 through both key orders
    EXPECT_TRUE(checks.CheckKeys(&m_db));
    m_db.Run("DELETE FROM Child WHERE Title = 'a1'");
    EXPECT_TRUE(checks.CheckKeys(&m_db)); // b1: parent 2, other 1
    m_db.Run("DELETE FROM Child");
    EXPECT_FALSE(checks.CheckKeys(&m_db));
    m_sink->Clear();
    EXPECT_FALSE(checks.CheckKeys(nullptr));
    EXPECT_EQ(1, ErrorLines("Invalid db"));
}

TAVREL_ENGINE_SUITE(ForeignKeys);

} // namespace
