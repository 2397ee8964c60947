// Issue links and reports on every engine: the rows of one annotation list or report brought in
// line with a set of issues, the map of a case's rows, and reports saved, loaded and deleted
// with their issues and users.
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// Works on the issue link and report tables of the shared owner. A link row belongs either to an
// annotation list, with report 0, or to a report. The helpers work in case 1, and list 9 or report
// 9 is the one under test.
class KestrinReportTables : public kestrinconvtest::KestrinUserSideTest {
protected:
    // InsertRow gives each row its own key from the dwIssueListID counter, so calls with the same
    // arguments add separate rows. A failed ASSERT here leaves only this helper, and the calling
    // test goes on.
    void AddLink(uint32_t issue, uint32_t list, uint32_t report)
    {
        CIssuesListRow row{1, 0, issue, list, report};
        ASSERT_TRUE(owner.issuesList.InsertRow(row));
    }
    // Returns the issues of list 9 for "list" or of report 9 for "report", in cursor order and
    // with repeats, so the tests can check both order and duplicates. Any other word gives an
    // empty result.
    std::vector<uint32_t> Issues(const std::string& where)
    {
        std::vector<uint32_t> ids;
        CKestrinCursor<CIssuesListRow> cursor(owner.issuesList.Columns());
        EXPECT_TRUE(owner.issuesList.OpenByCase(1, cursor));
        while (cursor.MoveNext()) {
            const CIssuesListRow& r = cursor.GetRow();
            if ((where == "list" && r.IssueListID == 9) || (where == "report" && r.ReportItemID == 9))
                ids.push_back(r.IssueItemID);
        }
        return ids;
    }
    static std::unique_ptr<CIssueIDList> List(std::initializer_list<uint32_t> ids)
    {
        auto list = std::make_unique<CIssueIDList>();
        for (uint32_t id : ids)
            list->Add(id);
        return list;
    }
};

TEST_P(KestrinReportTables, SetListIssuesKeepsTheDistinctIds)
{
    AddLink(3, 9, 0);
    AddLink(3, 9, 0);
    AddLink(9, 9, 0);
    AddLink(4, 8, 0); // another list
    // List 9 holds issues 3, 3 and 9. Of the given {7, 3, 7, 5} the first 7 is dropped, also in
    // the caller's list. One row of 3 stays, the other and that of 9 are deleted, and 7 and 5 are
    // added behind it.
    auto given = List({7, 3, 7, 5});
    ASSERT_TRUE(owner.issuesList.SetListIssues(1, 9, given.get()));
    EXPECT_EQ((std::vector<uint32_t>{3, 7, 5}), given->GetIds()) << "the last of each repeat stays";
    EXPECT_EQ((std::vector<uint32_t>{3, 7, 5}), Issues("list")) << "ORDER BY IssueListItemID: 7 then 5 added";
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssuesListCX WHERE IssueListID = 9 AND ReportItemID <> 0"));
    // List 8 was not named in the call, so its row must have survived.
    CIssueIDList read;
    ASSERT_TRUE(owner.issuesList.GetListIssues(1, 8, &read));
    EXPECT_EQ((std::vector<uint32_t>{4}), read.GetIds());

    auto none = List({});
    ASSERT_TRUE(owner.issuesList.SetListIssues(1, 9, none.get()));
    EXPECT_TRUE(Issues("list").empty()) << "an empty list deletes them all";
    EXPECT_FALSE(owner.issuesList.SetListIssues(1, 9, nullptr));
}

TEST_P(KestrinReportTables, SetReportIssuesAddsEachMissingEntry)
{
    // Unlike SetListIssues, this call does not reduce repeats: both entries of 4 are missing from
    // the table, so each one gets a row.
    auto twice = List({4, 4});
    ASSERT_TRUE(owner.issuesList.SetReportIssues(1, 9, twice.get()));
    EXPECT_EQ((std::vector<uint32_t>{4, 4}), Issues("report"));
    // Rows are compared by issue, not by count. A single 4 in the set keeps both stored rows of 4,
    // and only 6 is inserted. Once 4 is absent from the set, both of its rows go.
    auto other = List({6, 4});
    ASSERT_TRUE(owner.issuesList.SetReportIssues(1, 9, other.get()));
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 6}), Issues("report")) << "repeated rows there stay";
    auto only = List({6});
    ASSERT_TRUE(owner.issuesList.SetReportIssues(1, 9, only.get()));
    EXPECT_EQ((std::vector<uint32_t>{6}), Issues("report"));
}

