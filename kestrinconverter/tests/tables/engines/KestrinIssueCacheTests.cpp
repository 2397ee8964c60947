// The issue data set and the annotation issue caches on every engine: the issues' statement, a
// change of an issue's name or colour and its deletion carried into the caches of the
// annotations that carry it (between the issue's own change events), the issue links' moves
// between annotations, and the refresh's progress.
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/tables/AnnotationIssueCaches.h"
#include "kestrinconverter/tables/CAnnotationCacheDataSet.h"
#include "kestrinconverter/tables/CIssueDataSet.h"
#include "kestrinconverter/tables/CIssueListDataSet.h"
#include "kestrinconverter/tables/CQueryCondition.h"
#include "kestrinconverter/tests/tables/support/KestrinDataSetFixture.h"

using namespace KestrinConv;
using kestrinconvtest::CChangeRecorder;
using E = CChangeRecorder::SEvent;

namespace {

enum { kAn = 5, kIu = 6, kIl = 7 };

class CProgressDatabase : public kestrinconvtest::CSchemaDatabase {
public:
    using CSchemaDatabase::CSchemaDatabase;
    void ReportProgress(int32_t code, int32_t value, const std::string& text) override
    {
        progress.push_back(std::to_string(code) + ":" + std::to_string(value) + (text.empty() ? "" : " " + text));
    }
    std::vector<std::string> progress;
};

class KestrinIssueCache : public kestrinconvtest::KestrinDataSetTest {
protected:
    void SetUp() override
    {
        KestrinDataSetTest::SetUp();
        if (IsSkipped())
            return;
        auto db = std::make_unique<CProgressDatabase>(m_connection.GetAdoConnection());
        m_progress = db.get();
        m_db = std::move(db);
    }
    // Issues 1 "Fact" (3), 2 "Beta" (custom RGB 5), 3 "Alpha" (1), 4 "Unused" (2); annotations 5
    // (Fact, Beta), 7 (Alpha) and 9 (none), their caches stale; a report's link to Fact.
    void MakeCase()
    {
        MakeTable(kAn);
        MakeTable(kIu);
        MakeTable(kIl);
        Exec("INSERT INTO IssueCX (CaseItemID, IssueItemID, ColorIndex, IssueName) VALUES (1, 1, 3, 'Fact'), "
             "(1, 2, 16777221, 'Beta'), (1, 3, 1, 'Alpha'), (1, 4, 2, 'Unused'), (2, 1, 9, 'Other case')");
        Exec("INSERT INTO AllAnnotCX (CaseItemID, AnnotID, IssueSortCache, IssueColorCache) VALUES "
             "(1, 5, 'stale', 'stale'), (1, 7, 'stale', 'stale'), (1, 9, 'stale', 'stale')");
        Exec("INSERT INTO IssuesListCX (CaseItemID, IssueListItemID, IssueItemID, IssueListID, ReportItemID) VALUES "
             "(1, 1, 1, 5, 0), (1, 2, 2, 5, 0), (1, 3, 3, 7, 0), (1, 4, 1, 0, 30)");
    }
    std::string Caches(uint32_t annotation)
    {
        auto rs = m_connection.GetAdoConnection()->Execute(
            "SELECT IssueSortCache, IssueColorCache FROM AllAnnotCX WHERE CaseItemID = 1 AND AnnotID = " +
            std::to_string(annotation));
        if (rs->GetadoEOF())
            return "(none)";
        return rs->GetFields()[0L].GetValue().ToString() + " | " + rs->GetFields()[1L].GetValue().ToString();
    }
    // Positioned on the issue.
    void Edit(CIssueDataSet& issues, uint32_t id)
    {
        ASSERT_TRUE(issues.Open());
        ASSERT_TRUE(issues.FindById(id));
    }

