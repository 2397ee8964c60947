// The annotation query sets on every engine: reading and saving whole rows (NULLs, the columns
// a save after a read keeps), the issue marks and names, adding annotations and their failures,
// the primary issue, every look-up over one set of rows, the one-column sets and video bounds.
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <functional>
#include <map>

namespace {
namespace KS = KestrinSchema;

// A packed transcript position, in the form the raw location columns hold.
uint32_t At(unsigned page, unsigned line, unsigned column = 0)
{
    return CTranscriptPoint(page, line, column).GetPacked();
}
// Turns a page index from 0 into a stored display location: the page number from 1 in the upper 16
// bits and 65535 in the lower. Page(0) is 65536 + 65535 = 131071.
uint32_t Page(int index)
{
    return static_cast<uint32_t>(index + 1) * 65536u + 65535u;
}

// The column name goes into the INSERT as it stands and decides which kind of content the
// annotation belongs to. An autoTag of 0 is stored as NULL.
struct SRow {
    const char* column; // TranscriptId, DocumentId, PleadingId or ResearchId
    long content;
    uint32_t raw1, raw2, raw3, raw4, display;
    long autoTag = 0;
};

class Annotations : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::QVUSER, KS::ANNOTATION, KS::ISSUEANNOTATION, KS::ANNOTATIONVIDEO};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        // A skip in the base class ends only the base SetUp, so it has to be checked here before
        // any SQL is run.
        if (IsSkipped())
            return;
        // Annotations added below carry UserId 1, and the sets that read a user name expect 'jdoe'
        // from this row.
        Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (1, 1, 'Last', 'First', 'jdoe', '', 'g1')");
    }
    // Writes the row with plain SQL, so that the reading tests do not depend on the sets they
    // check. PrimaryIssue is left out and stays NULL. Returns the new annotation id.
    long Add(const SRow& r, const std::string& comments = "", long raw5 = 0, const std::string& text = "")
    {
        Exec(std::string("INSERT INTO Annotation (UserId, ") + r.column +
             ", Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, RawLocation4, "
             "RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, AutoTagId, Type) VALUES (1, " +
             std::to_string(r.content) + ", " + Quoted(comments) + ", 'att', " + Bool(false) + ", " +
             std::to_string(static_cast<int32_t>(r.raw1)) + ", " + std::to_string(static_cast<int32_t>(r.raw2)) +
             ", " + std::to_string(r.raw3) + ", " + std::to_string(r.raw4) + ", " + std::to_string(raw5) + ", " +
             std::to_string(static_cast<int32_t>(r.display)) + ", " + Quoted(text) + ", " + Bool(false) + ", " +
             (r.autoTag ? std::to_string(r.autoTag) : std::string("NULL")) + ", 0)");
        // Takes the highest id as that of the row just inserted, which holds as long as ids grow
        // with each insertion.
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    // The issue does not have to exist: some tests mark annotations with ids that have no Issue
    // row.
    void Mark(long annotation, long issue)
    {
        Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (" + std::to_string(issue) + ", " +
             std::to_string(annotation) + ")");
    }
    // Colour 1 and numbering '1.0' are the same for each issue. Tests that need other colours
    // update them afterwards, and the report test relies on the numbering for its issue texts.
    long AddIssue(const std::string& name, const std::string& sortOrder)
    {
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, " + Quoted(name) + ", '1.0', " +
             Quoted(sortOrder) + ")");
        return Scalar("SELECT MAX(IssueId) FROM Issue");
    }
    // Reads the columns back with plain SQL, past the query sets. A NULL comes back as "<null>",
    // which lets a test tell it from 0 or an empty text.
    std::string Row(long id, const std::string& columns)
    {
        return Text("SELECT " + columns + " FROM Annotation WHERE AnnotationId = " + std::to_string(id));
    }
    // Opens the set and returns its object ids sorted, so comparisons say which rows were found
    // but not in what order. A set that does not open is reported as a failure of its own, because
    // the empty result alone would pass where no rows are expected.
    static std::vector<unsigned long> Ids(CKestrinQuerySet& set)
    {
        std::vector<unsigned long> ids;
        if (!set.Open(false)) {
            ADD_FAILURE() << "the set did not open: " << set.GetSQLQuery().str();
            return ids;
        }
        CollectObjectIds(set, ids);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// One call of the progress callback. Comparing whole steps pins the code, the value and both texts
// at once.
struct SStep {
    int code;
    int32_t value;
    std::string first, second;
    bool operator==(const SStep&) const = default;
};
// Global because the callback is a plain function and cannot capture. It keeps its content between
// walks, so a test clears it before each one it looks at.
std::vector<SStep> g_steps;
// Copies the texts, so the steps do not depend on the caller's buffers. A null value pointer is
// recorded as -99 and a null text as an empty one.
void Record(uint32_t, int code, int32_t* value, const char* first, const char* second)
{
    g_steps.push_back({code, value ? *value : -99, first ? first : "", second ? second : ""});
}
// Lets a failed comparison print the steps in readable form.
std::ostream& operator<<(std::ostream& os, const SStep& s)
{
    return os << "{" << s.code << ", " << s.value << ", '" << s.first << "', '" << s.second << "'}";
}

// A set whose rows cannot be written, so that adding fails after the open.
class CUnwritableAnnotationSet : public CBasicAnnotationQuerySet {
public:
    using CBasicAnnotationQuerySet::CBasicAnnotationQuerySet;
    // Refusing here makes AddAnnotation fail at the point where the new row would be filled in.
    bool SetDataToRecordset() override { return false; }
};

} // namespace

