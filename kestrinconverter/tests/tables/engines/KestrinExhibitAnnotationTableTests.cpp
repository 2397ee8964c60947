// Exhibit annotations on every engine: the columns PostgreSQL reserves, saving with the issue
// lists, the loads of a case and of one file (and the available-only ones), the rows a load
// skips or makes up a user for, moves, deletes, the transactions of a save and a delete, and
// the dump.
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

#include <tuple>

using namespace KestrinConv;

namespace {

using Link = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>; // case, pkey, list, issue, user

// The fixture keeps four tables on one connection. They work together through the owner: SetUp
// hangs the file, offline and issue list tables on it, and the annotation table, built with the
// same owner, depends on it for saves, loads and deletes. Helpers either go through a table's own
// save or, like InsertRow, write around it to set up rows a save would not produce.
class KestrinExhibitAnnotations : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The owner takes plain pointers to members of this fixture, so it must not be used for
        // table work once the fixture's tables are gone.
        owner.files = &files;
        owner.offlineExhibits = &offline;
        owner.properIssueLists = &lists;
        // The apostrophe is deliberate: the name has to match its offline rows in full even though
        // it contains the SQL string delimiter.
        owner.computerName = "PC'1";
        ASSERT_TRUE(files.CreateTable());
        ASSERT_TRUE(offline.CreateTable());
        ASSERT_TRUE(lists.CreateTable());
        ASSERT_TRUE(annotations.CreateTable());
        // Seeding lifts the counter of an empty table to 20, so the first id drawn afterwards is
        // 21. The literal ids in the tests count from there.
        for (CKestrinTable* table : std::initializer_list<CKestrinTable*>{&files, &offline, &lists, &annotations})
            ASSERT_TRUE(table->SeedNextId());
    }
    uint32_t AddFile(uint32_t exhibitId)
    {
        CKestrinPubExhibitFile file;
        file.SetID(uint32_t(-1));
        file.Set(exhibitId, "f" + std::to_string(exhibitId) + ".tif", 3, nullptr, true, false);
        // EXPECT is used because an ASSERT cannot return from a function that gives back a value.
        // The id returned is the one the object holds after the save.
        EXPECT_TRUE(files.Save(1, &file));
        return file.ID;
    }
    // A new annotation on the file, saved; its id.
    uint32_t Save(uint32_t fileId, uint32_t page, const std::vector<uint32_t>& issues, uint32_t userId = 0,
                  const std::string& comment = "c")
    {
        CKestrinExhibitAnnotation annotation;
        annotation.UserID = userId;
        annotation.FileID = fileId;
        annotation.PageNum = page;
        annotation.Comments = comment;
        for (uint32_t issue : issues)
            annotation.Issues->Add(issue);
        // The comment text is added to the failure message to tell several saves in one test
        // apart.
        EXPECT_TRUE(annotations.SaveAnnotation(1, &annotation)) << comment;
        return annotation.ID;
    }
    // A row written as it stands, past the table's save.
    void InsertRow(const CExhibitAnnotationRow& row)
    {
        // The cursor is opened on the row's case only to have something to insert through. Nothing
        // is read from it: the whole row buffer is overwritten, so ids, dates and list ids reach
        // the database exactly as the test set them.
        CKestrinCursor<CExhibitAnnotationRow> cursor(annotations.Columns());
        ASSERT_TRUE(annotations.OpenByCase(row.dwProjID, cursor));
        cursor.GetRow() = row;
        ASSERT_TRUE(cursor.Insert());
    }
    std::vector<Link> Links()
    {
        std::vector<Link> rows;
        CKestrinCursor<CProperIssueListRow> cursor(lists.Columns());
        EXPECT_TRUE(lists.OpenByCase(1, cursor));
        while (cursor.MoveNext()) {
            const CProperIssueListRow& r = cursor.GetRow();
            rows.emplace_back(r.CaseItemID, r.ProperIssuePKeyID, r.ProperIssueListID, r.IssueID, r.UserID);
        }
        // The database promises no row order here, so rows are sorted by the tuple: case first,
        // then primary key. Comparisons with a literal vector depend on this.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static std::unique_ptr<CAnnotationSet> NewSet(uint32_t filterFileId = 0, bool withFilter = false)
    {
        std::unique_ptr<CKestrinAnnotationFilter> filter;
        // The set gets a filter only on request, because the loads of one file take the file id
        // from the filter's Value1 and refuse a set without one. A filter id passed with
        // withFilter false is ignored.
        if (withFilter) {
            filter = std::make_unique<CKestrinAnnotationFilter>(0, nullptr, nullptr, std::nullopt, 0, 0, nullptr, 0);
            filter->Value1 = filterFileId;
        }
        return std::make_unique<CAnnotationSet>(std::move(filter), 0, 1, 0, 0, false);
    }
    static const CKestrinExhibitAnnotation& At(const CAnnotationSet& set, int index)
    {
        // The cast to a reference throws std::bad_cast if the set holds another annotation type,
        // so a wrong type cannot go unnoticed.
        return dynamic_cast<const CKestrinExhibitAnnotation&>(*set.GetAt(index));
    }
    static std::vector<uint32_t> Ids(const CAnnotationSet& set)
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < set.GetCount(); ++i)
            ids.push_back(set.GetAt(i)->ID);
        // Sorting hides the order of the set. A test that cares about the order has to use At
        // instead.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A trigger that refuses the statement on ExhibitAnnotationCX ("INSERT" or "DELETE").
    void Refuse(const std::string& statement)
    {
        // PostgreSQL needs a trigger function, and OR REPLACE lets one test call this twice, for
        // INSERT and then DELETE. The trigger name contains the statement, so both triggers stay
        // in force together. On the other branch RAISE(ABORT) undoes only the refused statement
        // and leaves an open transaction open, so rows written earlier in it vanish only if the
        // table rolls back.
        const std::string sql =
            IsPg() ? "CREATE OR REPLACE FUNCTION refuse_it() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER refuse_" +
                         statement + " BEFORE " + statement +
                         " ON ExhibitAnnotationCX FOR EACH ROW EXECUTE FUNCTION refuse_it()"
                   : "CREATE TRIGGER refuse_" + statement + " BEFORE " + statement +
                         " ON ExhibitAnnotationCX BEGIN SELECT RAISE(ABORT, 'refused'); END";
        std::string error;
        ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(sql, &error)) << error;
    }

    CPubExhibitFileTable files{m_connection, &owner};
    COfflineExTable offline{m_connection};
    CProperIssueListTable lists{m_connection, &owner};
    CExhibitAnnotationTable annotations{m_connection, &owner};
};

