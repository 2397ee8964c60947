// The result table on every engine: the built-in "Search" result, cut texts, the events of
// updates and deletes, and the results of a report with the project's results folder.
#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// Counts the table's 900/8 events by result id.
class RowEvents : public CEventConsumer {
public:
    // Subscribing in the constructor means an object sees only what is raised after it is made, so
    // a test decides by its place what is counted.
    RowEvents() { Subscribe(kResultEventClass, kResultRowChangedNumber); }
    std::string GetName() const override { return "RowEvents"; }
    void OnEvent(const CZelEvent& event) override
    {
        // An event of another type fails the cast and is left out. The ids stay in the order of
        // arrival, repeats included.
        if (const auto* item = dynamic_cast<const CKestrinItemEvent*>(&event))
            ids.push_back(item->ItemID);
    }
    std::vector<uint32_t> ids;
};

class KestrinResultTable : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(results.CreateTable());
        ASSERT_TRUE(owner.reports.InsertDefaultReport(1));
    }
    CResultTable results{m_connection};
};

TEST_P(KestrinResultTable, TheSearchResultIsSeededOnce)
{
    ASSERT_TRUE(owner.reports.SeedNextId());
    ASSERT_TRUE(results.SeedNextId());
    CContentsResult search(std::string("/tmp"));
    ASSERT_TRUE(results.Load(1, 1, &search));
    EXPECT_EQ("Search", search.GetDisplayName());
    EXPECT_EQ(0u, search.GetOwnerId());
    EXPECT_FALSE(search.IsReadOnly());
    EXPECT_GT(search.GetCreationDate(), 40000.0);
    // Nothing has changed the seeded result yet, so both dates must be one and the same value.
    EXPECT_EQ(search.GetCreationDate(), search.GetModifyDate());

    // A second seed answers false and changes nothing.
    const uint32_t counter = Counter("dwResult");
    // The counter was read just before, so a seed that is refused but still draws an id would show
    // up here.
    EXPECT_FALSE(results.SeedNextId());
    EXPECT_EQ(counter, Counter("dwResult"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ResultCX"));

    // The first result saved without an id gets one above 20.
    CContentsResult next(std::string("/tmp"));
    ASSERT_TRUE(results.Save(1, &next));
    // A bound rather than an exact id: the test does not depend on how many ids were drawn before.
    EXPECT_GT(next.ID, 20u);
}

TEST_P(KestrinResultTable, TextsAreCutToTheirWidths)
{
    CContentsResult result(std::string("/tmp"));
    result.ID = 30;
    // Each text is longer than its column, three of them by a single character (41 for 40, 256 for
    // 255, 48 for 47), so a limit that is off by one is noticed.
    result.SetDescription(std::string(300, 'd'));
    result.SetGuid(std::string(41, 'g'));
    result.SetDisplayName(std::string(256, 'n'));
    result.SetUser(std::string(48, 'u'));
    ASSERT_TRUE(results.Save(1, &result));
    CContentsResult back(std::string("/tmp"));
    ASSERT_TRUE(results.Load(1, 30, &back));
    EXPECT_EQ(std::string(255, 'd'), back.GetDescriptionField());
    EXPECT_EQ(std::string(40, 'g'), back.GetGuid());
    EXPECT_EQ(std::string(255, 'n'), back.GetDisplayName());
    EXPECT_EQ(std::string(47, 'u'), back.GetUser());

    CResultRow row;
    // The record is taken from the object without a read from the table, and it too holds only 255
    // of the 300 characters.
    result.GetRecord(row);
    EXPECT_EQ(255u, row.szDescription.size());
    // No result 31 was saved. The load has to say so, because back still holds result 30.
    EXPECT_FALSE(results.Load(1, 31, &back));
}

TEST_P(KestrinResultTable, OnlyAnUpdateOfResultOneAndEachDeleteAreAnnounced)
{
    ASSERT_TRUE(results.SeedNextId());
    // Made after the seeding, so the insert of result 1 is not among the counted events.
    RowEvents events;
    CContentsResult search(std::string("/tmp"));
    ASSERT_TRUE(results.Load(1, 1, &search));
    CContentsResult other(std::string("/tmp"));
    // With the id set beforehand, the same Save call is first an insert and then an update.
    other.ID = 40;
    ASSERT_TRUE(results.Save(1, &other)); // an insert: none
    ASSERT_TRUE(results.Save(1, &other)); // an update of another: none
    EXPECT_TRUE(events.ids.empty());
    ASSERT_TRUE(results.Save(1, &search));
    EXPECT_EQ(std::vector<uint32_t>{1}, events.ids);
    ASSERT_TRUE(results.Delete(1, &other));
    EXPECT_EQ((std::vector<uint32_t>{1, 40}), events.ids);
    EXPECT_FALSE(results.Delete(1, &other)); // nothing left to delete

    // Muted, nothing goes out.
    CResultTable::Notifier().m_nSuspended = 1;
    ASSERT_TRUE(results.Save(1, &search));
    CResultTable::Notifier().m_nSuspended = 0;
    // Still the two from before, 1 and 40: the save of result 1, which was announced earlier,
    // added nothing this time.
    EXPECT_EQ(2u, events.ids.size());
}

TEST_P(KestrinResultTable, AReportsResultsGetTheResultsFolder)
{
    // The settings object is shared by the whole process, so the path set here is emptied again at
    // the end of the test.
    CConverterSettings::Get().SetProjectPath("/cases/alpha.v1/Smith.qvp");
    for (uint32_t id : {50u, 51u}) {
        CContentsResult result(std::string("/tmp"));
        result.ID = id;
        result.SetOwnerId(0);
        ASSERT_TRUE(results.Save(1, &result));
    }
    CKestrinReport report;
    // The results above were saved with owner 0, and that is the id the report must have to find
    // them.
    report.ID = 0;
    report.GroupByIssues = 1;
    ASSERT_TRUE(results.LoadByReport(1, &report));
    ASSERT_EQ(2, report.GetChildCount());
    auto* first = dynamic_cast<CContentsResult*>(report.FirstChild);
    ASSERT_NE(nullptr, first);
    // Only the last extension is replaced: Smith.qvp becomes Smith.dir, while the dot in the
    // folder name alpha.v1 stays as it is.
    EXPECT_EQ("/cases/alpha.v1/Smith.dir/Results/", first->GetFolder());
    EXPECT_TRUE(first->GroupsByIssues());

    CKestrinReport two;
    two.ID = 0;
    two.GroupByIssues = 2;
    ASSERT_TRUE(results.LoadByReport(1, &two));
    // GroupByIssues is not a plain yes or no: 1 makes the loaded results group by issues, 2 does
    // not.
    EXPECT_FALSE(dynamic_cast<CContentsResult*>(two.FirstChild)->GroupsByIssues());
    EXPECT_FALSE(results.LoadByReport(1, nullptr));

    // Id lists are numbers only.
    CKestrinCursor<CResultRow> cursor(results.Columns());
    EXPECT_TRUE(results.OpenByResultItemIDs(1, "50, 51", cursor));
    int n = 0;
    while (cursor.MoveNext())
        ++n;
    EXPECT_EQ(2, n);
    CKestrinCursor<CResultRow> refused(results.Columns());
    // The list has a bracket and letters in it, so the call answers false instead of opening a
    // cursor with it.
    EXPECT_FALSE(results.OpenByResultItemIDs(1, "50) OR (1=1", refused));
    // Results 50 and 51 exist and 52 does not, so asking for 52 must give 52 back. The condition
    // then yields 50 and the check passes; another answer yields 0 and fails it.
    EXPECT_EQ(50u, results.GetFreeId(1, 52) == 52u ? 50u : 0u);
    EXPECT_TRUE(results.InsertEmptyResult(3));
    CConverterSettings::Get().SetProjectPath("");
}

} // namespace

// GoogleTest runs a TEST_P only for a suite that is instantiated with parameters, so the tests
// above depend on this line.
TAVREL_ENGINE_SUITE(KestrinResultTable);