TEST_P(Annotations, ReadingAndSavingWholeRows)
{
    const long tx = AddTranscript("Deposition");
    const long research = AddResearch("Memo");
    const long a = Add({"TranscriptId", tx, At(1, 2), At(1, 4), 0, 0, At(1, 2)}, "first", 77, "the words");
    const long r = Add({"ResearchId", research, 1, 2, 3, 4, Page(0)});
    // The sort order is the reverse of the name order, and the marks are made in the reverse of
    // the sort order. Only a list that follows the sort order passes the check below.
    const long marked = AddIssue("Zeta", "001000000");
    const long other = AddIssue("Alpha", "002000000");
    Mark(a, other);
    Mark(a, marked);

    CBasicAnnotationByIdQuerySet basic(&m_db, static_cast<uint32_t>(a));
    ASSERT_TRUE(basic.Open(false) && basic.MoveFirst());
    // The column is NULL and reads as -1, while a NULL AutoTagId reads as 0. The save below has to
    // turn both back into NULL.
    EXPECT_EQ(-1, basic.m_nPrimaryIssue);
    EXPECT_EQ(0u, basic.m_nAutoTagId);
    EXPECT_EQ(77u, basic.m_nRawLocation5);
    EXPECT_EQ("the words", basic.m_strRepresentativeText.str());
    EXPECT_FALSE(basic.IsDateSet());
    // The word index moves the display place and saves straight after the read.
    basic.m_nDisplayLocation = At(1, 3);
    ASSERT_TRUE(basic.Update());
    // Only the display place has changed. The columns that were NULL are still NULL and not -1 or
    // 0, and raw 5 and the cached text have survived the save.
    EXPECT_EQ("<null>|<null>|77|the words|" + std::to_string(At(1, 3)) + "|<null>",
              Row(a, "PrimaryIssue") + "|" + Row(a, "AutoTagId") + "|" + Row(a, "RawLocation5") + "|" +
                  Row(a, "RepresentativeTextCache") + "|" + Row(a, "DisplayLocationCache") + "|" +
                  Row(a, "DocumentId"));

    CAnnotationData data;
    // Set beforehand to show that loading leaves this field alone: the row holds "the words", but
    // the caller's text stays.
    data.m_strRepresentativeText = "untouched";
    ASSERT_TRUE(LoadAnnotationById(&m_db, static_cast<uint32_t>(a), data));
    EXPECT_EQ(static_cast<uint32_t>(a), data.m_nAnnotationId);
    EXPECT_EQ("Deposition", data.m_strContentName.str());
    EXPECT_EQ("jdoe", data.m_strUserName.str());
    EXPECT_EQ("first", data.m_strComments.str());
    EXPECT_EQ("untouched", data.m_strRepresentativeText.str());
    // The issue marks in the issues' sort order.
    EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(marked), static_cast<uint32_t>(other)}),
              data.m_issueIdList.GetIds());

    CAnnotationData researchNote;
    ASSERT_TRUE(LoadAnnotationById(&m_db, static_cast<uint32_t>(r), researchNote));
    // For research the content name stays empty, although the item has the title "Memo".
    EXPECT_TRUE(researchNote.m_strContentName.IsEmpty());
    EXPECT_EQ(0, researchNote.m_issueIdList.GetCount());
    CAnnotationData missing;
    EXPECT_FALSE(LoadAnnotationById(&m_db, 999, missing));

    // An empty id list has to select no rows, not the whole table.
    CBasicAnnotationByIdsQuerySet none(&m_db, {});
    EXPECT_TRUE(Ids(none).empty());
    // Built without an id, the set gets its row through ReopenForId, after which its fields hold
    // that row.
    CBasicAnnotationQuerySet reopen(&m_db);
    EXPECT_TRUE(reopen.ReopenForId(static_cast<uint32_t>(r)));
    EXPECT_EQ(static_cast<uint32_t>(r), reopen.GetFirstId());
    EXPECT_EQ(3u, reopen.m_nRawLocation3);
}

