// The content query sets on every engine: rows of a join tree read into records, saves that
// write what the record changed or set, a refused column, and the loops' open failures.
#include "kestrindb/tests/support/CaseFixture.h"
#include "kestrindb/tests/support/ProbeDocument.h"

using namespace kestrintest;

namespace {

class ContentSets : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::TVRITEMNOTE}; }
};

} // namespace

TEST_P(ContentSets, JoinedRowsReadIntoRecordsAndLoopsReportTheirOpenFailures)
{
    const long a = AddDocument("Exhibit A", true);
    const long b = AddDocument("Exhibit B");
    const long itemB = Scalar("SELECT ItemId FROM TVRItem WHERE LegacyId = " + std::to_string(b));
    Exec("INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteType) VALUES (900, " + std::to_string(itemB) + ", 4)");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (19, " + std::to_string(a) + ")"); // a pleading's item

    struct SRow {
        uint32_t id, item;
        int32_t note;
        std::string name;
        bool image;
        bool operator==(const SRow&) const = default;
    };
    std::vector<SRow> rows;
    CProbeDocumentSet set(&m_db, kProbeDocArgs, std::make_shared<CProbeDocumentAdapter>());
    ASSERT_TRUE(set.ForEach([&](CProbeDocument* d) {
        rows.push_back({d->m_nId, d->m_nItemId, d->m_nNoteType, d->m_strName.str(), d->m_bIsImage});
        EXPECT_EQ(d->m_nId, set.m_nObjectId);
        EXPECT_FALSE(d->AnyFieldChanged());
    }));
    const uint32_t itemA = static_cast<uint32_t>(Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = " + std::to_string(a)));
    EXPECT_EQ((std::vector<SRow>{{uint32_t(a), itemA, 0, "Exhibit A", true}, {uint32_t(b), uint32_t(itemB), 4, "Exhibit B", false}}),
              rows);

    CProbeDocument first;
    CProbeDocumentSet byName(&m_db, CString("Exhibit B"), 2, std::make_shared<CProbeDocumentAdapter>(), kProbeDocArgs);
    ASSERT_TRUE(byName.LoadFirst(first));
    EXPECT_EQ(uint32_t(b), first.m_nId);
    CProbeDocumentSet none(&m_db, std::vector<unsigned long>{}, 0, std::make_shared<CProbeDocumentAdapter>(), kProbeDocArgs);
    EXPECT_FALSE(none.LoadFirst(first));
    EXPECT_EQ(uint32_t(b), first.m_nId);

    // A refused column fails the row; the columns after it are not stored.
    auto refusing = std::make_shared<CProbeDocumentAdapter>();
    refusing->m_nRefusedTable = KS::DOCUMENT;
    refusing->m_nRefusedField = 3;
    CProbeDocumentSet failing(&m_db, kProbeDocArgs, refusing);
    ASSERT_TRUE(failing.Open(false));
    EXPECT_FALSE(failing.MoveFirst());
    EXPECT_EQ("Exhibit A", refusing->m_pDoc->m_strName.str());
    EXPECT_FALSE(refusing->m_pDoc->m_bIsImage);
    failing.Close();

    m_db.Close();
    CProbeDocumentSet closed(&m_db, kProbeDocArgs, std::make_shared<CProbeDocumentAdapter>());
    EXPECT_FALSE(closed.ForEach([](CProbeDocument*) {}));
    EXPECT_FALSE(closed.LoadFirst(first));
    EXPECT_EQ(1, Lines("CTVRQuerySetT::ForEach - failed to open", CXLOG_ERROR));
    EXPECT_EQ(1, Lines("CTVRQuerySetT::LoadFirst - failed to open query", CXLOG_ERROR));
}

TEST_P(ContentSets, SavesWriteWhatTheRecordChangedOrSet)
{
    auto adapter = std::make_shared<CProbeDocumentAdapter>();
    CProbeDocumentSet set(&m_db, kProbeDocOnlyArgs, adapter);
    ASSERT_TRUE(set.Open(true));
    CProbeDocument d;
    d.SetField(1, d.m_strName, CString("O'Brien letter"));
    d.SetField(3, d.m_dtDate, COleDateTime(2019, 5, 6, 7, 8, 9));
    EXPECT_TRUE(set.SetCurrentItem(d));
    // GUID is neither set nor nullable: it is written (empty) with the bits and the name.
    ASSERT_TRUE(set.AddNew());
    const long id = Scalar("SELECT DocumentId FROM Document");
    EXPECT_EQ(id, static_cast<long>(set.m_nObjectId));
    EXPECT_EQ("O'Brien letter", Text("SELECT Name FROM Document"));
    EXPECT_EQ("<null>", Text("SELECT Type FROM Document"));

    set.Close();
    CProbeDocumentSet byId(&m_db, static_cast<unsigned long>(id), 0, adapter, kProbeDocOnlyArgs);
    ASSERT_TRUE(byId.Open(true) && byId.MoveFirst());
    CProbeDocument& current = *byId.GetCurrentItem();
    EXPECT_EQ("2019-05-06 07:08:09", current.m_dtDate.Format("%Y-%m-%d %H:%M:%S"));
    // Another writer changes the name; an update of the type alone leaves it.
    Exec("UPDATE Document SET Name = 'renamed'");
    current.SetField(2, current.m_strType, CString("Memo"));
    ASSERT_TRUE(byId.Update());
    EXPECT_EQ("renamed", Text("SELECT Name FROM Document"));
    EXPECT_EQ("Memo", Text("SELECT Type FROM Document"));

    // A record without its name is not valid: nothing is written.
    CProbeDocument invalid;
    EXPECT_FALSE(byId.SetCurrentItem(invalid));
    EXPECT_FALSE(byId.AddNew());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM Document"));
}

TAVREL_ENGINE_SUITE(ContentSets);
