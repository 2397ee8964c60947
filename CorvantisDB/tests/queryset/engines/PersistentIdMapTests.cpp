// Identifier maps kept in a table of the target database, on every engine of the run.
#include "CorvantisDB/queryset/CPersistentIdMap.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace CXDBPersistentData;

namespace {

class PersistentIdMaps : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        std::string error;
        ASSERT_TRUE(m_db.OpenGeneric(ConnectionString().c_str(), &error)) << error;
    }
    void TearDown() override
    {
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    std::string Table(const std::string& name)
    {
        return m_db.GetDialect().Ddl().Name("PersistentIdMapFor" + name);
    }
    long Rows(const std::string& name, const std::string& where = "1 = 1")
    {
        return m_db.Scalar("SELECT COUNT(*) FROM " + Table(name) + " WHERE " + where);
    }
    int Lines(int level, const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    familytest::FamilyDB m_db;
};

TEST_P(PersistentIdMaps, EachConstrainSavesAsItsKeySays)
{
    struct Case {
        EConstrain constrain;
        long rowsOfOldId5; // after saving 5 -> 50 and 5 -> 51 under type 1, and 5 -> 60 under type 2
        long newIdOfType1; // the NewId of old id 5 under type 1 (-1: several rows)
    };
    const Case cases[] = {{eNoConstrain, 3, -1}, {eConstrainOldId, 1, -1}, {eConstrainOldIdAndType, 2, 51}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constrain);
        const std::string name = "Case" + std::to_string(n++);
        CEnsurePersistentIdDataContainer ensure(&m_db, name.c_str(), c.constrain);
        CEnsurePersistentIdDataContainer again(&m_db, name.c_str(), c.constrain); // harmless when there
        EXPECT_EQ(2, Lines(CXLOG_INFO, "CEnsurePersistentIdDataContainer with " + name + " succeeded"));
        EXPECT_EQ(c.constrain == eNoConstrain ? 0 : 2, Lines(CXLOG_INFO, "Constrain with " + name + " succeeded"));
        CPersistentIdMap one(&m_db, name.c_str(), 1, c.constrain), two(&m_db, name.c_str(), 2, c.constrain);
        EXPECT_TRUE(one.Add(5, 50));
        EXPECT_TRUE(one.Save(CSimpleIdMap::Entry(5, {51, 4})));
        EXPECT_TRUE(two.Add(5, 60));
        EXPECT_EQ(c.rowsOfOldId5, Rows(name, "OldId = 5"));
        if (c.constrain == eConstrainOldId) {
            EXPECT_EQ(1, Rows(name, "OldId = 5 AND NewId = 60 AND Type = 2")); // the last save wins
        }
        if (c.newIdOfType1 > 0) {
            EXPECT_EQ(1, Rows(name, "OldId = 5 AND Type = 1 AND NewId = 51 AND Flags = 4"));
        }
    }
    EXPECT_EQ(0, Lines(CXLOG_ERROR, ""));
}

TEST_P(PersistentIdMaps, LoadReadsItsTypeAndMarksEntriesAsStored)
{
    const char* name = "Users";
    CEnsurePersistentIdDataContainer ensure(&m_db, name, eConstrainOldIdAndType);
    {
        CPersistentIdMap map(&m_db, name, 3, eConstrainOldIdAndType);
        ASSERT_TRUE(map.Load());
        EXPECT_EQ(0u, map.GetCount());
        EXPECT_EQ(1, Lines(CXLOG_INFO, "No persistent data has been previously stored: PersistentIdMapForUsers"));
        EXPECT_TRUE(map.Add(7, 70, 1));
        EXPECT_TRUE(map.Add(3, 30, 0));
        CPersistentIdMap other(&m_db, name, 4, eConstrainOldIdAndType);
        EXPECT_TRUE(other.Add(7, 700, 0));
    }
    CPersistentIdMap map(&m_db, name, 3, eConstrainOldIdAndType);
    ASSERT_TRUE(map.Load());
    ASSERT_EQ(2u, map.GetCount());
    uint32_t target = 0, flags = 0;
    ASSERT_TRUE(map.Lookup(7, target, flags));
    EXPECT_EQ(70u, target);
    EXPECT_EQ(1u | 2u, flags);
    ASSERT_TRUE(map.Lookup(3, target, flags));
    EXPECT_EQ(2u, flags);
    EXPECT_EQ(1, Rows(name, "OldId = 7 AND Type = 3 AND Flags = 1")); // the stored flags are unchanged
    EXPECT_EQ(0, Lines(CXLOG_ERROR, ""));
}

TEST_P(PersistentIdMaps, NamesAreQuotedAndLostSavesAreReported)
{
    const char* name = "O'Brien \"x\"; DROP TABLE Stamp";
    CEnsurePersistentIdDataContainer ensure(&m_db, name, eConstrainOldId);
    {
        CPersistentIdMap map(&m_db, name, 1, eConstrainOldId);
        EXPECT_TRUE(map.Add(1, 10));
        ASSERT_TRUE(map.Load());
        EXPECT_EQ(1u, map.GetCount());
    }
    EXPECT_EQ(1, Rows(name));
    EXPECT_EQ(0, Lines(CXLOG_ERROR, "CPersistentIdMap has not been persisted properly."));

    // A map whose table is gone: the entry stays in memory and the loss is reported.
    {
        CPersistentIdMap lost(&m_db, "Missing", 1, eNoConstrain);
        EXPECT_FALSE(lost.Load());
        EXPECT_EQ(1, Lines(CXLOG_ERROR, "Unable to open table: PersistentIdMapForMissing"));
        EXPECT_FALSE(lost.Add(1, 10));
        EXPECT_EQ(1, Lines(CXLOG_ERROR, "Save with Missing failed: "));
        EXPECT_EQ(1u, lost.GetCount());
    }
    EXPECT_EQ(1, Lines(CXLOG_ERROR, "CPersistentIdMap has not been persisted properly."));
}

TAVREL_ENGINE_SUITE(PersistentIdMaps);

} // namespace
