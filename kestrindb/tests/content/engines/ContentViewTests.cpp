// The content view's query set and the item look-ups on every engine. The view is stood in for
// by a table of its columns: what is tested here is the reading, not the view's own SQL.
#include "kestrindb/content/CommonDocDataQuerySet.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/tests/support/CaseFixture.h"

namespace {

namespace KS = KestrinSchema;
using DT = CKestrinDataTypes::DataType;

// Fixture for the look-ups from an item to its navigation category and its key, over rows the
// tests insert themselves.
class ContentView : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::TVRCONTENTVIEW}; }
    // navCat goes into the statement unquoted, so a caller can pass a number or NULL; name goes
    // through Quoted.
    void AddViewRow(int item, int type, int legacy, const std::string& name, const std::string& navCat)
    {
        Exec("INSERT INTO TVRContentView (ItemId, ItemType, LegacyId, GUID, Name, DatesTimeSet, HasOCR, IsImage, "
             "NavCatId) VALUES (" + std::to_string(item) + ", " + std::to_string(type) + ", " + std::to_string(legacy) +
             ", 'g" + std::to_string(item) + "', " + Quoted(name) + ", " + Bool(false) + ", " + Bool(false) + ", " +
             Bool(false) + ", " + navCat + ")");
    }
};

} // namespace

TEST_P(ContentView, ItemTypeRestrictsAndNavCatLookups)
{
    // The fixed categories go in first because "Hot" is placed under one of them, the documents
    // category.
    ASSERT_TRUE(QVNavigationCategory::CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    QVNavigationCategory::CNavigationCategoryDetailData hot;
    hot.SetName("Hot");
    hot.SetParentId(QVNavigationCategory::FixedIDs().Id(QVNavigationCategory::FixedIDs::eDocuments));
    ASSERT_TRUE(QVNavigationCategory::CNavigationCategoryManager(&m_db).AddNavigationCategory(hot, 0, 0));
    // Items 1 and 2 share legacy id 10 and differ in type, so a look-up by legacy id has to use
    // the type. Their categories are a real one and NULL; item 3 has -4, for which no name is
    // found later.
    AddViewRow(1, 12, 10, "Memo", std::to_string(hot.GetFauxKestrinDBType()));
    AddViewRow(2, 19, 10, "Brief", "NULL");
    AddViewRow(3, 12, 11, "Other", "-4");
    auto titles = [&](DT type) {
        // Field 2 is compared with legacy id 10, which leaves out "Other" with its 11. Type 12
        // narrows the result to "Memo", while 55 sets no limit on the type and gives both.
        CCommonDocDataQuerySet set(&m_db, type, std::any(10ul), CCommonDocDataQuerySet::TitleArgs(), 2, rkEquals);
        std::string out;
        EXPECT_TRUE(set.ForEach([&](CCommonDocumentData* d) { out += d->GetTitle().str() + ";"; }));
        // The set reports 35 as its own data type, whichever type it was restricted to.
        EXPECT_EQ(35, set.GetDataType());
        return out;
    };
    EXPECT_EQ("Memo;", titles(DT(12)));
    EXPECT_EQ("Memo;Brief;", titles(DT(55)));

    EXPECT_EQ(hot.GetFauxKestrinDBType(), CCommonDocDataQuerySet::GetNavCatFromItemId(&m_db, 1));
    // An unknown item gives 0, like an item without a category; only the log line tells them
    // apart.
    EXPECT_EQ(0u, CCommonDocDataQuerySet::GetNavCatFromItemId(&m_db, 99));
    EXPECT_EQ(1, Lines("nav cat id not available for item: 99"));
    // By legacy id: the type picks the row of the two items with legacy id 10.
    EXPECT_EQ(hot.GetFauxKestrinDBType(), CCommonDocDataQuerySet::GetNavCatFromLegacyId(&m_db, 10, 12));
    EXPECT_EQ(0u, CCommonDocDataQuerySet::GetNavCatFromLegacyId(&m_db, 10, 19)) << "a NULL category reads as 0";
    EXPECT_EQ(0u, CCommonDocDataQuerySet::GetNavCatFromLegacyId(&m_db, 10, 20));
    EXPECT_EQ(1, Lines("nav cat id not available 20 10"));
    // Types 16 and 77 both give 0, but only 77 may be logged as not valid, so the count is checked
    // between the two calls.
    EXPECT_EQ(0u, CCommonDocDataQuerySet::GetNavCatFromLegacyId(&m_db, 10, 16)) << "a known type without categories";
    EXPECT_EQ(0, Lines("The data type is not valid."));
    EXPECT_EQ(0u, CCommonDocDataQuerySet::GetNavCatFromLegacyId(&m_db, 10, 77));
    EXPECT_EQ(1, Lines("The data type is not valid. 77"));
    // A preset value shows that failed look-ups leave the output alone. The successful one comes
    // last because it overwrites the name.
    CString name("unchanged");
    EXPECT_FALSE(GetItemNavCatName(&m_db, 2, name));
    EXPECT_FALSE(GetItemNavCatName(&m_db, 3, name));
    EXPECT_EQ("unchanged", name.str());
    EXPECT_TRUE(GetItemNavCatName(&m_db, 1, name));
    EXPECT_EQ("Hot", name.str());
}

TEST_P(ContentView, ItemKeysByIdAndLegacyId)
{
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, 7)");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (36, NULL)");
    const long doc = Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 12");
    const long note = Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 36");
    SItemKey key;
    ASSERT_TRUE(LookupItemKey(&m_db, static_cast<unsigned long>(doc), key));
    EXPECT_EQ(7u, key.legacyId);
    SItemKey byLegacy;
    ASSERT_TRUE(LookupItemKeyByLegacyId(&m_db, 7, DT(12), byLegacy));
    EXPECT_EQ(static_cast<uint32_t>(doc), byLegacy.itemId);
    SItemKey sub;
    // The item has a NULL legacy id, yet the look-up by item id must still succeed and give its
    // type.
    EXPECT_TRUE(LookupItemKey(&m_db, static_cast<unsigned long>(note), sub));
    EXPECT_EQ(36, sub.itemType);

    SItemKey refused;
    // Legacy id 7 exists, but type 35 is refused and the key shows no item: ids 0 and type 55.
    EXPECT_FALSE(LookupItemKeyByLegacyId(&m_db, 7, DT(35), refused));
    EXPECT_EQ(0u, refused.itemId);
    EXPECT_EQ(55, refused.itemType);
    EXPECT_EQ(0u, refused.legacyId);
    SItemKey none;
    EXPECT_FALSE(LookupItemKey(&m_db, 999, none));
    EXPECT_EQ(55, none.itemType);
}

// Names the fixture whose TEST_P bodies are to run on the engines.
TAVREL_ENGINE_SUITE(ContentView);
