// Outline rows and outline references written and read by id on every engine: the new row's
// identity, the NULL rules of a reference and the dates kept as UTC.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "platform/win/tests/support/ScopedTimeZone.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <cstdlib>
#include <map>
#include <set>
#include <ctime>

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;

// Writes rows through the query sets on m_db and checks them by plain SQL, or plants rows by SQL
// and reads them through the query sets, so a mistake made alike in writing and reading cannot
// cancel itself out. m_setup creates the tables before OpenCase opens m_db on the case. Expected
// ids such as 1 and 2 rely on each test starting with empty tables.
class Outlines : public CaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp may skip the test. A skip does not end this function by itself, hence the
        // check before any table is created.
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::OUTLINE, KS::OUTLINEREFERENCE});
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        // Closed before the base class tears down what the case stands on.
        m_db.Close();
        CaseTest::TearDown();
    }
    // Reads the column past COutlineQuerySet, so the date comes back as stored, without the
    // conversion to local time. There is no WHERE clause: it takes the first row, so the table
    // should hold just one.
    std::string StoredDate(const char* column)
    {
        CSimpleQuerySet set(m_setup.get());
        CString error;
        EXPECT_TRUE(set.Open(CString("SELECT ") + column + " FROM Outline", error)) << error.str();
        EXPECT_TRUE(set.MoveFirst());
        COleDateTime date;
        set.GetFieldDate(date, column);
        return date.Format("%Y-%m-%d %H:%M:%S");
    }
    CKestrinDB m_db;
};

} // namespace

