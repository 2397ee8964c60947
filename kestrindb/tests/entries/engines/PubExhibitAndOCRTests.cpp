// Published exhibits and the OCR status sets on every engine: GUID look-ups by their first 36
// characters, lower-cased GUIDs and NULL dates, the image items listed with their OCR flag,
// and the issues of research items.
#include "kestrindb/entries/OCRStatusQuerySets.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

namespace {

namespace KS = KestrinSchema;

class PubExhibits : public kestrintest::OpenedCaseTest {
protected:
    // The second test reads TVRItem and writes TVRItemIssue with its own SQL, so the fixture is
    // told of both tables.
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::TVRITEMISSUE}; }

    // Opens the set, turns each record into a string with the given callable and closes the set
    // again. It uses EXPECT_TRUE because the ASSERT macros cannot return from a function that has
    // a result; an empty set makes MoveFirst false and gives an empty vector.
    template <class Set, class Fn>
    std::vector<std::string> Rows(Set& set, Fn row)
    {
        std::vector<std::string> rows;
        EXPECT_TRUE(set.Open(false));
        if (set.MoveFirst())
            do
                rows.push_back(row(set));
            while (set.MoveNext());
        set.Close();
        return rows;
    }
};

// In lower case and exactly 36 characters long, so it is both the stored form and the whole of
// what a look-up compares.
constexpr const char* kGuid = "6b1f0c3e-2d4a-4e8b-9c1d-0a2b3c4d5e6f";

} // namespace

TEST_P(PubExhibits, StoredExhibitsAreFoundByIdAndGuidWithLowerCaseGuidsAndNullDates)
{
    // A new object starts as a single image, while ResetCurrentRecord below sets both fields to 0,
    // so code that inserts after a reset has to fill them itself.
    CPubExhibitSuper fresh;
    EXPECT_EQ(1, fresh.m_nNumImages);
    EXPECT_EQ(1, fresh.m_bIsImage);

    CPubExhibitQuerySet writer(&m_db);
    ASSERT_TRUE(writer.OpenForInsert());
    writer.ResetCurrentRecord();
    EXPECT_EQ(0, writer.m_nNumImages);
    EXPECT_EQ(0, writer.m_bIsImage);
    writer.m_strName = "Exhibit 12";
    // Upper case on purpose: AddNew lower-cases the field in the writer as well as the value it
    // stores.
    writer.m_strGUID = CString("6B1F0C3E-2D4A-4E8B-9C1D-0A2B3C4D5E6F");
    writer.m_strBeginBates = "ABC001";
    writer.m_strEndBates = "abc001";
    writer.m_nNumImages = 3;
    writer.m_bIsImage = 1;
    ASSERT_TRUE(writer.AddNew());
    EXPECT_EQ(kGuid, writer.m_strGUID.str());
    // No reset comes between the two inserts, so the begin number ABC001 carries over into Exhibit
    // 13; its range below, ABC001 - ABC009, depends on this.
    writer.m_strName = "Exhibit 13";
    writer.m_strGUID = "guid-13";
    writer.m_bDateValid = 1;
    // The year takes the high 16 bits, the month the next 8 and the day the low 8: 2019, 5 and 6
    // give 0x07E30506.
    writer.m_nDate = 2019 * 65536 + 5 * 256 + 6;
    writer.m_strEndBates = "ABC009";
    ASSERT_TRUE(writer.AddNew());
    writer.Close();
    const long twelve = Scalar("SELECT DocumentId FROM Document WHERE Name = 'Exhibit 12'");
    EXPECT_EQ(kGuid, Text("SELECT GUID FROM Document WHERE DocumentId = " + std::to_string(twelve)));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Document WHERE Date IS NULL"));

    CBasicPubExhibitByIdQuerySet byId(&m_db, static_cast<unsigned long>(twelve));
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    EXPECT_EQ(0, byId.m_bDateValid);
    EXPECT_EQ(0, byId.m_nDate);
    EXPECT_EQ(3, byId.m_nNumImages);
    SPubExhibitDescription description;
    byId.GetDescription(description);
    // ABC001 and abc001 differ in case alone, so the range collapses to its first number.
    EXPECT_EQ("ABC001", description.batesRange.str());
    EXPECT_EQ("Exhibit 12", description.displayName.str());
    byId.Close();

    // For the second entry the cut after 36 characters leaves the plain GUID; for the third it
    // leaves the brace and 35 characters of the GUID, which match nothing. A key shorter than 36
    // is compared as it is.
    const struct {
        std::string guid;
        std::vector<std::string> names;
    } lookups[] = {
        {kGuid, {"Exhibit 12"}},
        {std::string(kGuid) + "-and-more", {"Exhibit 12"}},
        {"{" + std::string(kGuid) + "}", {}}, // the brace is compared, the last character is not
        {"guid-13", {"Exhibit 13"}},
    };
    for (const auto& l : lookups) {
        CPubExhibitLookupByGUIDQuerySet byGuid(&m_db, CString(l.guid.c_str()));
        EXPECT_EQ(l.names, Rows(byGuid, [](CPubExhibitQuerySet& s) { return s.m_strName.str(); })) << l.guid;
    }
    CPubExhibitLookupByGUIDQuerySet dated(&m_db, CString("guid-13"));
    ASSERT_TRUE(dated.Open(false) && dated.MoveFirst());
    EXPECT_EQ(1, dated.m_bDateValid);
    EXPECT_EQ(2019 * 65536 + 5 * 256 + 6, dated.m_nDate);
    dated.GetDescription(description);
    EXPECT_EQ("ABC001 - ABC009", description.batesRange.str());
}