TEST_P(Annotations, AddingAnnotationsAndTheirFailures)
{
    const long doc = AddDocument("Exhibit 1");
    CAnnotationData data;
    data.m_nDocumentId = static_cast<uint32_t>(doc);
    data.m_nUserId = 1;
    // The apostrophe would end an SQL string that is not quoted properly.
    data.m_strComments = "it's noted";
    data.m_nDisplayLocation = Page(2);
    // -1 stands for no primary issue and has to arrive in the table as NULL.
    data.m_nPrimaryIssue = -1;
    data.m_nAutoTagId = 5; // SetData keeps the set's own auto-tag
    data.SetDate(COleDateTime(2004, 3, 5, 9, 0, 0), 0);
    CBasicAnnotationQuerySet set(&m_db);
    ASSERT_TRUE(set.AddAnnotation(data));
    const long id = Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    // AddAnnotation hands the new id back in the caller's data.
    EXPECT_EQ(static_cast<uint32_t>(id), data.m_nAnnotationId);
    EXPECT_EQ("it's noted|<null>|<null>|" + std::to_string(doc), Row(id, "Comments") + "|" + Row(id, "AutoTagId") +
                                                                   "|" + Row(id, "PrimaryIssue") + "|" +
                                                                   Row(id, "DocumentId"));
    CAnnotationChronByIdQuerySet chron(&m_db, static_cast<uint32_t>(id));
    ASSERT_TRUE(chron.Open(false) && chron.MoveFirst());
    // The date is packed as year * 65536 + month * 256 + day, so March 5, 2004 is 131334144 + 768
    // + 5 = 131334917.
    EXPECT_EQ(2004u * 65536 + 3 * 256 + 5, chron.m_nDate);

    CUnwritableAnnotationSet unwritable(&m_db);
    CAnnotationData second = data;
    // The copy carries the id of the first annotation. Clearing it lets the check after the
    // failure show that no id was assigned.
    second.m_nAnnotationId = 0;
    // Written out instead of using EXPECT_THROW, because the kind and the text of the exception
    // are checked too.
    try {
        unwritable.AddAnnotation(second);
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("Unable to write new annotation to project database.", e.Text());
    }
    EXPECT_EQ(0u, second.m_nAnnotationId);

    CBasicAnnotationQuerySet autoTag(&m_db);
    // Content type 12 sends the id to the DocumentId column. Unlike AddAnnotation, this call does
    // store the auto-tag it is given.
    EXPECT_TRUE(autoTag.AddAutoTagAnnotation(4, 1, static_cast<uint32_t>(doc), 12,
                                              CContentLocation(1, 2, 3, 4, 5, Page(0))));
    const long tagged = Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    EXPECT_EQ("4|5|" + std::to_string(doc), Row(tagged, "AutoTagId") + "|" + Row(tagged, "RawLocation5") + "|" +
                                                Row(tagged, "DocumentId"));
    // The first annotation and the auto-tagged one: the failed attempt has left no row behind.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM Annotation"));

    // With the database closed the two ways of adding fail differently: AddAnnotation throws,
    // while AddAutoTagAnnotation returns false and logs an error.
    m_db.Close();
    CBasicAnnotationQuerySet closed(&m_db);
    try {
        closed.AddAnnotation(data);
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("You do not have write access to this project.", e.Text());
    }
    EXPECT_EQ(1, Lines("the case database is not open", CXLOG_ERROR));
    EXPECT_FALSE(closed.AddAutoTagAnnotation(4, 1, 1, 12, CContentLocation()));
    EXPECT_EQ(1, Lines("Failed to add annotation record.", CXLOG_ERROR));
}

TEST_P(Annotations, PrimaryIssueSetOnlyWhereMissing)
{
    const long doc = AddDocument("Exhibit 1");
    const long bare = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    const long marked = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    const long kept = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    // Issue 9 is marked before issue 4, so the 4 expected below is the smaller id and not the
    // first mark.
    Mark(marked, 9);
    Mark(marked, 4);
    Mark(kept, 2);
    // This annotation already has a primary issue, one that is not even among its marks. It must
    // stay 9 and not become 2.
    Exec("UPDATE Annotation SET PrimaryIssue = 9 WHERE AnnotationId = " + std::to_string(kept));
    CBasicAnnotationQuerySet set(&m_db);
    // The call returns true in all three cases, including the annotation without marks, where
    // there is nothing to set.
    for (long id : {bare, marked, kept})
        EXPECT_TRUE(set.SetPrimaryIssueIfMissing(static_cast<uint32_t>(id)));
    EXPECT_EQ("<null>", Row(bare, "PrimaryIssue"));
    EXPECT_EQ("4", Row(marked, "PrimaryIssue"));
    EXPECT_EQ("9", Row(kept, "PrimaryIssue"));
}