// The four edges get different values so that any mix-up of columns shows. The statement's order
// is Top, Bottom, Right, Left, while the rectangle is compared as Left, Top, Right, Bottom: 1, 2,
// 3, 4 in the row becomes 4, 1, 3, 2.
TEST_P(KestrinExhibitAnnotations, TheEdgeColumnsAreQuotedInTheDefinitionAndEveryStatement)
{
    const uint32_t file = AddFile(5);
    CExhibitAnnotationRow row;
    row.dwProjID = 1;
    row.dwID = 30;
    row.dwPubExhibitFileID = file;
    row.dwTop = 1;
    row.dwBottom = 2;
    row.dwRight = 3;
    row.dwLeft = 4;
    InsertRow(row);
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE \"Top\" = 1 AND Bottom = 2 AND \"Right\" = 3 "
                       "AND \"Left\" = 4"));
    auto set = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, set.get()));
    EXPECT_EQ("SELECT CaseItemID, ID, UserID, PubExhibitFileID, \"Top\", Bottom, \"Right\", \"Left\", DateValid, Date, "
              "ProperIssueListID, Comments, Attachment, PageNum, FollowUp, Importance, CitationComment, Weight, Flags "
              "FROM ExhibitAnnotationCX WHERE CaseItemID = 1",
              annotations.GetSqlText());
    ASSERT_EQ(1, set->GetCount());
    const SAnnotationRect& rect = At(*set, 0).Rect;
    EXPECT_EQ((std::tuple(4, 1, 3, 2)), std::tuple(rect.Left, rect.Top, rect.Right, rect.Bottom));
    // No file was added with the id file + 1, yet the move succeeds: it does not require the
    // target to exist. The delete then finds the row by case and id alone.
    EXPECT_TRUE(annotations.MoveAnnotationsToFile(1, file, file + 1));
    EXPECT_TRUE(annotations.DeleteById(1, 30));
}