TEST_P(PubExhibits, ImageItemsAreListedWithTheirOcrFlagAndResearchWithItsIssues)
{
    AddDocument("b scan", true);
    AddDocument("a text", false);
    AddDocument("A scan", true);
    // The text document gets the OCR flag too, so its absence from the list can come only from not
    // being an image.
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + " WHERE Name = 'A scan' OR Name = 'a text'");
    const long r1 = AddResearch("Zeta"), r2 = AddResearch("Alpha");
    Exec("UPDATE Research SET IsImage = " + Bool(true));
    Exec("UPDATE Research SET HasOCR = " + Bool(true) + " WHERE Title = 'Zeta'");
    const long p1 = AddPleading("Motion");
    AddPleading("Brief");
    Exec("UPDATE Pleading SET IsImage = " + Bool(true));
    Exec("UPDATE Pleading SET HasOCR = " + Bool(true) + " WHERE Name = 'Motion'");

    auto row = [](COCRStatusQuerySet& s) { return s.m_strName.GetText().str() + (s.m_bHasOCR ? "+" : "-"); };
    CImageDocumentOCRStatusQuerySet docs(&m_db);
    // The text document never, whatever its flag.
    EXPECT_EQ((std::vector<std::string>{"A scan+", "b scan-"}), Rows(docs, row));
    CImageResearchOCRStatusQuerySet research(&m_db);
    EXPECT_EQ((std::vector<std::string>{"Alpha-", "Zeta+"}), Rows(research, row));
    CImagePleadingOCRStatusQuerySet pleadings(&m_db), motion(&m_db, static_cast<unsigned long>(p1));
    EXPECT_EQ((std::vector<std::string>{"Brief-", "Motion+"}), Rows(pleadings, row));
    EXPECT_EQ((std::vector<std::string>{"Motion+"}), Rows(motion, row));
    EXPECT_FALSE(motion.SetDataToRecordset());

    CImageOCROnlyPleadingQuerySet ocrPleadings(&m_db);
    EXPECT_EQ((std::vector<std::string>{"Motion"}),
              Rows(ocrPleadings, [](CImageOCROnlyPleadingQuerySet& s) { return s.m_strName.str(); }));
    CResearchGuidOCRImgOnlyQuerySet ocrResearch(&m_db);
    std::vector<std::string> titles;
    EXPECT_TRUE(ocrResearch.ForEach([&](CResearchData* r) { titles.push_back(r->GetTitle().str()); }));
    EXPECT_EQ(std::vector<std::string>{"Zeta"}, titles);

    // The rows added to TVRItemIssue name issues 1 and 2, so Damages has to be inserted first into
    // an empty Issue table.
    Exec("INSERT INTO Issue (Color, Name) VALUES (1, 'Damages')");
    Exec("INSERT INTO Issue (Color, Name) VALUES (2, 'Liability')");
    // TVRItemIssue is keyed by ItemId, so the research id is first translated through the TVRItem
    // row that carries it as LegacyId.
    auto item = [&](long research) {
        return std::to_string(Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 20 AND LegacyId = " + std::to_string(research)));
    };
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (" + item(r2) + ", 1)");
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (" + item(r1) + ", 2)");
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (" + item(r1) + ", 1)");
    auto issue = [](CResearchCategory& c) { return std::to_string(c.m_nResearchId) + " " + c.m_strIssueName.str(); };
    // An id of 0 means no restriction, and an id that matches nothing gives an empty set, not a
    // failed open.
    CResearchCategory all(&m_db, 0), ofAlpha(&m_db, static_cast<unsigned long>(r2)), none(&m_db, 999);
    auto every = Rows(all, issue);
    // Rows come grouped by research item, r1 first although r2 got its issue earlier. The order of
    // the two issues of r1 is left open, hence the comparison of just the text before the space.
    ASSERT_EQ(3u, every.size());
    EXPECT_EQ(std::to_string(r1), every[0].substr(0, every[0].find(' ')));
    EXPECT_EQ(std::to_string(r1), every[1].substr(0, every[1].find(' ')));
    EXPECT_EQ(std::to_string(r2) + " Damages", every[2]);
    EXPECT_EQ(std::vector<std::string>{std::to_string(r2) + " Damages"}, Rows(ofAlpha, issue));
    EXPECT_TRUE(Rows(none, issue).empty());

    EXPECT_EQ("Marked", GetExhibitStatusText(1).str());
    EXPECT_EQ("Other", GetExhibitStatusText(6).str());
    EXPECT_EQ("", GetExhibitStatusText(0).str());
    EXPECT_EQ("", GetExhibitStatusText(7).str());
}

TAVREL_ENGINE_SUITE(PubExhibits);