TEST_P(KestrinReportTables, AFailedSetTakesBackWhatItDid)
{
    AddLink(3, 9, 0);
    // The next id the counter hands out is taken, so the insert fails after the delete.
    const uint32_t next = Counter("dwIssueListID") + 1;
    AddLink(1, 1, 1);
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE NextIds SET dwIssueListID = " + std::to_string(next - 1) + " WHERE dwProjID = 1", nullptr));
    auto list = List({8});
    EXPECT_FALSE(owner.issuesList.SetListIssues(1, 9, list.get()));
    // Issue 3 is not in the new set and was deleted before the insert failed, so finding it here
    // shows that delete and insert are undone together.
    EXPECT_EQ((std::vector<uint32_t>{3}), Issues("list")) << "the deleted row is back";
}

TEST_P(KestrinReportTables, MapsAndFreeIds)
{
    AddLink(1, 5, 0);
    AddLink(2, 3, 0);
    AddLink(3, 5, 0);
    AddLink(4, 0, 7);
    CIssuesListMap byList;
    ASSERT_TRUE(owner.issuesList.LoadMap(1, byList, false));
    // FindFirst sets the position from which FindNext goes on, within the same key. List 5 gives
    // issues 1 and 3, then null. The map is keyed by list id, so looking for 4, which occurs only
    // as an issue, finds nothing.
    ASSERT_NE(nullptr, byList.FindFirst(5));
    EXPECT_EQ(1u, byList.FindFirst(5)->IssueItemID);
    EXPECT_EQ(3u, byList.FindNext()->IssueItemID);
    EXPECT_EQ(nullptr, byList.FindNext());
    EXPECT_EQ(nullptr, byList.FindFirst(4));
    CIssuesListMap byReport;
    ASSERT_TRUE(owner.issuesList.LoadMap(1, byReport, true));
    int underZero = 0;
    for (const CIssuesListRow* row = byReport.FindFirst(0); row; row = byReport.FindNext())
        ++underZero;
    EXPECT_EQ(3, underZero) << "the annotation rows have report 0";

    // A wanted id that no row uses comes back as it is. One in use is replaced by a draw from the
    // counter, which is why the fresh id equals the counter read afterwards.
    EXPECT_EQ(500u, owner.issuesList.GetFreeId(1, 500));
    const uint32_t taken = byList.FindFirst(3)->IssueListItemID;
    const uint32_t fresh = owner.issuesList.GetFreeId(1, taken);
    EXPECT_NE(taken, fresh);
    EXPECT_EQ(Counter("dwIssueListID"), fresh);

    CKestrinCursor<CIssuesListRow> cursor(owner.issuesList.Columns());
    // Two rows of list 5 and one of list 3 make three.
    ASSERT_TRUE(owner.issuesList.OpenByIssueListIDs(1, std::string("5, 3"), cursor));
    int rows = 0;
    while (cursor.MoveNext())
        ++rows;
    EXPECT_EQ(3, rows);
    // Refused are an empty text, a trailing comma, letters, a second statement, a number above 32
    // bits and two numbers without a comma. The count below shows that the rows are still there.
    for (const char* refused : {"", "5;DELETE FROM IssuesListCX", "5,", "x", "4294967296", "1 2"})
        EXPECT_FALSE(owner.issuesList.OpenByIssueListIDs(1, std::string(refused), cursor)) << refused;
    EXPECT_EQ(4, Count("SELECT count(*) FROM IssuesListCX"));
    EXPECT_TRUE(owner.issuesList.DeleteByReportID(1, 7));
    EXPECT_TRUE(owner.issuesList.DeleteByListID(1, 5));
    EXPECT_FALSE(owner.issuesList.DeleteByListID(1, 5));
}

