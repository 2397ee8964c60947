// The document query set on every engine reads every document with its item.
#include "kestrindb/DocumentAdapter.h"
#include "kestrindb/tests/engines/CaseFixture.h"

using kestrintest::CaseTest;

namespace {
namespace KS = KestrinSchema;
class Documents : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::TVRITEM});
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        m_db.Close();
        CaseTest::TearDown();
    }
    CKestrinDB m_db;
};
} // namespace

TEST_P(Documents, EveryDocumentIsReadWithItsItem)
{
    const long a = AddDocument("Exhibit 10", true, "guid-a");
    const long b = AddDocument("Exhibit 9", false, "guid-b");
    Exec("UPDATE Document SET Custodian = 'Smith', NavCatID = 4, Date = NULL WHERE DocumentId = " + std::to_string(a));
    struct SRow {
        uint32_t legacy, item;
        std::string title, guid, custodian;
        bool image;
        uint32_t navCat;
        bool operator==(const SRow&) const = default;
    };
    std::vector<SRow> rows;
    std::vector<CDocumentData> records;
    CDocumentQuerySet set(&m_db);
    ASSERT_TRUE(set.ForEach([&](CDocumentData* d) {
        rows.push_back({d->GetLegacyId(), d->GetItemId(), d->GetTitle().str(), d->GetGuid().str(),
                        d->GetCustodian().str(), d->IsImage(), d->GetNavCatId()});
        EXPECT_EQ(12, d->GetItemType());
        EXPECT_EQ(COleDateTime::null, d->GetDate().GetStatus());
        EXPECT_EQ(d->GetLegacyId(), set.m_nObjectId);
        records.push_back(*d);
    }));
    auto item = [this](long doc) {
        return static_cast<uint32_t>(Scalar("SELECT ItemId FROM TVRItem WHERE LegacyId = " + std::to_string(doc)));
    };
    EXPECT_EQ((std::vector<SRow>{{uint32_t(a), item(a), "Exhibit 10", "guid-a", "Smith", true, 4},
                                 {uint32_t(b), item(b), "Exhibit 9", "guid-b", "", false, 0}}),
              rows);
    ASSERT_EQ(2u, records.size());
    EXPECT_GT(records[0].CompareTitle(&records[1]), 0);
}

TAVREL_ENGINE_SUITE(Documents);
