// Titles of case items by their data type, and the reference texts made from them, on every
// engine. The content view is stood in for by a table of its columns.
#include "kestrindb/content/CharacterQuerySets.h"
#include "kestrindb/content/CommonDocDataQuerySet.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/properties/TitleByType.h"
#include "kestrindb/tests/support/CaseFixture.h"

namespace {
namespace KS = KestrinSchema;
using DT = CKestrinDataTypes::DataType;

// Fixture for the title look-ups. AddItem makes content items in the two tables that hold them,
// and the other kinds of record are inserted by the test itself. The look-ups then run on ids from
// both, found and missing.
class TitleByType : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM,        KS::TVRCONTENTVIEW,   KS::STRUCTURE, KS::KEYFACT,   KS::OUTLINE,
                KS::OUTLINEREFERENCE, KS::TRANSCRIPTSUMMARY, KS::CHARACTER, KS::AUTOTAG, KS::CHARACTERALIAS,
                KS::QVGROUP,          KS::TVRGROUPRELATIONSHIP};
    }
    // A content item in the view and in TVRItem; its item id.
    long AddItem(int type, int legacy, const std::string& name, const std::string& navCat = "NULL")
    {
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (" + std::to_string(type) + ", " +
             std::to_string(legacy) + ")");
        const long item = Scalar("SELECT MAX(ItemId) FROM TVRItem");
        // An empty name leaves out the view row, so the item is known to TVRItem alone and its
        // title has to be found through the record its LegacyId points to.
        if (!name.empty())
            Exec("INSERT INTO TVRContentView (ItemId, ItemType, LegacyId, GUID, Name, DatesTimeSet, HasOCR, IsImage, "
                 "NavCatId) VALUES (" + std::to_string(item) + ", " + std::to_string(type) + ", " +
                 std::to_string(legacy) + ", 'g" + std::to_string(item) + "', " + Quoted(name) + ", " + Bool(false) +
                 ", " + Bool(false) + ", " + Bool(false) + ", " + navCat + ")");
        return item;
    }
};
} // namespace

TEST_P(TitleByType, EveryKindOfTheTable)
{
    const long memo = AddItem(12, 10, "Memo");
    AddItem(0, 3, "Depo");
    AddItem(19, 4, "Brief");
    AddItem(20, 5, "Study");
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('Signed contract', " + Bool(false) + ", 1)");
    const long keyFact = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    // The LegacyId is the id of the key fact just added, which is what ties the item to its title.
    const long keyFactItem = AddItem(21, static_cast<int>(keyFact), "");
    Exec("INSERT INTO Structure (Type, TopPos, BottomPos, TranscriptId, Action, Title, MetaData, DisplayPosition) "
         "VALUES (1, 0, 0, 3, 0, 'Entry A', '', 0)");
    const long entry = Scalar("SELECT MAX(StructureId) FROM Structure");
    Exec("INSERT INTO Issue (Color, Name) VALUES (0, 'Fraud')");
    const long issue = Scalar("SELECT MAX(IssueId) FROM Issue");
    Exec("INSERT INTO TranscriptSummary (TranscriptId, Subject, StartLocation, EndLocation, DisplayLocationStart, "
         "DisplayLocationEnd, UserId) VALUES (3, 'Summary S', 1, 2, 1, 2, 1)");
    const long summary = Scalar("SELECT MAX(SummaryId) FROM TranscriptSummary");
    Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID) VALUES (0, 'Plan', 0, 1, 'og')");
    const long outline = Scalar("SELECT MAX(OutlineId) FROM Outline");
    Exec("INSERT INTO OutlineReference (OutlineId, RefDisplaytext) VALUES (" + std::to_string(outline) +
         ", 'Ref text')");
    const long reference = Scalar("SELECT MAX(ReferenceId) FROM OutlineReference");
    CCharacterBasicInfo ann;
    ann.SetFirstName("Ann");
    ann.SetLastName("Able");
    CCharacterQuerySet characters(&m_db);
    // Added through its query set and not by SQL, so that the object receives its id and can
    // supply the expected title with GetTitle.
    ASSERT_TRUE(characters.Insert(ann));
    const long character = static_cast<long>(ann.GetCharacterId());
    Exec("INSERT INTO AutoTag (Phrase, UserId) VALUES ('wire transfer', 1)");
    const long tag = Scalar("SELECT MAX(AutoTagId) FROM AutoTag");
    Exec("INSERT INTO CharacterAlias (CharacterId, Name) VALUES (" + std::to_string(character) + ", 'Annie')");
    const long alias = Scalar("SELECT MAX(AliasId) FROM CharacterAlias");
    Exec("INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, AllOutline, "
         "AllItemNotes) VALUES ('Witnesses', " + Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", " +
         Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", " + Bool(true) + ", " +
         Bool(false) + ", " + Bool(false) + ")");
    const long group = Scalar("SELECT MAX(GroupId) FROM QvGroup");

    // A missing id has three outcomes, depending on the type: false with the title untouched (12,
    // 2, 27, 3), true with a text that stands in for it (21, 30, 32, 16), or true with an empty
    // title (17). A caller cannot take true to mean that the record exists.
    const struct {
        int type;
        long id;
        bool found;
        std::string title;
    } cases[] = {
        {0, 3, true, "Depo"},
        {12, 10, true, "Memo"},
        {12, 99, false, "unchanged"},
        {19, 4, true, "Brief"},
        {20, 5, true, "Study"},
        {20, 10, false, "unchanged"},
        {2, entry, true, "Entry A"},
        {2, 999, false, "unchanged"},
        {17, issue, true, "Fraud"},
        {17, 999, true, ""},
        {21, keyFact, true, "Signed contract"},
        {21, 999, true, "999"},
        {27, summary, true, "Summary S"},
        {27, 999, false, "unchanged"},
        {30, outline, true, "Plan"},
        {30, 999, true, "Outline title is unavailable for Outline with id 999"},
        {32, reference, true, "Ref text"},
        {32, 999, true, "Outline Reference title is unavailable for Outline Reference with id 999"},
        {3, group, true, "Witnesses"},
        {3, 999, false, "unchanged"},
        {16, 999, true, "999"},
        {22, character, true, ann.GetTitle().str()},
        {22, 999, false, "unchanged"},
        {26, tag, true, "wire transfer"},
        {26, 999, false, "unchanged"},
        {34, alias, true, "Annie"},
        {34, 999, false, "unchanged"},
        {35, memo, true, "Memo"},
        {35, keyFactItem, true, "Signed contract"},
        {35, 999, false, "unchanged"},
        {5, 1, false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
        // The marker shows whether a failed look-up left the caller's title alone.
        CString title("unchanged");
        EXPECT_EQ(c.found, CTitleByType::GetTitleByType(&m_db, DT(c.type), static_cast<unsigned long>(c.id), title));
        EXPECT_EQ(c.title, title.str());
    }
    // One line in all: type 5 is refused as a type, while a missing record of a known type does
    // not write this message.
    EXPECT_EQ(1, Lines("Failed to get title for specified content type", CXLOG_ERROR));
    CString title("unchanged");
    EXPECT_FALSE(CTitleByType::GetTitleByType(nullptr, DT(12), 10, title));
    EXPECT_EQ(1, Lines("Kestrin DB is null", CXLOG_ERROR));
}