TEST_P(Annotations, EveryLookUpOverOneSetOfRows)
{
    const long tx = AddTranscript("Deposition");
    const long doc = AddDocument("Exhibit 1");
    const long pl = AddPleading("Complaint");
    const long rs = AddResearch("Memo");
    // a1 starts before page 2 line 1 and ends after it; a2 lies wholly before.
    const uint32_t a1 = Add({"TranscriptId", tx, At(1, 10), At(2, 3), 0, 0, At(1, 10)});
    const uint32_t a2 = Add({"TranscriptId", tx, At(0, 5), At(0, 9), 0, 0, At(0, 5)});
    const uint32_t a3 = Add({"DocumentId", doc, 10, 50, 100, 5, Page(0)}); // top, bottom, right, left
    // On the second page and auto-tagged. Together with a3 it separates the look-ups by page from
    // those over the whole document.
    const uint32_t a4 = Add({"DocumentId", doc, 1, 2, 3, 4, Page(1), 4});
    const uint32_t a5 = Add({"PleadingId", pl, 1, 2, 3, 4, Page(0)});
    // Auto-tagged, unlike a7, so the content look-up without auto-tags returns a7 alone.
    const uint32_t a6 = Add({"ResearchId", rs, 1, 2, 3, 4, Page(0), 4});
    const uint32_t a7 = Add({"ResearchId", rs, 7, 8, 3, 4, Page(1)});
    Mark(a3, 7);
    const auto T = static_cast<uint32_t>(tx), D = static_cast<uint32_t>(doc), P = static_cast<uint32_t>(pl),
               R = static_cast<uint32_t>(rs);
    // RECT takes left, top, right, bottom, whereas a3 stores top 10, bottom 50, right 100, left 5.
    // The first rectangle lies within a3; the second starts at 200, to the right of it, and ends
    // at 5, above it.
    RECT overlapping{50, 20, 60, 30}, outside{200, 0, 300, 5};

    using Make = std::function<std::unique_ptr<CKestrinQuerySet>()>;
    // Each case holds a function that builds its set, so sets of different classes and arguments
    // share one loop and each is built only when its turn comes.
    const std::vector<std::tuple<const char*, Make, std::vector<unsigned long>>> cases = {
        {"content: transcript", [&] { return std::make_unique<CBasicContentAnnotationQuerySet>(&m_db, 0, T, true); },
         {a1, a2}},
        {"content: research without auto-tags",
         [&] { return std::make_unique<CBasicContentAnnotationQuerySet>(&m_db, 20, R, false); }, {a7}},
        {"content: research", [&] { return std::make_unique<CBasicContentAnnotationQuerySet>(&m_db, 20, R, true); },
         {a6, a7}},
        {"content: a type without annotations",
         [&] { return std::make_unique<CBasicContentAnnotationQuerySet>(&m_db, 16, D, true); }, {}},
        {"matching issue 7", [&] { return std::make_unique<CAnnotsMatchingIssueIdQuerySet>(&m_db, 7); }, {a3}},
        {"matching issue 8", [&] { return std::make_unique<CAnnotsMatchingIssueIdQuerySet>(&m_db, 8); }, {}},
        {"with no issues", [&] { return std::make_unique<CAnnotsWithNoIssuesQuerySet>(&m_db); },
         {a1, a2, a4, a5, a6, a7}},
        {"issueless", [&] { return std::make_unique<CIssuelessAnnotationQuerySet>(&m_db); },
         {a1, a2, a4, a5, a6, a7}},
        {"transcript", [&] { return std::make_unique<CTxAnnotationQuerySet>(&m_db, T); }, {a1, a2}},
        {"image page -1", [&] { return std::make_unique<CImageAnnotationByPageQuerySet>(&m_db, 12, D, -1); },
         {a3, a4}},
        {"image page 0", [&] { return std::make_unique<CImageAnnotationByPageQuerySet>(&m_db, 12, D, 0); }, {a3}},
        {"image pleading page 0", [&] { return std::make_unique<CImageAnnotationByPageQuerySet>(&m_db, 19, P, 0); },
         {a5}},
        {"exhibit", [&] { return std::make_unique<CExAnnotationQuerySet>(&m_db, D); }, {a3, a4}},
        {"exhibit pleading", [&] { return std::make_unique<CExAnnotationQuerySet>(&m_db, P, nullptr, 19); }, {a5}},
        {"exhibit page 1", [&] { return std::make_unique<CExAnnotationByPageQuerySet>(&m_db, D, 1); }, {a4}},
        {"location match without rectangle",
         [&] { return std::make_unique<CExAnnotationLocationMatchQuerySet>(&m_db, D, 0, nullptr); }, {a3}},
        {"location match overlapping",
         [&] { return std::make_unique<CExAnnotationLocationMatchQuerySet>(&m_db, D, 0, &overlapping); }, {a3}},
        {"location match outside",
         [&] { return std::make_unique<CExAnnotationLocationMatchQuerySet>(&m_db, D, 0, &outside); }, {}},
        {"research, empty id list",
         [&] { return std::make_unique<CResearchAnnotationQuerySet>(&m_db, R, std::vector<unsigned long>{}, true); },
         {a6, a7}},
        {"research, listed ids",
         [&] {
             // a1 is listed but belongs to the transcript. The id list narrows the research item's
             // annotations and adds none from elsewhere.
             return std::make_unique<CResearchAnnotationQuerySet>(&m_db, R, std::vector<unsigned long>{a7, a1}, true);
         },
         {a7}},
        {"research page 1",
         [&] {
             return std::make_unique<CResearchAnnotationByPageQuerySet>(&m_db, R, std::vector<unsigned long>{}, 1);
         },
         {a7}},
        {"find by location, any primary issue",
         [&] {
             // A primary issue of 0 means no condition on it, which is why a1 is found although
             // its own is NULL. The next case asks for issue 3 and finds nothing.
             return std::make_unique<CFindAnnotationByLocationQuerySet>(
                 &m_db, CContentLocation(At(1, 10), At(2, 3), 0, 0, 0, 0), T, 0, 0u);
         },
         {a1}},
        {"find by location, another primary issue",
         [&] {
             return std::make_unique<CFindAnnotationByLocationQuerySet>(
                 &m_db, CContentLocation(At(1, 10), At(2, 3), 0, 0, 0, 0), T, 0, 3u);
         },
         {}},
        {"find inside a rectangle",
         [&] {
             // Given in stored order: top 20, bottom 30, right 60, left 50. That lies inside a3,
             // which spans 10 to 50 downwards and 5 to 100 across.
             return std::make_unique<CFindAnnotationBySubLocationQuerySet>(&m_db, CContentLocation(20, 30, 60, 50, 0, 0),
                                                                           D, 12);
         },
         {a3}},
        {"find research", [&] { return std::make_unique<CFindResearchAnnotationQuerySet>(&m_db, 7u, 8u, R); }, {a7}},
        {"find transcript range",
         [&] {
             return std::make_unique<CFindTxAnnotationQuerySet>(
                 &m_db, CTranscriptRange(CTranscriptPoint(At(0, 9)), CTranscriptPoint(At(0, 5))), T);
         },
         {a2}},
        {"after absolute line 50 at 25 a page",
         [&] { return std::make_unique<CTxAnnotAfterAbsLineQuerySet>(&m_db, T, 50, 25); }, {a1}},
        {"by ids", [&] { return std::make_unique<CBasicAnnotationByIdsQuerySet>(&m_db, std::vector<unsigned long>{a2, a5}); },
         {a2, a5}},
    };
    for (const auto& [name, make, expected] : cases) {
        auto set = make();
        EXPECT_EQ(expected, Ids(*set)) << name;
    }
    // The case with type 16 logs this one error, but its set still opens and is empty; Ids would
    // have reported a set that did not open.
    EXPECT_EQ(1, Lines("data type 16 holds no annotations", CXLOG_ERROR));
}

