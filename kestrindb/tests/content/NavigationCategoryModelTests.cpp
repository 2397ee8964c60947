// The navigation category record's flag words, the fixed ids and their data types, and the
// adapter's moves between columns and record.
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace QVNavigationCategory;
using R = CNavigationCategoryDetailData;
using DT = CKestrinDataTypes::DataType;

class NavigationCategoryModel : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, and Lines counts matching log lines in this
    // home's sink.
    kestrintest::CHome m_home{::testing::TempDir() + "/navcat-home"};
    int Lines(const std::string& text) const { return kestrintest::CountLines(*m_home.sink, text); }
};

} // namespace

TEST_F(NavigationCategoryModel, SettersMarkOnlyChanges)
{
    R r;
    // The constructor's defaults are order 999 and panel flag 1. Giving a setter the value already
    // held marks the field neither set nor changed.
    EXPECT_EQ(999, r.GetOrder());
    EXPECT_EQ(1, r.GetPanelFlag());
    r.SetName("");
    r.SetOrder(999);
    EXPECT_FALSE(r.AnyFieldChanged());
    EXPECT_FALSE(r.IsFieldSet(R::eName));
    // An id is marked the first time even when equal to the empty one.
    r.SetId("");
    EXPECT_TRUE(r.IsFieldChanged(R::eId));
    r.ClearChanged();
    r.SetId("");
    r.SetName("Docs");
    EXPECT_FALSE(r.IsFieldChanged(R::eId));
    EXPECT_TRUE(r.IsFieldChanged(R::eName));

    // SetFlag turns bits on only when none is on, off only when all are.
    r.SetFlags(2);
    r.ClearChanged();
    // Flags are 2 and the mask 6 is bits 4 and 2. Bit 2 is on, so turning on does nothing; bit 4
    // is off, so turning off does nothing either. Mask 2 is wholly on and goes to 0, after which
    // mask 40 finds no bit on and gives 40.
    r.SetFlag(6, true);
    EXPECT_EQ(2u, r.GetFlags());
    EXPECT_FALSE(r.AnyFieldChanged());
    r.SetFlag(6, false);
    EXPECT_EQ(2u, r.GetFlags());
    r.SetFlag(2, false);
    EXPECT_EQ(0u, r.GetFlags());
    EXPECT_TRUE(r.IsFieldChanged(R::eFlags));
    r.SetFlag(40, true);
    EXPECT_EQ(40u, r.GetFlags());

    // Assignment keeps the receiver's faux type; a copy takes it.
    r.SetFauxKestrinDBType(17);
    // The faux type 17 is answered negated as the DS type. The custom faux type also depends on
    // the flags: it is 17 while they are 40 and 0 once they are 2.
    EXPECT_EQ(-17, r.GetDSType(nullptr));
    EXPECT_EQ(17u, r.GetCustomFauxType());
    R other;
    other = r;
    EXPECT_EQ(0u, other.GetFauxKestrinDBType());
    EXPECT_EQ("Docs", other.GetName().str());
    EXPECT_EQ(*r.GetChangedFlags(), *other.GetChangedFlags());
    EXPECT_EQ(17u, R(r).GetFauxKestrinDBType());
    r.SetFlags(2);
    EXPECT_EQ(0u, r.GetCustomFauxType());

    // Clear sets order and panel flag to 0, not back to the constructor's 999 and 1.
    r.Clear();
    EXPECT_EQ(0, r.GetOrder());
    EXPECT_EQ(0, r.GetPanelFlag());
    EXPECT_FALSE(r.IsFieldSet(R::eName));
}

