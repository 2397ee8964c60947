// Proper issue lists on every engine: the rows a save inserts and deletes against those stored,
// their keys, the loads and deletes of whole lists, and a failed save taking back its rows.
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

#include <tuple>

using namespace KestrinConv;

namespace {

using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>; // case, pkey, list, issue, user

// Adds the issue list table to the shared fixture. Case 1 has its counters seeded so that the
// first id drawn is 21; case 3 starts without counters, and its first id is 1.
class KestrinProperIssueLists : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        // A skip or fatal failure inside the base SetUp ends only that function, so it has to be
        // asked for here. Without the check the table would be created on an engine that did not
        // come up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(lists.CreateTable());
        ASSERT_TRUE(lists.SeedNextId());
    }
    // Reads the rows of all lists in a case. Sorting makes the comparison independent of the order
    // in which the cursor returns them. The open is checked with EXPECT because the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    std::vector<Key> Rows(uint32_t caseId)
    {
        std::vector<Key> rows;
        CKestrinCursor<CProperIssueListRow> cursor(lists.Columns());
        EXPECT_TRUE(lists.OpenByCase(caseId, cursor));
        while (cursor.MoveNext()) {
            const CProperIssueListRow& r = cursor.GetRow();
            rows.emplace_back(r.CaseItemID, r.ProperIssuePKeyID, r.ProperIssueListID, r.IssueID, r.UserID);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    CProperIssueListTable lists{m_connection, &owner};
};

TEST_P(KestrinProperIssueLists, SavesInsertWhatIsNewAndDeleteWhatIsGone)
{
    const uint32_t u = 5;
    const uint32_t n = 1; // case 3 has no counters yet
    // The keys follow the counter from step to step. The first save draws 1 for the list and 2 for
    // issue 9. The second draws 3 in its check and 4 for issue 8. The third draws only 5, as issue
    // 4 stands first and takes the list id; issue 7 keeps key 1 too, so a key can repeat within a
    // list. The fourth draws 6, then 7 and 8 for the two entries of issue 6.
    struct Step {
        const char* what;
        std::vector<uint32_t> issues;
        std::vector<Key> rows; // after the save, sorted
    } steps[] = {
        {"a new list: the first row keyed by the list id", {7, 9}, {{3, n, n, 7, u}, {3, n + 1, n, 9, u}}},
        // The check of the counter draws n + 2; 9 is new at position 1.
        {"8 replaces 9", {7, 8}, {{3, n, n, 7, u}, {3, n + 3, n, 8, u}}},
        {"a new first issue keyed by the list id", {4, 7}, {{3, n, n, 4, u}, {3, n, n, 7, u}}},
        {"the same issue twice", {4, 7, 6, 6}, {{3, n, n, 4, u}, {3, n, n, 7, u}, {3, n + 6, n, 6, u}, {3, n + 7, n, 6, u}}},
        {"empty", {}, {}},
    };
    // One list object goes through all steps. The first save gives it its list id, and RemoveAll
    // drops the issues but not that id, so later saves change the stored list instead of starting
    // another.
    CProperIssueIDList list(u);
    for (const Step& step : steps) {
        list.RemoveAll();
        for (uint32_t issue : step.issues)
            list.Add(issue);
        uint32_t listId = 0;
        ASSERT_TRUE(lists.SaveLinks(3, &list, listId)) << step.what;
        EXPECT_EQ(n, listId) << step.what;
        EXPECT_EQ(static_cast<int32_t>(n), list.GetListId());
        EXPECT_EQ(step.rows, Rows(3)) << step.what;
    }
    EXPECT_TRUE(Rows(1).empty());
}

TEST_P(KestrinProperIssueLists, LoadsAndDeletesOfWholeLists)
{
    CProperIssueIDList empty(2);
    uint32_t emptyId = 0;
    ASSERT_TRUE(lists.SaveLinks(1, &empty, emptyId));
    EXPECT_EQ(21u, emptyId) << "an id even without issues";
    EXPECT_TRUE(Rows(1).empty());

    CProperIssueIDList stored(8);
    stored.Add(3);
    stored.Add(4);
    uint32_t id = 0;
    ASSERT_TRUE(lists.SaveLinks(1, &stored, id));

    // Starts with a different user, list id and issue, so a load that only appended, or left one
    // of these alone, would show.
    CProperIssueIDList loaded(1, 99);
    loaded.Add(50);
    ASSERT_TRUE(lists.LoadLinks(1, id, &loaded));
    EXPECT_EQ((std::vector<uint32_t>{3, 4}), loaded.GetIds());
    EXPECT_EQ(8u, loaded.GetUserId());
    EXPECT_EQ(static_cast<int32_t>(id), loaded.GetListId());
    // Links are counted from 0: index 1 is the second issue, and index 2 is past the end and gives
    // null.
    auto link = loaded.GetLink(1);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(4u, link->issueId);
    EXPECT_EQ(8u, link->userId);
    EXPECT_EQ(static_cast<int32_t>(id), link->listId);
    EXPECT_EQ(nullptr, loaded.GetLink(2));
    EXPECT_EQ((std::vector<uint32_t>{3, 4}), loaded.CopyIds()->GetIds());

    CProperIssueIDList none(1, 99);
    none.Add(50);
    // No row has list id 500. The load still succeeds and drops issue 50, but user 1 and list id
    // 99 stay, as there is no row to take them from.
    ASSERT_TRUE(lists.LoadLinks(1, 500, &none));
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(1u, none.GetUserId());
    EXPECT_EQ(99, none.GetListId());
    EXPECT_FALSE(lists.LoadLinks(1, id, nullptr));

    EXPECT_TRUE(lists.DeleteLinks(1, id));
    EXPECT_FALSE(lists.DeleteLinks(1, id)) << "a list without rows";
    uint32_t unused = 0;
    EXPECT_FALSE(lists.SaveLinks(1, nullptr, unused));
}

TEST_P(KestrinProperIssueLists, AFailedSaveTakesBackItsRows)
{
    CProperIssueIDList list(1);
    list.Add(7);
    list.Add(8);
    uint32_t id = 0;
    ASSERT_TRUE(lists.SaveLinks(1, &list, id));
    const std::vector<Key> before = Rows(1);
    // The row of 10 is refused after 9's went in; neither stays, 8's row is not deleted.
    const std::string refuse =
        IsPg() ? "CREATE FUNCTION refuse_ten() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.IssueID = 10 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
                 "CREATE TRIGGER refuse_ten BEFORE INSERT ON ProperIssueListCX FOR EACH ROW "
                 "EXECUTE FUNCTION refuse_ten()"
               : "CREATE TRIGGER refuse_ten BEFORE INSERT ON ProperIssueListCX WHEN NEW.IssueID = 10 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    std::string error;
    // SQLite's RAISE(ABORT) undoes only the failing statement and leaves earlier ones of the
    // transaction in place, so the row of 9 disappears only if the save itself rolls back.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(refuse, &error)) << error;
    list.RemoveAll();
    // The order matters: 9 is new and comes before 10, so there is an insert to take back, while 7
    // is already stored. Issue 8 is missing from the list and would be deleted by a save that
    // succeeds.
    list.Add(9);
    list.Add(7);
    list.Add(10);
    EXPECT_FALSE(lists.SaveLinks(1, &list, id));
    EXPECT_EQ(before, Rows(1));
    EXPECT_EQ(static_cast<int32_t>(id), list.GetListId()) << "the list keeps its id";
}

TEST_P(KestrinProperIssueLists, Dump)
{
    CProperIssueIDList list(4);
    list.Add(7);
    uint32_t id = 0;
    ASSERT_TRUE(lists.SaveLinks(1, &list, id));
    const std::string path = Temp() + "/dump.txt";
    lists.Dump(path, 1);
    EXPECT_EQ("Dump of Table ProperIssueListCX\n"
              "dwProjID: 1\ndwProperIssuePKeyID: 21\ndwProperIssueListID: 21\n\ndwIssueID: 7\n\ndwUserID: 4\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinProperIssueLists);