TEST_P(KestrinExhibitAnnotations, SavesDrawIdsBeforeListsAndLoadsGiveThemBack)
{
    const uint32_t user = AddUser("ann");
    const uint32_t file = AddFile(5);
    CKestrinExhibitAnnotation annotation;
    annotation.UserID = user;
    annotation.FileID = file;
    annotation.PageNum = 3;
    // The right edge is negative to prove that the sign survives the round trip through the
    // column.
    annotation.Rect = {10, 20, -30, 40};
    annotation.Date = 20240102;
    annotation.DateValid = 1;
    annotation.Comments = std::string(2000, 'c');
    annotation.Attachment = "file://a";
    annotation.FollowUp = 1;
    annotation.CitationComment = 1;
    annotation.Weight = 8;
    annotation.Flags = 0x40;
    // The repeated 7 must not produce a third list row.
    for (uint32_t issue : {7u, 9u, 7u})
        annotation.Issues->Add(issue);
    ASSERT_TRUE(annotations.SaveAnnotation(1, &annotation));
    EXPECT_EQ(21u, annotation.ID) << "the annotation's own counter";
    // The row refers to list 21, but the object still says uint32_t(-1). Code that needs the
    // stored list id has to load the annotation again.
    EXPECT_EQ(uint32_t(-1), annotation.ProperIssueListID) << "the object's list id stays";
    // The list drew 21 and its second row 22 from the lists' counter; 7 is stored once.
    EXPECT_EQ((std::vector<Link>{{1, 21, 21, 7, user}, {1, 22, 21, 9, user}}), Links());
    // An annotation without issues still gets a list of its own, without rows.
    const uint32_t bare = Save(file, 1, {});
    // The lists' counter stood at 22 after the two issue rows, so the empty list takes 23 although
    // no row is written for it.
    EXPECT_EQ(22u, bare);
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE ID = 22 AND ProperIssueListID = 23"));
    EXPECT_EQ(2u, Links().size());

    // A second save updates the row.
    annotation.Weight = 9;
    // The object now carries id 21, so this save finds its row. The issues are written again under
    // a fresh list, whose id 24 follows the 23 of the bare annotation.
    ASSERT_TRUE(annotations.SaveAnnotation(1, &annotation));
    EXPECT_EQ(2, Count("SELECT count(*) FROM ExhibitAnnotationCX"));

    auto set = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, set.get()));
    ASSERT_EQ(2, set->GetCount());
    const auto& loaded = dynamic_cast<const CKestrinExhibitAnnotation&>(*set->Find(21, 2));
    EXPECT_EQ("ann", loaded.UserName);
    EXPECT_EQ(user, loaded.UserID);
    EXPECT_EQ(file, loaded.FileID);
    EXPECT_EQ(5u, loaded.PubExhibitID) << "the exhibit of the file";
    EXPECT_EQ(3u, loaded.PageNum);
    EXPECT_EQ((std::tuple(10, 20, -30, 40)),
              std::tuple(loaded.Rect.Left, loaded.Rect.Top, loaded.Rect.Right, loaded.Rect.Bottom));
    EXPECT_EQ(20240102u, loaded.GetDate());
    EXPECT_EQ(std::string(1024, 'c'), loaded.Comments) << "2000 characters kept as 1024";
    EXPECT_EQ("file://a", loaded.Attachment);
    // Importance was never set and comes back as 0, while the weight of 9 shows that the second
    // save's values were stored.
    EXPECT_EQ((std::tuple(1, 0, 1, 9u, 0x40u)), std::tuple(loaded.FollowUp, loaded.Importance,
                                                            loaded.CitationComment, loaded.Weight, loaded.Flags));
    EXPECT_EQ(24u, loaded.ProperIssueListID) << "the second save stored a new list";
    EXPECT_EQ((std::vector<uint32_t>{7, 9}), loaded.Issues->GetIds());
    const auto& empty = dynamic_cast<const CKestrinExhibitAnnotation&>(*set->Find(22, 2));
    EXPECT_EQ(23u, empty.ProperIssueListID);
    EXPECT_EQ(0, empty.Issues->GetCount());

    EXPECT_FALSE(annotations.SaveAnnotation(1, nullptr));
    EXPECT_FALSE(annotations.LoadAnnotations(1, nullptr));
}

