// The case content the word index reads, kind by kind on every engine: the rows each kind
// selects, in ascending content id whatever their names, with their content file names; the
// transcript modes; key facts only with their item.
#include "kestrindb/core/ContentLocation.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/annotations/WordIndexContentSets.h"
#include "kestrindb/tests/support/CaseFixture.h"

namespace {
namespace KS = KestrinSchema;

// Walk turns a whole content set into one string and Row builds the expected pieces in the same
// form, so one comparison checks the rows, their order and their file names together.
class WordIndexContent : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::KEYFACT, KS::ANNOTATION}; }
    // "id:file" of every row of the kind, in the set's order; "closed" when it cannot open.
    std::string Walk(uint32_t kind)
    {
        CWordIndexContentSet set(&m_db, kind);
        // A kind that cannot open gives "closed", which differs from the empty string of a set
        // that opens but has no rows.
        if (!set.Open())
            return "closed";
        std::string out;
        if (set.MoveFirst())
            do
                out += std::to_string(set.GetContentId()) + ":" + set.GetFileName() + " ";
            while (set.MoveNext());
        return out;
    }
    // Adds the key fact alone, without an item; the tests add items where a set should find it.
    long AddKeyFact(const std::string& title)
    {
        Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES (" + Quoted(title) + ", NULL, " +
             Bool(false) + ", 1)");
        return Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    }
    long AddAnnotation(const std::string& comments)
    {
        Exec("INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, RawLocation1, "
             "RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, "
             "IsQuickMark, Type) VALUES (1, 1, " + Quoted(comments) + ", '', " + Bool(false) + ", 0, 0, 0, 0, 0, 0, '', " +
             Bool(false) + ", 0)");
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    // Ends in a blank just as Walk does, so several rows can be joined with a plain +.
    static std::string Row(long id, const std::string& file = "") { return std::to_string(id) + ":" + file + " "; }
};

} // namespace

TEST_P(WordIndexContent, EachKindInContentIdOrder)
{
    // Names fall as the ids rise, so an order by name would show.
    const long t1 = AddTranscript("z"), t2 = AddTranscript("y"), live = AddTranscript("x");
    // The realtime transcript must then be missing from kind 1, which lists t1 and t2 only.
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(live));
    const long d1 = AddDocument("z", true, "d1"), d2 = AddDocument("y", false, "d2"), d3 = AddDocument("x", true, "d3");
    const long d4 = AddDocument("w", true, "d4");
    // This splits the documents three ways: d1 and d4 are images with OCR and go to kind 2, d2 is
    // no image and goes to kind 5, and d3, an image without OCR, is in neither.
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + " WHERE DocumentId IN (" + std::to_string(d1) + ", " +
         std::to_string(d4) + ")");
    const long r1 = AddResearch("z"), r2 = AddResearch("y");
    Exec("UPDATE Research SET IsImage = " + Bool(true) + ", HasOCR = " + Bool(true) + " WHERE ResearchId = " +
         std::to_string(r2));
    const long p1 = AddPleading("z", "", "p1"), p2 = AddPleading("y", "", "p2"), p3 = AddPleading("x", "", "p3");
    Exec("UPDATE Pleading SET IsImage = " + Bool(true) + ", HasOCR = " + Bool(true) + " WHERE PleadingId IN (" +
         std::to_string(p1) + ", " + std::to_string(p3) + ")");

    // The extension follows the kind of content: .ptx for transcripts, .xml for images with OCR
    // and .pex for what is not an image.
    EXPECT_EQ(Row(t1, "tx-z.ptx") + Row(t2, "tx-y.ptx"), Walk(1));
    EXPECT_EQ(Row(d1, "d1.xml") + Row(d4, "d4.xml"), Walk(2));
    EXPECT_EQ(Row(d2, "d2.pex"), Walk(5));
    EXPECT_EQ(Row(r1, "rs-z.pex"), Walk(3));
    EXPECT_EQ(Row(r2, "rs-y.xml"), Walk(7));
    EXPECT_EQ(Row(p1, "p1.xml") + Row(p3, "p3.xml"), Walk(6));
    EXPECT_EQ(Row(p2, "p2.pex"), Walk(4));
    // Neither 9 nor 12 is a kind the set can open.
    EXPECT_EQ("closed", Walk(9));
    EXPECT_EQ("closed", Walk(12));
    (void)d3;
}