TEST_P(KestrinReportTables, ReportZeroIsThereAndSkipped)
{
    ASSERT_TRUE(owner.reports.InsertDefaultReport(1));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ReportCX WHERE ReportItemID = 0 AND UserID = 0 AND SearchTerm = '' "
                       "AND ReportName = '' AND IsGroupByIssues = 0 AND PrintFlags = 0"));
    CKestrinNode root;
    // The row with id 0 exists in the table, but LoadAll adds no node for it.
    ASSERT_TRUE(owner.reports.LoadAll(1, &root));
    EXPECT_EQ(nullptr, root.FirstChild);
    CKestrinReport report("", 0, 0);
    report.SearchTerm = "unchanged";
    // Loading report 0 succeeds without filling the object, so a caller cannot take true to mean
    // that the fields were read. A missing report, such as 5, returns false.
    EXPECT_TRUE(owner.reports.Load(1, 0, &report));
    EXPECT_EQ("unchanged", report.SearchTerm);
    EXPECT_FALSE(owner.reports.Load(1, 5, &report));
}

TEST_P(KestrinReportTables, ReportsRoundTripWithTheirUsersAndIssues)
{
    ASSERT_TRUE(owner.reports.SeedNextId());
    const uint32_t ann = AddUser("ann");
    const uint32_t ben = AddUser("ben");
    auto issues = List({11, 12});

    // The source decides what the last argument is: 4 becomes a transcript id here, and 3 a search
    // group id in the second report.
    CKestrinReport first("ghost", CKestrinReport::kSourceTranscript, 4);
    first.Title = "Missing owner";
    first.SearchTerm = std::string(200, 's');
    first.Description = std::string(130, 'd');
    first.GroupByIssues = 1;
    first.PixelsX = 640;
    // 99 is not a user. It is left out, and the other two come back in the order given.
    first.UserIds = {ben, 99, ann};
    first.SetIssueIds(issues.get());
    ASSERT_TRUE(owner.reports.Save(1, &first));
    EXPECT_EQ(21u, first.ID) << "seeded at 20";
    // Count returns the first value of the query, so here it reads the stored user id and not a
    // number of rows.
    EXPECT_EQ(0, Count("SELECT UserID FROM ReportCX WHERE ReportItemID = 21")) << "no user 'ghost'";
    EXPECT_EQ(127, Count("SELECT length(SearchTerm) FROM ReportCX WHERE ReportItemID = 21"));

    CKestrinReport second("ann", CKestrinReport::kSourceSearchGroup, 3);
    second.Title = "Ann's";
    ASSERT_TRUE(owner.reports.Save(1, &second));
    EXPECT_EQ(22u, second.ID);
    // An annotation list whose id is the report's own does not count as its issues.
    AddLink(77, 21, 0);

    CKestrinNode root;
    ASSERT_TRUE(owner.reports.LoadAll(1, &root));
    // LoadAll chains the reports as siblings below the root in order of id. The chain is made of
    // plain nodes, hence the casts and the null checks before the pointers are used.
    auto* a = dynamic_cast<CKestrinReport*>(root.FirstChild);
    ASSERT_NE(nullptr, a);
    auto* b = dynamic_cast<CKestrinReport*>(a->Next);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("", a->ExtraText) << "the owner is not a user";
    EXPECT_EQ("ann", b->ExtraText);
    EXPECT_EQ(std::string(127, 's'), a->SearchTerm);
    EXPECT_EQ(4u, a->TranscriptID);
    EXPECT_EQ(3u, b->SearchGroupID);
    EXPECT_EQ(640u, a->PixelsX);
    EXPECT_EQ(1u, a->GroupByIssues);
    ASSERT_NE(nullptr, a->IssueIds());
    EXPECT_EQ((std::vector<uint32_t>{11, 12}), a->IssueIds()->GetIds());
    EXPECT_EQ((std::vector<uint32_t>{ben, ann}), a->UserIds);
    EXPECT_TRUE(b->UserIds.empty());
    EXPECT_EQ(first.CreationDate, a->CreationDate) << "dates keep their seconds";

    CKestrinReport loaded;
    ASSERT_TRUE(owner.reports.Load(1, 21, &loaded));
    EXPECT_EQ("Missing owner", loaded.Title);
    EXPECT_EQ((std::vector<uint32_t>{11, 12}), loaded.IssueIds()->GetIds());
    EXPECT_EQ((std::vector<uint32_t>{ben, ann}), loaded.UserIds);

    // Saving again updates the row and its links.
    auto fewer = List({12});
    // Both links shrink, from two issues and two users to one each, so the save has to delete rows
    // as well as keep the one that still applies.
    loaded.SetIssueIds(fewer.get());
    loaded.UserIds = {ann};
    ASSERT_TRUE(owner.reports.Save(1, &loaded));
    EXPECT_EQ(2, Count("SELECT count(*) FROM ReportCX"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssuesListCX WHERE ReportItemID = 21"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserListCX WHERE ItemID = 21 AND ItemType = 1"));

    // Delete also removes the issue and user links of the report, but goes by report id for the
    // issues, which spares the annotation row with list id 21.
    ASSERT_TRUE(owner.reports.Delete(1, &loaded));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssuesListCX WHERE ReportItemID = 21"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM UserListCX WHERE ItemID = 21"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssuesListCX WHERE IssueListID = 21")) << "the annotation's row stays";
    EXPECT_FALSE(owner.reports.Delete(1, &loaded));
    EXPECT_FALSE(owner.reports.Save(1, nullptr));

    // Without a user-list table the user steps are left out.
    owner.withUserLists = false;
    CKestrinReport third("ben", 1, 4);
    third.UserIds = {ann};
    ASSERT_TRUE(owner.reports.Save(1, &third));
    EXPECT_EQ(0, Count("SELECT count(*) FROM UserListCX WHERE ItemID = " + std::to_string(third.ID)));
}