TEST_P(Outlines, OutlineIsWrittenWithItsDatesAsUtcAndReadBackById)
{
    // Three hours ahead of UTC, no daylight saving.
    CTimeZone zone("XST-3");
    COutlineQuerySet set(&m_db);
    ASSERT_TRUE(set.Open(true));
    set.m_strLastName = "O'Brien";
    set.m_strFirstName = "Ann";
    set.m_nDeponentType = 3;
    set.m_strTitle = "Direct";
    set.m_nOutlineType = 2;
    set.m_strComment = "first";
    set.m_dtCreated = COleDateTime(2021, 6, 1, 12, 0, 0);
    // Chosen to cross midnight: 01:30 on 2 June less three hours is 22:30 on 1 June, so the day
    // must change along with the hour.
    set.m_dtModified = COleDateTime(2021, 6, 2, 1, 30, 0);
    set.m_nAuthor = 1;
    set.m_strGuid = "8F0C2A44-1B7E-4C55-9D21-3A6B0E7F9C10";
    ASSERT_TRUE(set.AddNew());
    // AddNew puts the id of the new row into the set, and the look-ups below depend on it.
    EXPECT_EQ(Scalar("SELECT OutlineId FROM Outline"), static_cast<long>(set.m_nOutlineId));
    EXPECT_EQ("2021-06-01 09:00:00", StoredDate("Created"));
    EXPECT_EQ("2021-06-01 22:30:00", StoredDate("Modified"));

    COutlineData read;
    ASSERT_TRUE(COutlineQuerySet(&m_db, set.m_nOutlineId).ReadFirst(read));
    EXPECT_EQ(set.m_nOutlineId, read.m_nOutlineId);
    EXPECT_EQ("O'Brien", read.m_strLastName.str());
    EXPECT_EQ("Ann", read.m_strFirstName.str());
    EXPECT_EQ(3, read.m_nDeponentType);
    EXPECT_EQ("Direct", read.m_strTitle.str());
    EXPECT_EQ(2, read.m_nOutlineType);
    EXPECT_EQ("first", read.m_strComment.str());
    EXPECT_EQ("2021-06-01 12:00:00", read.m_dtCreated.Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ("2021-06-02 01:30:00", read.m_dtModified.Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(1u, read.m_nAuthor);
    EXPECT_EQ(set.m_strGuid.str(), read.m_strGuid.str());
    // The table holds one row, so the next id matches nothing and ReadFirst reports false.
    EXPECT_FALSE(COutlineQuerySet(&m_db, set.m_nOutlineId + 1).ReadFirst(read));

    m_db.Close();
    // On a closed database ReadFirst returns false too, so a caller cannot tell this from a
    // missing row by the result alone.
    EXPECT_FALSE(COutlineQuerySet(&m_db, set.m_nOutlineId).ReadFirst(read));
}

TEST_P(Outlines, ReferenceStoresNullForNoContentNoOrderAndNoLink)
{
    // One reference to write and the six columns it must give. The kind picks the single content
    // column that receives contentId; the other three stay NULL.
    struct Case {
        int kind;
        uint32_t contentId;
        // 0 is a real position and is stored as 0; -1 is the value that becomes NULL. For the link
        // it is 0 that becomes NULL.
        int32_t order;
        uint32_t link;
        // TranscriptId, DocumentId, PleadingId, ResearchId, RefOutlineOrder, RefLinkId as stored
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {CKestrinDataTypes::eDocument, 5, 0, 0, {"<null>", "5", "<null>", "<null>", "0", "<null>"}},
        {CKestrinDataTypes::eTranscript, 7, -1, 3, {"7", "<null>", "<null>", "<null>", "<null>", "3"}},
        {CKestrinDataTypes::ePleading, 2, 4, 0, {"<null>", "<null>", "2", "<null>", "4", "<null>"}},
        {CKestrinDataTypes::eResearch, 9, 1, 6, {"<null>", "<null>", "<null>", "9", "1", "6"}},
    };
    for (const Case& c : cases) {
        COutlineReferenceQuerySet set(&m_db);
        ASSERT_TRUE(set.Open(true));
        // Assigns only the data part of the open set: reference id 0, outline 11, and the content
        // by its kind. It replaces every data field, so the text, order and link have to be set
        // after it.
        static_cast<COutlineReferenceData&>(set) = COutlineReferenceData(0, 11, c.kind, c.contentId);
        set.m_strRefDisplaytext = "Smith 4:2";
        set.m_nRefOutlineOrder = c.order;
        set.m_nRefLinkId = c.link;
        ASSERT_TRUE(set.AddNew()) << c.kind;
        const uint32_t id = set.m_nReferenceId;
        // Asserted, not just expected, because the id goes into the SQL and the look-ups that
        // follow.
        ASSERT_NE(0u, id);
        const std::string where = " FROM OutlineReference WHERE ReferenceId = " + std::to_string(id);
        std::vector<std::string> stored;
        // Same order as the stored lists above, since the two vectors are compared position by
        // position.
        for (const char* column :
             {"TranscriptId", "DocumentId", "PleadingId", "ResearchId", "RefOutlineOrder", "RefLinkId"})
            stored.push_back(Text(std::string("SELECT ") + column + where));
        EXPECT_EQ(c.stored, stored) << c.kind;

        // Read back by outline and reference id: NULL is 0, and -1 for the order.
        COutlineReferenceData read;
        ASSERT_TRUE(COutlineReferenceQuerySet(&m_db, 11u, id).ReadFirst(read)) << c.kind;
        EXPECT_EQ(id, read.m_nReferenceId);
        EXPECT_EQ(11u, read.m_nOutlineId);
        EXPECT_EQ(c.order, read.m_nRefOutlineOrder);
        EXPECT_EQ(c.link, read.m_nRefLinkId);
        // The three unused ids read back as 0, so the sum is the content id alone, as 7 + 0 + 0 +
        // 0 for the transcript. Which column holds it was settled by the comparison above.
        EXPECT_EQ(c.contentId, read.m_nTranscriptId + read.m_nDocumentId + read.m_nPleadingId + read.m_nResearchId);
        EXPECT_EQ("Smith 4:2", read.m_strRefDisplaytext.str());
        // Both ids must match: the reference exists, but not in outline 12.
        EXPECT_FALSE(COutlineReferenceQuerySet(&m_db, 12u, id).ReadFirst(read));
    }
    std::vector<unsigned long> ids;
    COutlineReferenceQuerySet all(&m_db, 11u);
    ASSERT_TRUE(all.Open(false));
    CollectObjectIds(all, ids);
    // One row from each pass of the loop, all written under outline 11.
    EXPECT_EQ(4u, ids.size());
}

// Outlines by GUID in either case, the GUID map in upper case, the sorted open, the reference
// look-ups and titles, and the display list's insert.
TEST_P(Outlines, LookupsByGuidLinkContentAndUrl)
{
    // Takes id 1 and the earlier date, 40000; the next insert takes id 2 and 40001. Titles and
    // dates thus run in opposite directions, which lets the sort checks tell them apart. The GUIDs
    // differ in case on purpose.
    Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID, Created) VALUES (0, 'b', 0, 1, "
         "'guid-b', " + m_setup->GetDialect().DateLiteral(40000) + ")");
    Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID, Created) VALUES (0, 'a', 0, 1, "
         "'GUID-A', " + m_setup->GetDialect().DateLiteral(40001) + ")");
    COutlineData read;
    ASSERT_TRUE(COutlineQuerySet(&m_db, CString("guid-a")).ReadFirst(read));
    EXPECT_EQ("a", read.m_strTitle.str());
    std::map<uint32_t, CString> guids;
    ASSERT_TRUE(COutlineQuerySet(&m_db).LoadMap(guids));
    // The map is keyed by outline id, and 'guid-b' comes out in upper case though stored in lower.
    EXPECT_EQ("GUID-B", guids[1].str());
    // Opens the outlines in the given sort and joins their titles, so a whole order is checked as
    // one short string.
    auto order = [&](int kind, bool ascending) {
        COutlineQuerySet set(&m_db);
        std::string titles;
        EXPECT_TRUE(set.OpenSortedOutlines({kind, ascending}));
        for (bool row = set.MoveFirst(); row; row = set.MoveNext())
            titles += set.m_strTitle.str();
        return titles;
    };
    EXPECT_EQ("ab", order(0, true));
    // Kind 2 ascending puts b (40000) before a (40001), the reverse of the title order that kind 0
    // gives.
    EXPECT_EQ("ba", order(2, true));
    EXPECT_EQ("ab", order(2, false));

    // Both references carry content id 5, one as a pleading and one as a transcript, so a look-up
    // that ignored the kind would find the wrong row or too many.
    Exec("INSERT INTO OutlineReference (OutlineId, PleadingId, RefDisplaytext, RefURL, RefOutlineOrder, RefLinkId) "
         "VALUES (1, 5, 'Complaint p. 2', 'PL/5', 0, 33)");
    Exec("INSERT INTO OutlineReference (OutlineId, TranscriptId, RefDisplaytext, RefURL, RefOutlineOrder, RefLinkId) "
         "VALUES (1, 5, 'Depo 3:4', 'TX/5', 1, 34)");
    auto count = [](COutlineReferenceQuerySet& set) {
        int n = 0;
        EXPECT_TRUE(set.Open(false));
        for (bool row = set.MoveFirst(); row; row = set.MoveNext())
            ++n;
        return n;
    };
    // The argument types choose the constructor: an int first is the kind, followed by outline and
    // optional content, while an unsigned first is the outline. Without the u suffix a call could
    // mean something else.
    COutlineReferenceQuerySet pleadings(&m_db, 19, 1u, std::nullopt), transcript(&m_db, 1u, 0, 5u),
        document(&m_db, 1u, 12, 5u), any(&m_db, 1u);
    EXPECT_EQ(1, count(pleadings));
    EXPECT_EQ(1, count(transcript));
    // Content 5 exists as a pleading and a transcript but not as a document.
    EXPECT_EQ(0, count(document));
    EXPECT_EQ(2, count(any));
    EXPECT_EQ((std::vector<int>{0, 12, 20, 19}), GetOutlineReferenceContentKinds());

    COutlineReferenceData ref;
    ASSERT_TRUE(COutlineReferenceFromLinkIdQuerySet(&m_db, 1, 33).ReadFirst(ref));
    EXPECT_EQ(19, ref.GetContentDataType());
    EXPECT_EQ(4, ref.GetContentColumn());
    EXPECT_EQ(5u, ref.GetContentId());
    // No content is -1, not 0, because 0 is the transcript's kind. For the column, 0 does mean
    // none.
    EXPECT_EQ(-1, COutlineReferenceData().GetContentDataType());
    EXPECT_EQ(0, COutlineReferenceData().GetContentColumn());
    EXPECT_EQ(5u, ref.m_nPleadingId);
    EXPECT_FALSE(COutlineReferenceFromLinkIdQuerySet(&m_db, 2, 33).ReadFirst(ref));
    // The reference id given is 0, yet the row is found: outline, kind and content make the match.
    // With kind 12 in place of 19 nothing fits.
    EXPECT_TRUE(COutlineReferenceFromReferenceQuerySet(&m_db, COutlineReferenceData(0, 1, 19, 5)).ReadFirst(ref));
    EXPECT_FALSE(COutlineReferenceFromReferenceQuerySet(&m_db, COutlineReferenceData(0, 1, 12, 5)).ReadFirst(ref));
    EXPECT_TRUE(COutlineReferenceFromURLQuerySet(&m_db, 1, "PL/5").ReadFirst(ref));
    CString title;
    EXPECT_TRUE(GetOutlineReferenceTitle(&m_db, ref.m_nReferenceId, title));
    EXPECT_EQ("Complaint p. 2", title.str());
    // On failure the title is overwritten with a message naming the id, so callers must look at
    // the result before using the text as a title.
    EXPECT_FALSE(GetOutlineReferenceTitle(&m_db, 12, title));
    EXPECT_EQ("Outline Reference title is unavailable for Outline Reference with id 12", title.str());

    EXPECT_TRUE(GetOutlineTitle(&m_db, 2, title));
    EXPECT_EQ("a", title.str());
    EXPECT_FALSE(GetOutlineTitle(&m_db, 12, title));
    EXPECT_EQ("Outline title is unavailable for Outline with id 12", title.str());
    auto display = [&](int kind, bool ascending) {
        COutlineDisplayQuerySet set(&m_db);
        std::string out;
        EXPECT_TRUE(set.Open(kstDefines::CKestrinSorts{kind, ascending}, 0));
        for (bool row = set.MoveFirst(); row && !set.IsEOF(); row = set.MoveNext()) {
            COutlineDisplayInfo info;
            set.ReadOutlineDisplayInfo(info);
            // The GUIDs appear here in the case they were stored in, unlike in the map above.
            out += info.m_strTitle.str() + info.m_strGuid.str() + ";";
        }
        return out;
    };
    EXPECT_EQ("aGUID-A;bguid-b;", display(1, true));
    EXPECT_EQ("bguid-b;aGUID-A;", display(1, false));

    COutlineDisplayInfoVector list;
    // The order is set while the list is empty; each insert then finds its place in it.
    list.Sort(0, false);
    const COutlineDisplayInfo a(1, "a", 0, 0, "g1"), b(2, "B", 0, 0, "g2");
    int index = -1;
    EXPECT_TRUE(list.AddOutlineDisplayData(&a, true, &index));
    EXPECT_TRUE(list.AddOutlineDisplayData(&b, true, &index));
    // B goes before a in this descending order, so case is ignored: by character codes 'a' (97) is
    // above 'B' (66) and B would land at 1.
    EXPECT_EQ(0, index);
    EXPECT_FALSE(list.AddOutlineDisplayData(nullptr, true, &index));
}

