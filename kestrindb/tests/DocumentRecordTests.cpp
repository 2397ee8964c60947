// Document records: the setter rule, validity, and the columns their adapter moves.
#include "kestrindb/DocumentAdapter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
namespace KS = KestrinSchema;
// The folder is declared before home because members are built in that order and home takes its
// path from the folder; swapped, home would read a folder not yet built.
struct DocumentRecord : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};
} // namespace

TEST_F(DocumentRecord, SettersMarkOnlyChangesAndValidityFollowsTheLegacyId)
{
    CDocumentData d;
    // A record whose id was not set counts as valid; setting 0 makes it invalid, and 7 makes it
    // valid again.
    EXPECT_TRUE(d.IsValid()); // never set
    d.SetLegacyId(0);
    EXPECT_FALSE(d.IsValid());
    d.SetLegacyId(7);
    EXPECT_TRUE(d.IsValid());

    d.SetTitle("Exhibit 1");
    d.SetTitle("Exhibit 1");
    // Repeating the same title leaves the mark of the first call standing; after ClearChanged the
    // same call leaves no mark at all.
    EXPECT_TRUE(d.IsFieldChanged(CCommonDocumentData::eTitle));
    d.ClearChanged();
    d.SetTitle("Exhibit 1");
    EXPECT_FALSE(d.AnyFieldChanged());

    // Dates: null, then within and beyond half a second.
    d.SetDateStatus(COleDateTime::null);
    EXPECT_TRUE(d.IsFieldChanged(CCommonDocumentData::eDate));
    d.ClearChanged();
    d.SetDateStatus(COleDateTime::null);
    EXPECT_FALSE(d.AnyFieldChanged());
    const COleDateTime noon(2020, 1, 2, 12, 0, 0);
    d.SetDate(noon);
    d.ClearChanged();
    d.SetDate(COleDateTime(noon.GetDate() + 0.4 / 86400));
    EXPECT_FALSE(d.AnyFieldChanged());
    // COleDateTime counts in days, so 0.6 / 86400 is 0.6 seconds past noon. The mark appears
    // because the call with 0.4 seconds was taken as equal and left noon stored; measured from 0.4
    // seconds past noon the gap would be just 0.2 seconds.
    d.SetDate(COleDateTime(noon.GetDate() + 0.6 / 86400));
    EXPECT_TRUE(d.IsFieldChanged(CCommonDocumentData::eDate));

    d.SetCustodian("Smith");
    EXPECT_TRUE(d.IsFieldSet(CDocumentData::eCustodian));
    d.SetFieldChanged(CDocumentData::eCustodian, false);
    EXPECT_FALSE(d.IsFieldChanged(CDocumentData::eCustodian));
    d.Clear();
    EXPECT_FALSE(d.IsFieldSet(CDocumentData::eCustodian));
    EXPECT_EQ(CKestrinDataTypes::eNoDataType, d.GetItemType());
    // A cleared date is invalid, which is a different state from the null date set above.
    EXPECT_EQ(COleDateTime::invalid, d.GetDate().GetStatus());

    CDocumentData nine, ten;
    nine.SetTitle("Exhibit 9");
    ten.SetTitle("Exhibit 10");
    // Digits compare by their number, 9 before 10; compared as plain characters, the "1" would put
    // Exhibit 10 first.
    EXPECT_LT(nine.CompareTitle(&ten), 0);
    EXPECT_EQ(1, nine.CompareTitle(nullptr));
}

TEST_F(DocumentRecord, AdapterMovesTheDocumentItemAndViewColumns)
{
    auto record = std::make_shared<CDocumentData>();
    CDocumentAdapter adapter(record);
    struct SCase {
        int table, field, index;
    } cases[] = {
        {KS::DOCUMENT, 0, 2},  {KS::DOCUMENT, 2, 4},  {KS::DOCUMENT, 5, 12}, {KS::DOCUMENT, 6, 17},
        {KS::DOCUMENT, 13, 19}, {KS::DOCUMENT, 17, 11}, {KS::TVRITEM, 0, 0},  {KS::TVRITEM, 2, 2},
    };
    for (const SCase& c : cases) {
        // Starting at -5, which no row expects, shows that the adapter itself wrote the index.
        int index = -5;
        EXPECT_TRUE(adapter.RouteAction(c.table, c.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(c.index, index) << c.table << "/" << c.field;
    }
    int untouched = -5;
    EXPECT_FALSE(adapter.RouteAction(KS::DOCUMENT, 18, CBaseDBAdapter::eGetFieldIndex, nullptr, &untouched));
    EXPECT_FALSE(adapter.RouteAction(KS::TRANSCRIPT, 0, CBaseDBAdapter::eGetFieldIndex, nullptr, &untouched));
    EXPECT_EQ(-5, untouched);
    EXPECT_EQ(2, kestrintest::CountLines(*home.sink, "Unable to translate field. This field does not exist in the Table",
                                         CXLOG_WARN));

    // NavCatId 0 is written as NULL; a NULL or day-0 date reads as null.
    _variant_t v(5);
    EXPECT_TRUE(adapter.GetRecordValue(KS::DOCUMENT, 17, &v));
    EXPECT_TRUE(v.IsNull());
    _variant_t zero = _variant_t::Date(0.0);
    EXPECT_TRUE(adapter.SetRecordValue(KS::DOCUMENT, 8, &zero));
    EXPECT_EQ(COleDateTime::null, record->GetDate().GetStatus());
    // A title beyond its 255 characters is cut on writing and marked changed.
    record->SetTitle(CString(std::string(300, 't')));
    // With the marks cleared here, the title mark checked below can come only from the cut from
    // 300 to 255 characters.
    record->ClearChanged();
    EXPECT_TRUE(adapter.PrepareValue(KS::DOCUMENT, 2, true, &v));
    EXPECT_EQ(255u, record->GetTitle().str().size());
    EXPECT_TRUE(record->IsFieldChanged(CCommonDocumentData::eTitle));
}