TEST_P(KestrinReportTables, ReportsAndResultsShareOneNumberSpace)
{
    // Case 5 gets a report counter of 7 and a result counter of 9. The next report id is one above
    // the higher of the two, 10; had it been 8, it could belong to an existing result. Only
    // dwReport moves to the new id.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO NextIds (dwProjID, dwProject, dwIssue, dwAnnot, dwUser, dwFolder, dwTranscript, dwEntry, "
        "dwIssueListID, dwExhibit, dwExhibitList, dwGroup, dwDocRef, dwReport, dwGroupSettings, dwIssueSettings, "
        "dwOfflineDocRef, dwResult, dwPubExhibit, dwPubExhibitFile, dwBundle, dwOfflinePubExhibit, dwUserList, "
        "dwProperIssueList, dwExhibitAnnotation) VALUES (5, 0,0,0,0,0,0,0,0,0,0,0,0, 7, 0,0,0, 9, 0,0,0,0,0,0,0)",
        nullptr));
    uint32_t id = 0;
    ASSERT_TRUE(owner.reports.AllocateId(5, id));
    EXPECT_EQ(10u, id);
    EXPECT_EQ(9u, Counter("dwResult", 5));
    EXPECT_EQ(10u, Counter("dwReport", 5));

    CNextIdsRow row;
    // From 20 and 20 the two draws give 21 and 22. The result counter ends at 21, one behind the
    // last id, as 9 was behind 10 above.
    row.dwReport = row.dwResult = 20;
    EXPECT_EQ(21u, NextReportOrResultId(row));
    EXPECT_EQ(22u, NextReportOrResultId(row)) << "a result drawn next gets the following id";
    EXPECT_EQ(21u, row.dwResult);
}

TEST_P(KestrinReportTables, DumpsOfIssueLinksAndReports)
{
    AddLink(4, 6, 0);
    ASSERT_TRUE(owner.reports.InsertDefaultReport(1));
    const std::string path = Temp() + "/dump.txt";
    // The three dumps append to one file. Report 0, which LoadAll passes over, is written here,
    // and case 3 has no reports, so its dump is the heading alone.
    owner.issuesList.Dump(path, 1);
    owner.reports.Dump(path, 1);
    owner.reports.Dump(path, 3);
    EXPECT_EQ("Dump of Table IssuesListCX\n"
              "dwProjID: 1\ndwID: 0\ndwIssueID: 4\ndwListID: 6\nReportItemID: 0\n\n"
              "Dump of Table ReportCX\n"
              "dwProjID: 1\ndwID: 0\ndwUserID: 0\ndwGroupID: 0\ndwTranscriptID: 0\ndwReportType: 0\n"
              "bAutoConflate: 0\nbAutoSynonym: 0\nbOnlyNonEmptyNotes: 0\ndwAttachMode: 0\ndwSortBy: 0\n"
              "dwGroupBy: 0\ndtCreationDate: 0\nszSearchTerm: \nszCommentText: \nszDescription: \n"
              "szUserList: \ndwLinesBefore: 0\ndwLinesAfter: 0\ndwPrintFlags: 0\n\n"
              "Dump of Table ReportCX\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinReportTables);