TEST_P(WordIndexContent, CommentsAndKeyFactsWithTheirItems)
{
    const long a1 = AddAnnotation("first"), cleared = AddAnnotation(""), a3 = AddAnnotation("third");
    // The annotation with an empty comment is left out. The rows that remain have no file name, so
    // each reads as the id, a colon and a blank.
    EXPECT_EQ(Row(a1) + Row(a3), Walk(8));
    (void)cleared;

    const long k1 = AddKeyFact("b"), bare = AddKeyFact("a"), wrongType = AddKeyFact("c"), k4 = AddKeyFact("d");
    // Inserted out of id order: the walk still goes by key fact id.
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(k4) + ")");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(k1) + ")");
    // An item with the right id but type 20 does not count, so this key fact is left out just like
    // the one with no item.
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (20, " + std::to_string(wrongType) + ")");
    EXPECT_EQ(Row(k1) + Row(k4), Walk(10));
    (void)bare;

    // The typed set: the key facts with their item of type 21 only, each with the item's id.
    const CSortInfo byId(KS::KEYFACT, 0, true);
    CKeyFactQuerySet items(&m_db, &byId);
    std::vector<std::pair<long, long>> read;
    // Collects both ids of each key fact, to show that the item id comes from TVRItem and is not
    // the key fact id again.
    EXPECT_TRUE(items.ForEach([&](CKeyFactData* k) { read.emplace_back(k->GetKeyFactId(), k->GetItemId()); }));
    auto item = [&](long id) {
        return Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 21 AND LegacyId = " + std::to_string(id));
    };
    EXPECT_EQ((std::vector<std::pair<long, long>>{{k1, item(k1)}, {k4, item(k4)}}), read);
    ASSERT_TRUE(items.Open(false));
    ASSERT_TRUE(items.MoveFirst());
    // The title "a" belongs to the key fact without an item, so the first row is k1 with "b".
    EXPECT_EQ("b", std::string(items.GetCurrentItem()->GetTitleText().str()));
}

TEST_P(WordIndexContent, TranscriptModes)
{
    const long plain = AddTranscript("plain"), live = AddTranscript("live");
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(live));
    auto ids = [&](int mode) {
        const CSortInfo byId(KS::TRANSCRIPT, 0, true);
        CTranscriptQuerySet set(&m_db, CTranscriptQuerySet::Args(), mode, &byId);
        std::vector<long> out;
        EXPECT_TRUE(set.ForEach([&](CTranscriptRecord* r) { out.push_back(static_cast<long>(r->GetLegacyId())); }));
        return out;
    };
    // Mode 1 gives the realtime transcripts, 2 the others and 3 both. The modes are no bit mask,
    // though: 7 gives the same as 2, without the realtime one.
    EXPECT_EQ((std::vector<long>{plain}), ids(2));
    EXPECT_EQ((std::vector<long>{plain, live}), ids(3));
    EXPECT_EQ((std::vector<long>{live}), ids(1));
    EXPECT_EQ((std::vector<long>{plain}), ids(7));
}

// Needs no case and no engine, so it is a plain TEST outside the fixture.
TEST(WordIndexContentLocation, ImagePageWord)
{
    CContentLocation location;
    location.SetImagePageIndex(3);
    EXPECT_EQ(3, location.GetImagePageIndex());
    // The index counts from 0 and the page from 1, so index 3 is page 4. The two low bytes are
    // filled with 255.
    EXPECT_EQ(4, location.GetPage());
    EXPECT_EQ(255u, (location.m_nDisplayLocation >> 8) & 0xFF);
    EXPECT_EQ(255u, location.m_nDisplayLocation & 0xFF);
    location.SetImagePageIndex(-1);
    // Index -1 becomes page 0, which leaves just the two filled low bytes: 0xFFFF.
    EXPECT_EQ(0xFFFFu, location.m_nDisplayLocation);
}

TAVREL_ENGINE_SUITE(WordIndexContent);