TEST_P(KestrinExhibitAnnotations, DatesUnknownUsersAndUnknownFiles)
{
    const uint32_t file = AddFile(5);
    const uint32_t known = AddUser("known");
    struct Row {
        // Each row breaks one thing at most, so a wrong result points at its cause. Rows 41 and 43
        // name different missing users to show that a load copes with more than one.
        uint32_t id, user, file, dateValid, date;
    } rows[] = {
        {40, known, file, 0, 77}, // no date, whatever Date holds
        {41, 999, file, 1, 5},    // no such user
        {42, known, 998, 1, 5},   // no such file: not loaded
        {43, 777, file, 1, 6},    // another unknown user
    };
    for (const Row& r : rows) {
        CExhibitAnnotationRow row;
        row.dwProjID = 1;
        row.dwID = r.id;
        row.dwUserID = r.user;
        row.dwPubExhibitFileID = r.file;
        row.dwDateValid = r.dateValid;
        row.dwDate = r.date;
        // No list 500 was ever saved. The load still succeeds, so a list id without rows is no
        // error.
        row.dwProperIssueListID = 500;
        InsertRow(row);
    }
    auto set = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, set.get()));
    EXPECT_EQ((std::vector<uint32_t>{40, 41, 43}), Ids(*set));
    EXPECT_EQ("Default", set->Find(43, 2)->UserName);
    auto* undated = dynamic_cast<CKestrinExhibitAnnotation*>(set->Find(40, 2));
    // DateValid decides: the 77 in the Date column is ignored and the object reports 0. Saving it
    // later therefore replaces the 77 with 0.
    EXPECT_EQ(0u, undated->GetDate());
    EXPECT_EQ(0, undated->DateValid);
    EXPECT_EQ("known", undated->UserName);
    auto* stranger = dynamic_cast<CKestrinExhibitAnnotation*>(set->Find(41, 2));
    EXPECT_EQ("Default", stranger->UserName) << "a temporary user";
    // The id 999 from the row is not kept in the object.
    EXPECT_EQ(0u, stranger->UserID);
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserCX")) << "the temporary user is never stored";

    // Saved again, no date is DateValid 0 and a date DateValid 1.
    ASSERT_TRUE(annotations.SaveAnnotation(1, undated));
    ASSERT_TRUE(annotations.SaveAnnotation(1, stranger));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE ID = 40 AND DateValid = 0 AND Date = 0"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE ID = 41 AND DateValid = 1 AND Date = 5"));
    EXPECT_EQ(4, Count("SELECT count(*) FROM ExhibitAnnotationCX")) << "the row of the unknown file stays";
}

TEST_P(KestrinExhibitAnnotations, AvailableLoadsKeepTheExhibitsActiveHere)
{
    const uint32_t here = AddFile(5);     // active on this computer
    const uint32_t inactive = AddFile(6); // inactive here, active on another
    const uint32_t elsewhere = AddFile(7);
    // Offline rows belong to an exhibit and a computer, so availability reaches an annotation
    // through its file's exhibit. "PC" is also what remains of "PC'1" when cut at the apostrophe;
    // a name cut like that would select exhibit 6 instead of 5.
    for (auto [exhibit, inactiveFlag, computer] :
         {std::tuple(5u, 0u, "PC'1"), std::tuple(6u, 1u, "PC'1"), std::tuple(6u, 0u, "PC"), std::tuple(7u, 0u, "B")}) {
        COfflineExAccessor row{1, 0, exhibit, inactiveFlag, computer};
        ASSERT_TRUE(offline.AddRow(row));
    }
    const uint32_t a = Save(here, 1, {3});
    const uint32_t b = Save(inactive, 1, {});
    const uint32_t c = Save(elsewhere, 1, {});
    const uint32_t d = Save(here, 2, {});

    auto all = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, all.get()));
    EXPECT_EQ((std::vector<uint32_t>{a, b, c, d}), Ids(*all));
    auto available = NewSet();
    ASSERT_TRUE(annotations.LoadAvailableAnnotations(1, available.get()));
    EXPECT_EQ((std::vector<uint32_t>{a, d}), Ids(*available));
    EXPECT_EQ((std::vector<uint32_t>{3}), available->Find(a, 2)->Issues->GetIds());

    auto ofFile = NewSet(inactive, true);
    ASSERT_TRUE(annotations.LoadAnnotationsOfFile(1, ofFile.get()));
    EXPECT_EQ((std::vector<uint32_t>{b}), Ids(*ofFile));
    auto availableOfFile = NewSet(inactive, true);
    ASSERT_TRUE(annotations.LoadAvailableAnnotationsOfFile(1, availableOfFile.get()));
    // The load itself returned true: finding no available annotation is a success with an empty
    // set, not a failure.
    EXPECT_EQ(0, availableOfFile->GetCount());
    // The computer name is taken from the owner at the time of the load, so changing it here is
    // enough to switch to the other computer's rows.
    owner.computerName = "PC";
    ASSERT_TRUE(annotations.LoadAvailableAnnotationsOfFile(1, availableOfFile.get()));
    EXPECT_EQ((std::vector<uint32_t>{b}), Ids(*availableOfFile)) << "another computer, its own rows";
}

