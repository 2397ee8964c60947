// Exhibits and exhibit lists on every engine: the default exhibit of a new table, ids drawn or
// kept, descriptions cut to their column, the keys of the lists and the dumps.
#include "kestrinconverter/tables/CExhibitListTable.h"
#include "kestrinconverter/tables/CExhibitTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// There is no SetUp here because the tests check what creating and seeding do, and in which order,
// so each creates its own tables.
class KestrinExhibitTables : public kestrinconvtest::KestrinUserSideTest {
protected:
    CExhibitTable exhibits{m_connection};
    CExhibitListTable lists{m_connection, &owner};
};

TEST_P(KestrinExhibitTables, ANewTableHoldsTheDefaultExhibit)
{
    ASSERT_TRUE(exhibits.CreateTable());
    CExhibitRow row;
    ASSERT_TRUE(exhibits.LoadRow(1, 0, row));
    EXPECT_EQ(0u, row.ExhibitTypeID);
    EXPECT_EQ(0u, row.ExhibitFlags);
    EXPECT_EQ("", row.ExhibitDescription);
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitCX"));
    // Seeding then lifts the counter from 1 to 20, which is why the next exhibit saved without an
    // id gets 21.
    EXPECT_EQ(1u, Counter("dwExhibit")) << "the check of id 0 drew one id";
    ASSERT_TRUE(exhibits.SeedNextId());
    EXPECT_EQ(20u, Counter("dwExhibit"));

    CKestrinExhibit drawn;
    drawn.Set(std::string(300, 'd'), 4, 5);
    ASSERT_TRUE(exhibits.SaveExhibit(1, &drawn));
    EXPECT_EQ(21u, drawn.ID);
    ASSERT_TRUE(exhibits.LoadRow(1, 21, row));
    EXPECT_EQ(std::string(255, 'd'), row.ExhibitDescription);
    EXPECT_EQ(4u, row.ExhibitTypeID);
    EXPECT_EQ(5u, row.ExhibitFlags);

    CKestrinExhibit kept;
    // An id chosen by the caller is kept, and since 30 is above the counter's 21, the counter
    // moves up to 30. Without that, later draws would run into this row.
    kept.ID = 30;
    ASSERT_TRUE(exhibits.SaveExhibit(1, &kept));
    EXPECT_EQ(30u, Counter("dwExhibit"));
    kept.Set("again", 1, 2);
    ASSERT_TRUE(exhibits.SaveExhibit(1, &kept));
    // The three rows are the default exhibit 0, the drawn 21 and the kept 30.
    EXPECT_EQ(3, Count("SELECT count(*) FROM ExhibitCX")) << "the second save updated its row";
    EXPECT_FALSE(exhibits.SaveExhibit(1, nullptr));
}

TEST_P(KestrinExhibitTables, ListKeysNeedTheirParentsInOrder)
{
    ASSERT_TRUE(lists.CreateTable());
    EXPECT_FALSE(lists.AddForeignKeys()) << "without ExhibitCX";
    EXPECT_FALSE(m_connection.TableExists("AnnotationCX"));

    ASSERT_TRUE(exhibits.CreateTable());
    EXPECT_FALSE(lists.AddForeignKeys()) << "the first key is there, AnnotationCX is not";
    // A foreign key needs a unique target, so this stand-alone parent has case and annotation id
    // as its primary key.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "CREATE TABLE AnnotationCX (CaseItemID INTEGER NOT NULL, AnnotationItemID INTEGER NOT NULL, "
        "PRIMARY KEY (CaseItemID, AnnotationItemID))",
        nullptr));
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO AnnotationCX VALUES (1, 6)", nullptr));
    // The failed call left its first key behind. Creating the list table afresh lets
    // AddForeignKeys start with neither key present.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DROP TABLE ExhibitListCX", nullptr));
    ASSERT_TRUE(lists.CreateTable());
    ASSERT_TRUE(lists.AddForeignKeys());
    // Both parents exist: exhibit 0 came with CreateTable, and annotation 6 was inserted above.
    // The orphan below differs in its exhibit, so only that key can refuse it.
    CExhibitListRow member{1, 2, 0, 6};
    ASSERT_TRUE(lists.InsertRow(member));
    CExhibitListRow orphan{1, 3, 9, 6};
    EXPECT_FALSE(lists.InsertRow(orphan)) << "no exhibit 9";
    ASSERT_TRUE(lists.SeedNextId());
    EXPECT_EQ(20u, Counter("dwExhibitList"));

    const std::string path = Temp() + "/dump.txt";
    // Both dumps go to one path, and the second is appended. They must run before the delete,
    // which also empties the list table.
    exhibits.Dump(path, 1);
    lists.Dump(path, 1);
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM AnnotationCX", nullptr));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ExhibitListCX")) << "the list went with its annotation";
    EXPECT_EQ("Dump of Table ExhibitCX\n"
              "dwProjID: 1\ndwID: 0\ndwType: 0\ndwFlags: 0\nszExhibitName: \n\n"
              "Dump of Table ExhibitListCX\n"
              "dwProjID: 1\ndwID: 2\ndwExhibitID: 0\ndwListID: 6\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinExhibitTables);