TEST_P(Annotations, OneColumnSetsAndTheLineShift)
{
    const long tx = AddTranscript("Deposition");
    const long a = Add({"TranscriptId", tx, At(1, 10), At(2, 3), 0, 0, At(1, 10)}, "the comment");
    const auto id = static_cast<uint32_t>(a);
    CAnnotTextOnlyQuerySet text(&m_db, id);
    ASSERT_TRUE(text.Open(false) && text.MoveFirst());
    EXPECT_EQ("the comment", text.m_strComments.str());
    // This set reads the comment only and refuses to save.
    EXPECT_FALSE(text.Update());
    CAnnotationAttachmentByIdQuerySet attachment(&m_db, id);
    ASSERT_TRUE(attachment.Open(false) && attachment.MoveFirst());
    EXPECT_EQ("att", attachment.m_strAttachment.str());
    CAnnotationUserByIdQuerySet user(&m_db, id);
    ASSERT_TRUE(user.Open(false) && user.MoveFirst());
    EXPECT_EQ("jdoe", user.m_strUserName.str());
    CAnnotationChronByIdQuerySet chron(&m_db, id);
    ASSERT_TRUE(chron.Open(false) && chron.MoveFirst());
    // The row has no date, which reads as 0.
    EXPECT_EQ(0u, chron.m_nDate);

    CTxAnnotAfterAbsLineQuerySet shift(&m_db, static_cast<uint32_t>(tx), 50, 25);
    ASSERT_TRUE(shift.Open(false) && shift.MoveFirst());
    shift.m_nEnd = At(2, 5);
    ASSERT_TRUE(shift.Update());
    EXPECT_EQ(std::to_string(static_cast<int32_t>(At(2, 5))), Row(a, "RawLocation2"));
    // A column this set does not change must keep its content when the end is saved.
    EXPECT_EQ("the comment", Row(a, "Comments"));
}

TEST_P(Annotations, VideoBoundsUpdateThenInsert)
{
    CAnnotationVideoData bounds(12, 1, 100, 2, 200);
    uint32_t id = 0;
    CAnnotVideoQuerySet first(&m_db, 12);
    // No row exists for annotation 12 yet, so this call inserts one and returns its id.
    ASSERT_TRUE(first.AddVideoData(bounds, id));
    EXPECT_EQ(12u, id);
    bounds.EndMediaPosition = Nullable();
    CAnnotVideoQuerySet second(&m_db, 12);
    // The row exists now, so the same call updates it. The count stays at 1, and the emptied end
    // position is written as NULL instead of being left at its old value.
    ASSERT_TRUE(second.AddVideoData(bounds, id));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM AnnotationVideo"));
    EXPECT_EQ("<null>", Text("SELECT EndMediaPosition FROM AnnotationVideo WHERE AnnotationId = 12"));
    // Has no WHERE clause because the table holds a single row. With the end position already
    // NULL, all four bounds now are.
    Exec("UPDATE AnnotationVideo SET BeginSourceIndex = NULL, BeginMediaPosition = NULL, EndSourceIndex = NULL");

    CAnnotVideoQuerySet read(&m_db, 12);
    ASSERT_TRUE(read.Open(false));
    read.ResetCurrentRecord();
    ASSERT_TRUE(read.MoveFirst());
    CAnnotationVideoData out;
    read.GetData(out);
    EXPECT_EQ(12, out.m_nId);
    // A NULL bound has to stay recognisable as missing, since 0 could be a real index or position.
    EXPECT_TRUE(out.BeginSourceIndex.IsNull() && out.BeginMediaPosition.IsNull() && out.EndSourceIndex.IsNull() &&
                out.EndMediaPosition.IsNull());

    m_db.Close();
    CAnnotVideoQuerySet closed(&m_db, 12);
    // Like AddAnnotation, this throws when the database is closed.
    EXPECT_THROW(closed.AddVideoData(bounds, id), CCXException);
}