// The file's links 7, 9, 4 against stored orders 0, 2, 1: 9 is out of order (4 comes later
// with a smaller order). Extras are reported, and removed with the rows without a link only
// when asked; out-of-order rows likewise.
TEST_P(Outlines, LinkOrderMismatchesAreFoundAndCleanedUpInOneTransaction)
{
    // Link and order are passed as text so that NULL can be written as well as a number. The
    // VALUES list takes the order first and then the link, the reverse of the parameters.
    auto reference = [&](uint32_t outline, const std::string& link, const std::string& order) {
        Exec("INSERT INTO OutlineReference (OutlineId, DocumentId, RefDisplaytext, RefURL, RefOutlineOrder, RefLinkId) "
             "VALUES (" + std::to_string(outline) + ", 1, 'r', 'u', " + order + ", " + link + ")");
    };
    reference(1, "7", "0");
    reference(1, "9", "2");
    reference(1, "4", "1");
    reference(1, "5", "3");     // not in the file: extra
    reference(1, "NULL", "4");  // no link
    reference(1, "6", "NULL");  // in the file without an order
    reference(2, "8", "0");     // another outline's
    // Counts the whole table, the row of outline 2 included, so a delete that strayed into another
    // outline would show.
    auto rows = [&] { return Scalar("SELECT COUNT(*) FROM OutlineReference"); };
    COutlineReferenceMismatches check(&m_db);
    std::set<uint32_t> missing, extra, ooo;
    ASSERT_TRUE(check.FindMismatches(1, {7, 9, 4, 3, 6}, missing, extra, ooo, false, false));
    // Link 3 is in the file's list but has no row.
    EXPECT_EQ((std::set<uint32_t>{3}), missing);
    EXPECT_EQ((std::set<uint32_t>{5}), extra);
    // 6 is reported along with 9 because its row has no order to compare.
    EXPECT_EQ((std::set<uint32_t>{9, 6}), ooo);
    EXPECT_EQ(7, rows());

    missing.clear(), extra.clear(), ooo.clear();
    ASSERT_TRUE(check.FindMismatches(1, {7, 9, 4, 3, 6}, missing, extra, ooo, true, false));
    // 7 rows less link 5 and the row without a link.
    EXPECT_EQ(5, rows());
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM OutlineReference WHERE RefLinkId IS NULL OR RefLinkId = 5"));
    ASSERT_TRUE(check.FindMismatches(1, {7, 9, 4, 3, 6}, missing, extra, ooo, false, true));
    // 5 rows less links 9 and 6 leaves 7 and 4 of outline 1 and 8 of outline 2.
    EXPECT_EQ(3, rows());
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM OutlineReference WHERE RefLinkId IN (9, 6)"));

    // An empty list makes every linked row extra.
    missing.clear(), extra.clear(), ooo.clear();
    ASSERT_TRUE(check.FindMismatches(1, {}, missing, extra, ooo, false, false));
    EXPECT_EQ((std::set<uint32_t>{4, 7}), extra);
    EXPECT_TRUE(missing.empty() && ooo.empty());

    // A delete that fails (in the second piece of ids) takes the first piece back with it.
    std::string values;
    // Outline 3 gets orders 0 to 504 and links 1000 to 1504 in one statement. The refused link
    // 1502 is the 503rd row, so many ids come before it.
    for (int i = 0; i < 505; ++i)
        values += (i ? ", (3, 1, 'r', 'u', " : "(3, 1, 'r', 'u', ") + std::to_string(i) + ", " +
                  std::to_string(1000 + i) + ")";
    Exec("INSERT INTO OutlineReference (OutlineId, DocumentId, RefDisplaytext, RefURL, RefOutlineOrder, RefLinkId) "
         "VALUES " + values);
    // Each engine needs its own way to refuse one row. The PostgreSQL function must return OLD for
    // the others, since a NULL from a BEFORE trigger would skip their deletion without an error.
    if (IsPg())
        Exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF OLD.RefLinkId = 1502 THEN RAISE EXCEPTION "
             "'refused'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE DELETE ON "
             "OutlineReference FOR EACH ROW EXECUTE FUNCTION refuse()");
    else
        Exec("CREATE TRIGGER refuse BEFORE DELETE ON OutlineReference WHEN OLD.RefLinkId = 1502 BEGIN "
             "SELECT RAISE(ABORT, 'refused'); END");
    const long before = rows();
    // With an empty list all 505 rows are extra and due for removal; the refusal makes the call
    // return false, and the count must be what it was.
    EXPECT_FALSE(check.FindMismatches(3, {}, missing, extra, ooo, true, false));
    EXPECT_EQ(before, rows());
}

TAVREL_ENGINE_SUITE(Outlines);