TEST_P(TitleByType, ItemReferencesWithAndWithoutACategory)
{
    // The fixed categories come first, because "Hot" is placed below the one for documents and
    // needs its id.
    ASSERT_TRUE(QVNavigationCategory::CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    QVNavigationCategory::CNavigationCategoryDetailData hot;
    hot.SetName("Hot");
    hot.SetParentId(QVNavigationCategory::FixedIDs().Id(QVNavigationCategory::FixedIDs::eDocuments));
    ASSERT_TRUE(QVNavigationCategory::CNavigationCategoryManager(&m_db).AddNavigationCategory(hot, 0, 0));
    const long plain = AddItem(12, 10, "Memo");
    // The category number is read from the object after it was added, and stored as the item's
    // NavCatId.
    const long filed = AddItem(12, 11, "Memo", std::to_string(hot.GetFauxKestrinDBType()));

    // The last argument asks for the id in the text. It is the item id and not the legacy id 10,
    // and without a category of its own the item is described by its type again.
    EXPECT_EQ("Document (ID: " + std::to_string(plain) + ") for Document \"Memo\"",
              FormatItemReference(&m_db, DT(12), static_cast<unsigned long>(plain), true).str());
    // With a category its name takes the place of the second "Document", and false leaves the id
    // out.
    EXPECT_EQ("Document for Hot \"Memo\"", FormatItemReference(&m_db, DT(12), static_cast<unsigned long>(filed), false).str());
    // An annotation gives the bare type name, even with the id asked for.
    EXPECT_EQ("Annotation", FormatItemReference(&m_db, DT(16), 999, true).str());

    CString typeText("kept"), title;
    // An unknown item returns the type text passed in, so the caller's own wording serves as the
    // fallback. This call must come before the next, which overwrites typeText with "Document".
    EXPECT_EQ("kept", GetItemReferenceText(&m_db, 999, typeText, &title).str());
    EXPECT_EQ("Document \"Memo\"", GetItemReferenceText(&m_db, static_cast<unsigned long>(plain), typeText, &title).str());
    EXPECT_EQ("Memo", title.str());
    EXPECT_EQ("Document", typeText.str());
}

TAVREL_ENGINE_SUITE(TitleByType);