TEST_P(Annotations, ColoursWithTheirFallBacksAndTheNavigationPanes)
{
    const long tx = AddTranscript("Deposition");
    const long doc = AddDocument("Scan");
    const auto T = static_cast<uint32_t>(tx);
    const long red = AddIssue("Red", "001000000");
    const long blue = AddIssue("Blue", "002000000");
    // 255 is 0x0000FF and 16711680 is 0xFF0000, so the red issue also has the smaller colour
    // number, which the last part of this test depends on.
    Exec("UPDATE Issue SET Color = 255 WHERE IssueId = " + std::to_string(red));
    Exec("UPDATE Issue SET Color = 16711680 WHERE IssueId = " + std::to_string(blue));
    // Added first but starting on page 2, after the next one, so the expected pane order cannot
    // come from the ids.
    const long primary = Add({"TranscriptId", tx, At(2, 1), At(2, 3), 0, 0, At(2, 1)});
    const long plain = Add({"TranscriptId", tx, At(1, 1), At(1, 2), 0, 0, At(1, 1)});
    const long quick = Add({"TranscriptId", tx, At(3, 1), At(3, 2), 0, 0, At(3, 1)});
    const long tagged = Add({"TranscriptId", tx, At(4, 1), At(4, 2), 0, 0, At(4, 1), 6});
    const long image = Add({"DocumentId", doc, 10, 50, 100, 5, Page(1)});
    Exec("UPDATE Annotation SET PrimaryIssue = " + std::to_string(red) + " WHERE AnnotationId = " +
         std::to_string(primary));
    Exec("UPDATE Annotation SET IsQuickMark = " + Bool(true) + " WHERE AnnotationId = " + std::to_string(quick));
    Mark(primary, red);
    Mark(primary, blue);
    // Marked with the blue issue but given no primary issue. The pane still shows the default
    // colour: a mark alone does not colour an annotation there.
    Mark(plain, blue);

    std::map<long, uint32_t> colours;
    CAnnotTxNavPaneQuerySet pane(&m_db, T, true);
    ASSERT_TRUE(pane.Open(false));
    std::vector<long> order;
    // MoveFirst is false for an empty set, so the body runs only when there is a current row.
    if (pane.MoveFirst())
        do {
            order.push_back(pane.m_nObjectId);
            colours[pane.m_nObjectId] = pane.GetColor();
        } while (pane.MoveNext());
    EXPECT_EQ((std::vector<long>{plain, primary, quick, tagged}), order); // by start
    EXPECT_EQ(255u, colours[primary]);
    EXPECT_EQ(0xFFFF00u, colours[plain]); // no primary issue: the default annotation colour
    EXPECT_EQ(0xFFFFu, colours[quick]);   // a quick mark without a primary issue
    // An auto-tagged annotation takes its colour from the database's setting.
    EXPECT_EQ(m_db.GetAutoTagColor(), colours[tagged]);
    CAnnotTxNavPaneQuerySet noTags(&m_db, T, false);
    // Without auto-tags the annotation with auto-tag 6 drops out, leaving three of the four.
    EXPECT_EQ(3u, Ids(noTags).size());

    CAnnotWithPrimaryColorQuerySet withColour(&m_db, {static_cast<unsigned long>(primary),
                                                      static_cast<unsigned long>(plain)});
    ASSERT_TRUE(withColour.Open(false) && withColour.MoveFirst());
    EXPECT_EQ(255u, withColour.GetColor());
    ASSERT_TRUE(withColour.MoveNext());
    EXPECT_EQ(0xFFFF00u, withColour.GetColor());

    CQuickAnnotWithPrimaryColorQuerySet quickColour(&m_db);
    // Starts with values that match neither expected result, so the first call has to overwrite
    // both.
    std::pair<int32_t, uint32_t> pair{5, 5};
    EXPECT_TRUE(quickColour.GetPrimaryIssueAndColor(static_cast<uint32_t>(primary), pair));
    EXPECT_EQ(std::make_pair(static_cast<int32_t>(red), 255u), pair);
    EXPECT_TRUE(quickColour.GetPrimaryIssueAndColor(static_cast<uint32_t>(plain), pair));
    // Without a primary issue the result is -1 and the quick mark colour, although this annotation
    // is not a quick mark.
    EXPECT_EQ(std::make_pair(-1, 0xFFFFu), pair);
    // An unknown id counts as success too. The pair keeps what the previous call put there, so a
    // caller must set it before asking.
    EXPECT_TRUE(quickColour.GetPrimaryIssueAndColor(999, pair));
    EXPECT_EQ(std::make_pair(-1, 0xFFFFu), pair); // no row: unchanged

    CAnnotByPrimaryIssueQuerySet byPrimary(&m_db, {static_cast<int32_t>(red)});
    EXPECT_EQ(std::vector<unsigned long>{static_cast<unsigned long>(primary)}, Ids(byPrimary));

    CAnnotDocImgByPageQuerySet imagePage(&m_db, static_cast<uint32_t>(doc), 1, 12);
    ASSERT_TRUE(imagePage.Open(false) && imagePage.MoveFirst());
    EXPECT_EQ(1, imagePage.GetPageIndex());
    const RECT r = imagePage.GetRect();
    // The row stores top 10, bottom 50, right 100, left 5; GetRect has to reorder them into left
    // 5, top 10, right 100, bottom 50.
    EXPECT_EQ((std::vector<int32_t>{5, 10, 100, 50}), (std::vector<int32_t>{r.left, r.top, r.right, r.bottom}));
    CAnnotDocImgByPageQuerySet otherPage(&m_db, static_cast<uint32_t>(doc), 0, 12);
    EXPECT_TRUE(Ids(otherPage).empty());
    (void)image;

    // The transcript's annotations with issues, each with its smallest issue colour.
    CTxAnnotUiQS ui(&m_db, T);
    ASSERT_TRUE(ui.Open(false));
    std::map<long, uint32_t> uiColours;
    if (ui.MoveFirst())
        do
            uiColours[ui.m_nObjectId] = ui.m_nColor;
        while (ui.MoveNext());
    // The annotation marked red and blue gets 255, the smaller of 255 and 16711680. The quick mark
    // and the auto-tagged one have no issues and are absent.
    EXPECT_EQ((std::map<long, uint32_t>{{primary, 255u}, {plain, 16711680u}}), uiColours);
    CTxAnnotationIssueCountQS count(&m_db, T);
    ASSERT_TRUE(count.Open(false));
    // The transcript has three marks in all, so a count of 2 is not a count of marks.
    EXPECT_EQ(2u, count.GetCount());
}

