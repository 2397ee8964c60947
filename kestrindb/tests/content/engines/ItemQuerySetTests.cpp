// The item table on every engine: look-ups by item id and by content item, item keys that are
// valid or not, writing an item and the loop over every item.
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"


namespace {

namespace KS = KestrinSchema;

// Exercises the query set over the item table, whose constructor arguments decide which rows it
// sees: one item id, a legacy id with its type, or a bool that keeps or drops rows without a
// legacy id. A set has to be opened before MoveFirst fills its fields or AddNew writes a key,
// while ForEach opens the set itself. The first test plants an invalid row to show how moves and
// loops react to it; the second uses valid rows only and also reads a document's image flags.
class Items : public kestrintest::OpenedCaseTest {
};

} // namespace

TEST_P(Items, KeysLookUpsWritesAndTheLoop)
{
    const long doc = AddDocument("Exhibit 1");
    const long docItem = Scalar("SELECT ItemId FROM TVRItem");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, NULL)");
    // The row just inserted has the highest item id, which is how the tests find ids they did not
    // get from a helper.
    const long orphan = Scalar("SELECT MAX(ItemId) FROM TVRItem");

    CItemQuerySet byLegacy(&m_db, static_cast<unsigned long>(doc), CKestrinDataTypes::eDocument);
    ASSERT_TRUE(byLegacy.Open(false) && byLegacy.MoveFirst());
    EXPECT_EQ(static_cast<uint32_t>(docItem), byLegacy.m_nItemId);
    EXPECT_EQ(12, byLegacy.m_nItemType);
    SItemKey key;
    EXPECT_TRUE(byLegacy.GetItemKey(key));
    EXPECT_EQ(static_cast<uint32_t>(doc), key.legacyId);

    // A document's item without its legacy id is no key: the move fails.
    CItemQuerySet byId(&m_db, static_cast<unsigned long>(orphan));
    ASSERT_TRUE(byId.Open(false));
    EXPECT_FALSE(byId.MoveFirst());

    try {
        // The constructor itself must throw, so the line after it is reached only when the bad
        // type was accepted.
        CItemQuerySet wrong(&m_db, 5ul, static_cast<CKestrinDataTypes::DataType>(35));
        ADD_FAILURE() << "type 35 accepted";
    } catch (const CCXException& e) {
        EXPECT_EQ(1, e.Kind());
        EXPECT_EQ("Invalid TVR Type at ctor time", e.Text());
    }

    // A doc-level note's item is known by its item id; it is written without a legacy id.
    CItemQuerySet writer(&m_db, static_cast<unsigned long>(-1));
    ASSERT_TRUE(writer.Open(true));
    EXPECT_TRUE(writer.SetItemKey({4, 36, 0}));
    ASSERT_TRUE(writer.AddNew());
    const long note = Scalar("SELECT MAX(ItemId) FROM TVRItem");
    // AddNew brings the generated id back into the set; the 4 given in the key is not what
    // identifies the new row.
    EXPECT_EQ(static_cast<uint32_t>(note), writer.m_nItemId);
    EXPECT_EQ("<null>", Text("SELECT LegacyId FROM TVRItem WHERE ItemId = " + std::to_string(note)));
    EXPECT_FALSE(writer.SetItemKey({0, 12, 0}));
    // After a refused key, AddNew fails as well, so nothing is written for it.
    EXPECT_FALSE(writer.AddNew());
    writer.Close();

    std::vector<std::pair<uint32_t, int>> seen;
    CItemQuerySet all(&m_db, static_cast<unsigned long>(-1));
    // True does not mean that every row was visited. The table holds the document's item, the
    // invalid row and the note, yet only the first reaches the lambda. False is kept for a set
    // that cannot open, as on the closed database below.
    EXPECT_TRUE(all.ForEach([&](uint32_t id, int type, uint32_t) { seen.emplace_back(id, type); }));
    // The loop stops at the invalid row, as every move does.
    EXPECT_EQ((std::vector<std::pair<uint32_t, int>>{{static_cast<uint32_t>(docItem), 12}}), seen);

    m_db.Close();
    CItemQuerySet closed(&m_db, static_cast<unsigned long>(-1));
    EXPECT_FALSE(closed.ForEach([](uint32_t, int, uint32_t) {}));
    EXPECT_EQ(1, Lines("CItemQuerySet::ForEach - failed to open", CXLOG_ERROR));
}

TEST_P(Items, ItemsWithALegacyIdAndTheImageFlagsOfADocument)
{
    const long doc = AddDocument("Scan", true, "4D2A8C1E-0000-4000-8000-00000000000A");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (36, NULL)");
    const long note = Scalar("SELECT MAX(ItemId) FROM TVRItem");

    std::vector<int> withLegacy, every;
    // A bool selects a different restriction from the unsigned long used elsewhere: true leaves
    // out rows whose legacy id is NULL.
    CItemQuerySet legacyOnly(&m_db, true);
    EXPECT_TRUE(legacyOnly.ForEach([&](uint32_t, int type, uint32_t) { withLegacy.push_back(type); }));
    EXPECT_EQ(std::vector<int>{12}, withLegacy);
    CItemQuerySet all(&m_db, false);
    EXPECT_TRUE(all.ForEach([&](uint32_t id, int type, uint32_t) {
        every.push_back(type);
        if (type == 36) {
            EXPECT_EQ(static_cast<uint32_t>(note), id);
        }
    }));
    // The note has no legacy id either, but for type 36 that is valid, so the loop carries on past
    // it.
    EXPECT_EQ((std::vector<int>{12, 36}), every);

    CDocumentIsImageQuerySet image(&m_db, static_cast<unsigned long>(doc));
    ASSERT_TRUE(image.Open(false) && image.MoveFirst());
    EXPECT_EQ(1, image.m_bIsImage);
    EXPECT_EQ(0, image.m_bHasOCR);
    EXPECT_EQ("4D2A8C1E-0000-4000-8000-00000000000A", image.m_strGUID.str());
    // This set only reads; writing its fields back is refused.
    EXPECT_FALSE(image.SetDataToRecordset());
    image.Close();
    CDocumentIsImageQuerySet missing(&m_db, static_cast<unsigned long>(doc + 1));
    // No document has the next id. Opening still succeeds, and it is the move that reports the
    // missing row.
    ASSERT_TRUE(missing.Open(false));
    EXPECT_FALSE(missing.MoveFirst());
}

TAVREL_ENGINE_SUITE(Items);