TEST_P(KestrinExhibitAnnotations, LoadsOfOneFile)
{
    const uint32_t first = AddFile(5);
    const uint32_t second = AddFile(6);
    const uint32_t a = Save(first, 1, {4, 2});
    const uint32_t b = Save(first, 2, {});
    Save(second, 1, {4});

    // Without a filter the loads of a file read nothing: no statement is composed.
    const std::string before = annotations.GetSqlText();
    auto unfiltered = NewSet();
    EXPECT_FALSE(annotations.LoadAnnotationsOfFile(1, unfiltered.get()));
    EXPECT_FALSE(annotations.LoadAvailableAnnotationsOfFile(1, unfiltered.get()));
    EXPECT_EQ(before, annotations.GetSqlText());
    EXPECT_FALSE(annotations.LoadAnnotationsOfFile(1, nullptr));

    auto set = NewSet(first, true);
    ASSERT_TRUE(annotations.LoadAnnotationsOfFile(1, set.get()));
    EXPECT_EQ((std::vector<uint32_t>{a, b}), Ids(*set));
    // Issues come back in the order they were added, 4 before 2, not sorted by id.
    EXPECT_EQ((std::vector<uint32_t>{4, 2}), set->Find(a, 2)->Issues->GetIds());

    // With its issues, and without a filter: every annotation of the file, in sort order.
    auto withIssues = NewSet();
    // This load takes the file id as an argument, which is why the set needs no filter.
    ASSERT_TRUE(annotations.LoadAnnotationsOfFileWithIssues(1, first, withIssues.get()));
    ASSERT_EQ(2, withIssues->GetCount());
    EXPECT_EQ(a, At(*withIssues, 0).ID) << "page 1 before page 2";
    EXPECT_EQ((std::vector<uint32_t>{4, 2}), At(*withIssues, 0).Issues->GetIds());
    EXPECT_EQ(0, At(*withIssues, 1).Issues->GetCount()) << "a list without rows: no issues";
    EXPECT_NE(uint32_t(-1), At(*withIssues, 1).ProperIssueListID);
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE ID = " + std::to_string(b) +
                       " AND ProperIssueListID = " + std::to_string(At(*withIssues, 1).ProperIssueListID)));
    EXPECT_FALSE(annotations.LoadAnnotationsOfFileWithIssues(1, first, nullptr));
}

TEST_P(KestrinExhibitAnnotations, MovesAndDeletes)
{
    const uint32_t first = AddFile(5);
    const uint32_t second = AddFile(6);
    const uint32_t a = Save(first, 1, {4});
    Save(first, 2, {});
    // A move that matches no row returns true, unlike a delete, which returns false when its row
    // is gone.
    EXPECT_TRUE(annotations.MoveAnnotationsToFile(1, 999, second)) << "nothing to move";
    EXPECT_EQ(2, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE PubExhibitFileID = " + std::to_string(first)));
    ASSERT_TRUE(annotations.MoveAnnotationsToFile(1, first, second));
    EXPECT_EQ(2, Count("SELECT count(*) FROM ExhibitAnnotationCX WHERE PubExhibitFileID = " + std::to_string(second)));

    auto set = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, set.get()));
    const CKestrinAnnotationBase* loaded = set->Find(a, 2);
    ASSERT_NE(nullptr, loaded);
    // The annotation is taken from a load because only a loaded object carries its stored list id.
    // The set owns it and must outlive both deletes below.
    const auto& annotation = dynamic_cast<const CKestrinExhibitAnnotation&>(*loaded);
    EXPECT_EQ(1u, Links().size());
    ASSERT_TRUE(annotations.DeleteAnnotation(1, &annotation));
    EXPECT_TRUE(Links().empty()) << "its list went with it";
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX"));
    EXPECT_FALSE(annotations.DeleteAnnotation(1, &annotation)) << "no row left";
    EXPECT_FALSE(annotations.DeleteAnnotation(1, nullptr));
}