TEST_P(Annotations, ReportSetsFoldIssuesAndFindStretches)
{
    const long tx = AddTranscript("Deposition");
    // The second argument makes the document an image, which the result item reports further down.
    const long doc = AddDocument("Scan", true);
    const auto T = static_cast<uint32_t>(tx);
    // The stretch is page 2 line 1 to page 3 line 10.
    const long before = Add({"TranscriptId", tx, At(1, 10), At(2, 5), 0, 0, At(1, 10)}); // starts before
    const long earlier = Add({"TranscriptId", tx, At(0, 1), At(1, 20), 0, 0, At(0, 1)}); // ends before
    const long bare = Add({"TranscriptId", tx, At(2, 8), At(2, 9), 0, 0, At(2, 8)});     // inside, no issues
    const long inside = Add({"TranscriptId", tx, At(2, 6), At(3, 2), 0, 0, At(2, 6)});   // inside
    const long onPage = Add({"DocumentId", doc, 10, 50, 100, 5, Page(0)});
    // The third issue is named "1.0" like its numbering, to reach the case where the issue text
    // shows the two only once.
    const long i1 = AddIssue("One", "001000000"), i2 = AddIssue("Two", "002000000"), i3 = AddIssue("1.0", "003000000");
    for (long issue : {i1, i2, i3})
        Mark(before, issue);
    Mark(earlier, i1);
    Mark(inside, i2);
    Mark(onPage, i1);

    // Leaves out the annotation ending on page 1 and also the one inside the stretch that has no
    // issues. One starting earlier but ending inside the stretch still counts.
    CTxAnnotationSearchReportQuerySet search(&m_db, CTranscriptPoint(At(2, 1)), CTranscriptPoint(At(3, 10)), T);
    ASSERT_TRUE(search.Open(false));
    std::vector<std::pair<long, std::vector<uint32_t>>> steps;
    if (search.MoveFirst())
        do {
            // The three issues of the first annotation have to arrive together in one step, so
            // MoveNext must go on to the next annotation and not to its next issue.
            CIssueIDList ids;
            search.GetIssueIds(ids);
            std::vector<uint32_t> sorted = ids.GetIds();
            // Sorted because the order in which the issues are gathered is not part of what is
            // checked.
            std::sort(sorted.begin(), sorted.end());
            steps.emplace_back(search.m_nObjectId, sorted);
            EXPECT_EQ("Deposition", search.m_strTranscriptName.str());
            EXPECT_EQ("jdoe", search.m_strUserName.str());
        } while (search.MoveNext());
    const std::vector<std::pair<long, std::vector<uint32_t>>> expected = {
        {before, {static_cast<uint32_t>(i1), static_cast<uint32_t>(i2), static_cast<uint32_t>(i3)}},
        {inside, {static_cast<uint32_t>(i2)}}};
    EXPECT_EQ(expected, steps);
    // A report set is for reading, so saving is refused.
    EXPECT_FALSE(search.Update());

    // One row per (annotation, issue); the annotation without issues as one row without one.
    CAnnotationResultItemQuerySet stretch(&m_db, T, CTranscriptPoint(At(2, 1)), CTranscriptPoint(At(3, 10)));
    ASSERT_TRUE(stretch.Open(false));
    std::vector<std::pair<long, uint32_t>> rows;
    if (stretch.MoveFirst())
        do {
            rows.emplace_back(stretch.m_nObjectId, stretch.m_nIssueId);
            if (stretch.m_nObjectId == static_cast<uint32_t>(bare)) {
                EXPECT_TRUE(stretch.GetIssueText().IsEmpty());
            }
        } while (stretch.MoveNext());
    // Sorted by annotation and issue, so the check does not depend on the order of the rows.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<std::pair<long, uint32_t>>{{before, static_cast<uint32_t>(i1)},
                                                       {before, static_cast<uint32_t>(i2)},
                                                       {before, static_cast<uint32_t>(i3)},
                                                       {bare, 0u},
                                                       {inside, static_cast<uint32_t>(i2)}}),
              rows);

    CAnnotationResultItemQuerySet item(&m_db, static_cast<uint32_t>(onPage));
    ASSERT_TRUE(item.Open(false) && item.MoveFirst());
    EXPECT_TRUE(item.m_bIsImage);
    // The text joins the name and the numbering.
    EXPECT_EQ("One - 1.0", item.GetIssueText().str());
    // The missing primary issue shows as 0 in one field and as -1 in the other, so code reading
    // them must test for the right one.
    EXPECT_EQ(0, item.m_nResultPrimaryIssue);
    EXPECT_EQ(-1, item.m_nPrimaryIssue);
    EXPECT_EQ("jdoe", item.m_strUserName.str());
    CAnnotationResultItemQuerySet byOne(&m_db, static_cast<uint32_t>(before));
    ASSERT_TRUE(byOne.Open(false) && byOne.MoveLast()); // by sort order the issue "1.0" is last
    EXPECT_EQ("1.0", byOne.GetIssueText().str()); // name and numbering equal: one of them
    // Lies inside the annotation's rectangle on the first page, so the look-up by page and
    // rectangle finds it.
    RECT inRect{50, 20, 60, 30};
    CAnnotationResultItemQuerySet page(&m_db, static_cast<uint32_t>(doc), 0, inRect);
    EXPECT_EQ(std::vector<unsigned long>{static_cast<unsigned long>(onPage)}, Ids(page));
}