TEST_F(NavigationCategoryModel, FixedIdsConvertExactly)
{
    const FixedIDs ids;
    // The types stand in FixedIDs order and the loop runs to eCount, so a new fixed id needs its
    // entry here or the loop reads past the array.
    const int types[] = {54, 0, 12, 19, 20, 21, 22, 30, 16, 36, 6, 5};
    for (int i = 0; i < FixedIDs::eCount; ++i) {
        EXPECT_EQ(types[i], ids.KestrinDbTypeFromFixedNavCatId(ids.Id(i))) << i;
        EXPECT_TRUE(ids.IsFixedId(ids.Id(i)));
        // The stream id has no way back: its type 54 converts to an empty id, which is checked
        // with its log line below.
        if (i != FixedIDs::eStream) {
            EXPECT_EQ(ids.Id(i), ids.FixedNavCatIdFromKestrinDBType(DT(types[i])));
        }
    }
    // The second id can decide the answer: the transcripts id gives 12 beside the documents id,
    // but 0 beside an empty one.
    EXPECT_EQ(12, ids.KestrinDbTypeFromFixedNavCatId(ids.Id(FixedIDs::eTranscripts), ids.Id(FixedIDs::eDocuments)));
    EXPECT_EQ(0, ids.KestrinDbTypeFromFixedNavCatId(ids.Id(FixedIDs::eTranscripts), CString()));
    EXPECT_TRUE(ids.FixedNavCatIdFromKestrinDBType(DT(54)).IsEmpty());
    EXPECT_EQ(1, Lines("Failted to convert 54to NavigationCategoryId"));
    // An unknown id converts to 55 and logs one line. IsFixedId answers false without logging,
    // since the count is still 1 after both calls.
    EXPECT_EQ(55, ids.KestrinDbTypeFromFixedNavCatId(CString("{d5633862-93b5-4d93-bbd4-1f77e042c420}")));
    EXPECT_FALSE(ids.IsFixedId(CString("{d5633862-93b5-4d93-bbd4-1f77e042c420}")));
    EXPECT_EQ(1, Lines("Failed to convert NavigationCategoryId to db type"));
}

// Each column with its field index, what a NULL reads as and what 0 writes as.
TEST_F(NavigationCategoryModel, AdapterMovesEveryColumn)
{
    auto record = std::make_shared<R>();
    CNavigationCategoryAdapter adapter(record);
    using A = CBaseDBAdapter;
    // Column 0 has index 7; each other column has the index one below its number, so column 3 has
    // index 2.
    struct {
        int field, index;
        bool nullWhenZero;
    } const table[] = {{0, 7, false}, {1, 0, false}, {2, 1, false}, {3, 2, true},
                       {4, 3, true},  {5, 4, true},  {6, 5, false}, {7, 6, true}};
    for (const auto& row : table) {
        int index = 99;
        EXPECT_TRUE(adapter.RouteAction(58, row.field, A::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(row.index, index);
        EXPECT_TRUE(adapter.RouteAction(58, row.field, A::ePrepareRead, nullptr, &index));
        EXPECT_EQ(-1, index);
        _variant_t null = _variant_t::Null();
        // Reading a NULL still marks the field as set, and what it leaves in the record is then
        // written back: columns 3, 4, 5 and 7 come out null or empty, the others do not.
        EXPECT_TRUE(adapter.RouteAction(58, row.field, A::eReadIntoRecord, &null, nullptr));
        EXPECT_TRUE(record->IsFieldSet(row.index)) << row.field;
        _variant_t out;
        EXPECT_TRUE(adapter.RouteAction(58, row.field, A::eWriteFromRecord, &out, nullptr));
        EXPECT_EQ(row.nullWhenZero, out.IsNullOrEmpty()) << row.field;
    }
    _variant_t v(int32_t(9));
    ASSERT_TRUE(adapter.RouteAction(58, 5, A::eReadIntoRecord, &v, nullptr));
    EXPECT_EQ(9u, record->GetPermissionId());
    record->SetName(CString(std::string(300, 'n')));
    ASSERT_TRUE(adapter.RouteAction(58, 2, A::ePrepareWrite, nullptr, nullptr));
    EXPECT_EQ(255, record->GetName().GetLength());

    // Column 8 lies past the last one and table 57 is not the adapter's. Both refusals leave the
    // caller's index alone and log one line each.
    int untouched = 42;
    EXPECT_FALSE(adapter.RouteAction(58, 8, A::eGetFieldIndex, nullptr, &untouched));
    EXPECT_FALSE(adapter.RouteAction(57, 1, A::eGetFieldIndex, nullptr, &untouched));
    EXPECT_EQ(42, untouched);
    EXPECT_EQ(2, Lines("Unable to translate field. This field does not exist in the Table"));
}