    CProgressDatabase* m_progress = nullptr;
};

TEST_P(KestrinIssueCache, TheIssuesOfTheCaseInIdOrderUnlessAModifierIsGiven)
{
    MakeCase();
    CIssueDataSet issues(m_db.get());
    const std::string select = issues.BuildSelect();
    EXPECT_EQ("SELECT Iu.CaseItemID , Iu.IssueItemID , Iu.ColorIndex , Iu.IssueName  FROM IssueCX AS Iu  WHERE "
              "Iu.CaseItemID = 1  ORDER BY Iu.IssueItemID  ",
              select);
    ASSERT_TRUE(issues.Open());
    std::vector<std::string> rows;
    for (bool more = issues.MoveFirst(); more; more = issues.MoveNext())
        rows.push_back(std::to_string(issues.RowId) + " " + issues.Name + " " + std::to_string(issues.Colour));
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Fact 3", "2 Beta 16777221", "3 Alpha 1", "4 Unused 2"}));
    CKestrinIssue issue;
    ASSERT_TRUE(issues.FindById(2));
    issues.CopyOut(issue);
    EXPECT_EQ(2u, issue.ID);
    EXPECT_EQ("Beta", issue.Name);
    EXPECT_EQ(16777221, issue.ColorIndex);

    CQueryCondition some(kIu, 1, 2, CQueryCondition::kGreater);
    CIssueDataSet modified(m_db.get(), &some);
    EXPECT_EQ(std::string::npos, modified.BuildSelect().find("ORDER BY")) << modified.BuildSelect();
}

TEST_P(KestrinIssueCache, AChangedIssueRefreshesTheAnnotationsThatCarryIt)
{
    MakeCase();
    CChangeRecorder recorder({kAn, kIu});
    CIssueDataSet issues(m_db.get());
    Edit(issues, 1);

    // Only the letter case: not a change to the caches.
    issues.Name = "FACT";
    ASSERT_TRUE(issues.UpdateRecord());
    EXPECT_EQ("stale | stale", Caches(5));
    EXPECT_EQ(recorder.events, (std::vector<E>{{4600, 12, 1, 17}, {4600, 13, 1, 17}}));
    EXPECT_TRUE(m_progress->progress.empty());
    recorder.events.clear();

    // A new colour: annotation 5's caches rebuilt by name, between the issue's own events.
    issues.Colour = 4;
    ASSERT_TRUE(issues.UpdateRecord());
    EXPECT_EQ("Beta#|$FACT#|$ | 16777221#|$4#|$", Caches(5));
    EXPECT_EQ("stale | stale", Caches(7));
    EXPECT_EQ(recorder.events,
              (std::vector<E>{{4600, 12, 1, 17}, {4500, 12, 5, 16}, {4500, 13, 5, 16}, {4600, 13, 1, 17}}));
    EXPECT_EQ(m_progress->progress, (std::vector<std::string>{"1:0", "3:1", "7:0 Updating Annotation 0 of 1", "4:2",
                                                              "7:0 Issue 0 of 2", "6:0", "7:0 Issue 1 of 2", "6:1",
                                                              "5:0", "2:0"}));
    recorder.events.clear();

    // The same values again (the ones last read): nothing to carry.
    ASSERT_TRUE(issues.UpdateRecord());
    EXPECT_EQ(recorder.events.size(), 2u);
    // A forced update leaves the caches alone even with a new name.
    Exec("UPDATE AllAnnotCX SET IssueSortCache = 'stale' WHERE AnnotID = 5");
    issues.Name = "Facts";
    ASSERT_TRUE(issues.UpdateForced());
    EXPECT_EQ("stale | 16777221#|$4#|$", Caches(5));

    // An issue no annotation carries: nothing updated, and the answer is true.
    recorder.events.clear();
    EXPECT_TRUE(RefreshAnnotationIssueCaches(m_db.get(), 4));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(RefreshAnnotationIssueCaches(nullptr, 1));
}

TEST_P(KestrinIssueCache, ADeletedIssueLeavesTheCachesAfterItsRowIsGone)
{
    MakeCase();
    CChangeRecorder recorder({kAn, kIu});
    CIssueDataSet issues(m_db.get());
    Edit(issues, 2);
    ASSERT_TRUE(issues.DeleteRecord());
    EXPECT_EQ("Fact#|$ | 3#|$", Caches(5));
    EXPECT_EQ(recorder.events,
              (std::vector<E>{{4600, 8, 2, 17}, {4500, 12, 5, 16}, {4500, 13, 5, 16}, {4600, 9, 2, 17}}));
    EXPECT_EQ("stale | stale", Caches(7));
    EXPECT_EQ("Other case", [&] {
        auto rs = m_connection.GetAdoConnection()->Execute("SELECT IssueName FROM IssueCX WHERE CaseItemID = 2");
        return rs->GetFields()[0L].GetValue().ToString();
    }()) << "only the case's issue goes";
}

TEST_P(KestrinIssueCache, AMovedIssueLinkRefreshesTheAnnotationItLeftThenTheOneItJoined)
{
    MakeCase();
    CChangeRecorder recorder({kAn});
    CIssueListDataSet links(m_db.get());
    ASSERT_TRUE(links.Open());
    ASSERT_TRUE(links.FindById(1));
    ASSERT_EQ(5u, links.IssueListId);

    // Suppressed: the link moves, no cache is touched.
    links.Suppress = true;
    links.IssueListId = 9;
    ASSERT_TRUE(links.UpdateRecord());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ("stale | stale", Caches(9));
    links.Suppress = false;
    ASSERT_TRUE(links.FindById(1));
    links.IssueListId = 5;
    ASSERT_TRUE(links.UpdateForced()) << "back to annotation 5, both refreshed";
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 12, 9, 16}, {4500, 13, 9, 16}, {4500, 12, 5, 16}, {4500, 13, 5, 16}}));
    EXPECT_EQ(" | ", Caches(9)) << "no issues: two empty texts";
    recorder.events.clear();

    // From annotation 5 to annotation 7: 5 first, then 7.
    links.IssueListId = 7;
    ASSERT_TRUE(links.UpdateRecord());
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 12, 5, 16}, {4500, 13, 5, 16}, {4500, 12, 7, 16}, {4500, 13, 7, 16}}));
    EXPECT_EQ("Beta#|$ | 16777221#|$", Caches(5));
    EXPECT_EQ("Alpha#|$Fact#|$ | 1#|$3#|$", Caches(7));
    recorder.events.clear();
    // The report's link belongs to no annotation: a change of its issue refreshes nothing.
    ASSERT_TRUE(links.FindById(4));
    links.IssueId = 3;
    ASSERT_TRUE(links.UpdateRecord());
    EXPECT_TRUE(recorder.events.empty());

    // A deleted link refreshes its annotation once its row is gone; suppressed, nothing.
    ASSERT_TRUE(links.FindById(3));
    ASSERT_TRUE(links.DeleteRecord());
    EXPECT_EQ("Fact#|$ | 3#|$", Caches(7));
    ASSERT_TRUE(links.FindById(2));
    links.Suppress = true;
    ASSERT_TRUE(links.DeleteRecord());
    EXPECT_EQ("Beta#|$ | 16777221#|$", Caches(5));
}

TEST_P(KestrinIssueCache, ADatabaseWithoutTheAnnotationTableAnswersFalse)
{
    MakeTable(kIu);
    MakeTable(kIl);
    Exec("INSERT INTO IssueCX (CaseItemID, IssueItemID, ColorIndex, IssueName) VALUES (1, 1, 3, 'Fact')");
    EXPECT_FALSE(RefreshAnnotationIssueCaches(m_db.get(), 1));
    EXPECT_FALSE(RefreshAnnotationIssueCache(m_db.get(), 5));
    // The issue's own change is written all the same.
    CIssueDataSet issues(m_db.get());
    Edit(issues, 1);
    issues.Colour = 8;
    EXPECT_TRUE(issues.UpdateRecord());
    m_db->openState = 0;
    EXPECT_FALSE(RefreshAnnotationIssueCaches(m_db.get(), 1)) << "a closed database";
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinIssueCache);