TEST_P(Annotations, IssueNamesRefreshedWithTheirProgress)
{
    const long doc = AddDocument("Exhibit 1");
    const long a1 = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    const long a2 = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    const long a3 = Add({"DocumentId", doc, 0, 0, 0, 0, Page(0)});
    // Beta comes first by sort order and Alpha by name, which tells the two orders apart when the
    // names are read below.
    const long beta = AddIssue("Beta", "001000000");
    const long alpha = AddIssue("Alpha", "002000000");
    Mark(a1, beta);
    Mark(a1, alpha);
    Mark(a3, beta);
    g_steps.clear();
    m_db.SetReportCallback(&Record, 0);

    // An annotation without issues: its status text, no issues, done.
    ASSERT_TRUE(RefreshAnnotationIssueNamesForIds(&m_db, {static_cast<unsigned long>(a2)}));
    const std::string first = "Updating Annotation 0 of 1";
    // Code 3 carries the number of annotations and 4 the number of issues of the current one. Code
    // 5 comes once per annotation, and 2 closes the walk with 1 for success. The text set with
    // code 7 is still there in the steps after it, and its count starts at 0.
    EXPECT_EQ((std::vector<SStep>{{1, 0, "", ""}, {3, 1, "", ""}, {7, 0, first, ""}, {4, 0, first, ""},
                                  {5, 1, first, ""}, {2, 1, first, ""}}),
              g_steps);
    g_steps.clear();
    EXPECT_TRUE(RefreshAnnotationIssueNamesForIssue(&m_db, 999));
    // An issue that no annotation carries succeeds without a single callback, not even the opening
    // one.
    EXPECT_TRUE(g_steps.empty());

    ASSERT_TRUE(RefreshAnnotationIssueNames(&m_db));
    ASSERT_GE(g_steps.size(), 4u);
    EXPECT_EQ((SStep{3, 3, "", ""}), g_steps[1]);
    EXPECT_EQ("Updating Annotation 0 of 3", g_steps[2].first);
    // The first annotation carries both Beta and Alpha, hence the 2.
    EXPECT_EQ((SStep{4, 2, "Updating Annotation 0 of 3", ""}), g_steps[3]);
    EXPECT_EQ("Issue 1 of 2", g_steps[4].second);
    // Code 6 comes once per issue: two for a1, none for a2 and one for a3.
    EXPECT_EQ(3, std::count_if(g_steps.begin(), g_steps.end(), [](const SStep& s) { return s.code == 6; }));
    EXPECT_EQ(3, std::count_if(g_steps.begin(), g_steps.end(), [](const SStep& s) { return s.code == 5; }));
    EXPECT_EQ(2, g_steps.back().code);
    EXPECT_EQ(1, g_steps.back().value);
    EXPECT_EQ(4, Lines("UNIMPLEMENTED CODE section.", CXLOG_ERROR)); // once per annotation read

    // The names by issue name, as the walk collects them.
    CAnnotationIssueNameCacheByIdQuerySet cache(&m_db, static_cast<uint32_t>(a1));
    CIssueNameByAnnotIdListQuerySet names(&m_db, static_cast<uint32_t>(a1));
    ASSERT_TRUE(names.Open(false) && names.MoveFirst());
    // By sort order Beta would be first, so this set goes by name.
    EXPECT_EQ("Alpha", names.GetName().str());

    // Deleting an issue refreshes the annotations that carried it.
    g_steps.clear();
    CBasicIssueByIdQuerySet doomed(&m_db, static_cast<unsigned long>(beta));
    ASSERT_TRUE(doomed.Open(false) && doomed.MoveFirst());
    ASSERT_TRUE(doomed.DeleteCurrentRecord());
    ASSERT_FALSE(g_steps.empty());
    // Two annotations, a1 and a3, carried the deleted issue; a2 is not visited.
    EXPECT_EQ((SStep{3, 2, "", ""}), g_steps[1]);

    // An issue set that cannot open ends the walk.
    Exec("DROP TABLE Issue");
    g_steps.clear();
    EXPECT_FALSE(RefreshAnnotationIssueNames(&m_db));
    // The closing step still comes after a failure, now with 0, so whoever shows the progress can
    // finish either way.
    EXPECT_EQ((SStep{2, 0, "", ""}), g_steps.back());
    // Unhooked so that nothing the database does after this test adds steps to the global list.
    m_db.SetReportCallback(nullptr, 0);
}

// TEST_P bodies run only once their suite is instantiated, so without this line none of the tests
// above would be executed on an engine.
TAVREL_ENGINE_SUITE(Annotations);