TEST_P(KestrinExhibitAnnotations, AFailedSaveOrDeleteLeavesTheRowsThereWere)
{
    const uint32_t file = AddFile(5);
    const uint32_t kept = Save(file, 1, {4});
    // These links are the state before the failures; both the refused save and the refused delete
    // must lead back to it.
    const std::vector<Link> links = Links();

    Refuse("INSERT");
    CKestrinExhibitAnnotation refused;
    refused.FileID = file;
    refused.Issues->Add(7);
    EXPECT_FALSE(annotations.SaveAnnotation(1, &refused));
    EXPECT_NE(0u, refused.ID) << "the id was drawn before";
    // The trigger guards only the annotation table, so nothing stops the list row for issue 7 from
    // being written. It can be missing here only because list and annotation share one
    // transaction.
    EXPECT_EQ(links, Links()) << "the new list's rows went back with the row";
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX"));

    // The INSERT trigger is still active, which does no harm as the rest of the test only loads
    // and deletes.
    Refuse("DELETE");
    auto set = NewSet();
    ASSERT_TRUE(annotations.LoadAnnotations(1, set.get()));
    const auto& annotation = dynamic_cast<const CKestrinExhibitAnnotation&>(*set->Find(kept, 2));
    EXPECT_FALSE(annotations.DeleteAnnotation(1, &annotation));
    EXPECT_EQ(links, Links()) << "the list stays with its row";
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitAnnotationCX"));
}

TEST_P(KestrinExhibitAnnotations, WithoutAnOwnerNothingIsDone)
{
    CExhibitAnnotationTable alone(m_connection, nullptr);
    CKestrinExhibitAnnotation annotation;
    auto set = NewSet();
    EXPECT_FALSE(alone.SaveAnnotation(1, &annotation));
    EXPECT_FALSE(alone.LoadAnnotations(1, set.get()));
    EXPECT_FALSE(alone.DeleteAnnotation(1, &annotation));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ExhibitAnnotationCX"));
    // Unlike the calls above, these two report success without an owner, and the count below shows
    // that no default row is added.
    EXPECT_TRUE(alone.AddForeignKeys());
    EXPECT_TRUE(alone.AddDefaultRows(1));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ExhibitAnnotationCX"));
}

TEST_P(KestrinExhibitAnnotations, Dump)
{
    CExhibitAnnotationRow row;
    row.dwProjID = 1;
    row.dwID = 21;
    row.dwUserID = 2;
    row.dwPubExhibitFileID = 3;
    row.dwTop = 4;
    row.dwBottom = 5;
    row.dwRight = 6;
    row.dwLeft = 7;
    row.dwDateValid = 1;
    row.dwDate = 20240102;
    row.dwProperIssueListID = 8;
    row.szComment = "a note";
    row.szAttachment = "att";
    row.dwPageNum = 9;
    row.bFollowUp = 1;
    row.dwWeight = 10;
    row.dwFlags = 11;
    InsertRow(row);
    // The same id 21 is accepted again because ids are unique within a case, not across the table.
    row.dwProjID = 2; // another case's row is not dumped
    InsertRow(row);
    const std::string path = Temp() + "/dump.txt";
    annotations.Dump(path, 1);
    // The dump ends with the page number: the follow-up, weight and flags set above do not appear.
    // Each text value is followed by an empty line.
    EXPECT_EQ("Dump of Table ExhibitAnnotationCX\n"
              "dwProjID: 1\ndwID: 21\ndwUserID: 2\ndwPubExhibitFileID: 3\ndwTop: 4\ndwBottom: 5\ndwRight: 6\n"
              "dwLeft: 7\ndwDateValid: 1\ndwDate: 20240102\ndwProperIssueListID: 8\nszComment: a note\n\n"
              "szAttachment: att\n\ndwPageNum: 9\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinExhibitAnnotations);
