// Document, pleading and shared content records: the setter rule, validity, and the columns their adapters move.
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/Utf8.h"
#include "platform/win/tests/support/TestFolder.h"

#include <functional>

#include <gtest/gtest.h>

namespace {
namespace KS = KestrinSchema;
// The folder is declared first because the home is built from its path. The home's log sink is
// what the refusal counts below read.
struct DocumentRecord : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};
} // namespace

TEST_F(DocumentRecord, SettersMarkOnlyChangesAndValidityFollowsTheLegacyId)
{
    CDocumentData d;
    // A legacy id that was never set does not make the record invalid; only an explicit 0 does.
    EXPECT_TRUE(d.IsValid()); // never set
    d.SetLegacyId(0);
    EXPECT_FALSE(d.IsValid());
    d.SetLegacyId(7);
    EXPECT_TRUE(d.IsValid());

    d.SetTitle("Exhibit 1");
    d.SetTitle("Exhibit 1");
    // The second, equal call leaves the mark from the first one in place. Only ClearChanged takes
    // it away.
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
    // These dates count in days, so 0.4 / 86400 is 0.4 seconds.
    d.SetDate(COleDateTime(noon.GetDate() + 0.4 / 86400));
    EXPECT_FALSE(d.AnyFieldChanged());
    d.SetDate(COleDateTime(noon.GetDate() + 0.6 / 86400));
    // The mark also shows that the 0.4 second date was not stored: measured from it the gap would
    // be only 0.2 seconds, which is no change.
    EXPECT_TRUE(d.IsFieldChanged(CCommonDocumentData::eDate));

    d.SetCustodian("Smith");
    EXPECT_TRUE(d.IsFieldSet(CDocumentData::eCustodian));
    d.SetFieldChanged(CDocumentData::eCustodian, false);
    EXPECT_FALSE(d.IsFieldChanged(CDocumentData::eCustodian));
    // Clear also takes away the mark that a field was set, and leaves the date invalid, which is a
    // different status from null.
    d.Clear();
    EXPECT_FALSE(d.IsFieldSet(CDocumentData::eCustodian));
    EXPECT_EQ(CKestrinDataTypes::eNoDataType, d.GetItemType());
    EXPECT_EQ(COleDateTime::invalid, d.GetDate().GetStatus());

    // Digits compare as numbers, so 9 comes before 10. A missing other record counts as the
    // smaller one.
    CDocumentData nine, ten;
    nine.SetTitle("Exhibit 9");
    ten.SetTitle("Exhibit 10");
    EXPECT_LT(nine.CompareTitle(&ten), 0);
    EXPECT_EQ(1, nine.CompareTitle(nullptr));
}

TEST_F(DocumentRecord, AdapterMovesTheDocumentItemAndViewColumns)
{
    // The test and the adapter share this record, so what the adapter writes can be read from it
    // directly.
    auto record = std::make_shared<CDocumentData>();
    CDocumentAdapter adapter(record);
    struct SCase {
        int table, field, index;
    } cases[] = {
        {KS::DOCUMENT, 0, 2},  {KS::DOCUMENT, 2, 4},  {KS::DOCUMENT, 5, 12}, {KS::DOCUMENT, 6, 17},
        {KS::DOCUMENT, 13, 19}, {KS::DOCUMENT, 17, 11}, {KS::TVRITEM, 0, 0},  {KS::TVRITEM, 2, 2},
    };
    for (const SCase& c : cases) {
        // The preset -5 is not a field index, so an answer that was not written cannot pass for
        // one.
        int index = -5;
        EXPECT_TRUE(adapter.RouteAction(c.table, c.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(c.index, index) << c.table << "/" << c.field;
    }
    int untouched = -5;
    EXPECT_FALSE(adapter.RouteAction(KS::DOCUMENT, 18, CBaseDBAdapter::eGetFieldIndex, nullptr, &untouched));
    EXPECT_FALSE(adapter.RouteAction(KS::TRANSCRIPT, 0, CBaseDBAdapter::eGetFieldIndex, nullptr, &untouched));
    EXPECT_EQ(-5, untouched);
    // One warning for each of the two refusals: a field missing from a known table and a table
    // that is not handled at all.
    EXPECT_EQ(2, kestrintest::CountLines(*home.sink, "Unable to translate field. This field does not exist in the Table",
                                         CXLOG_WARN));

    // NavCatId 0 is written as NULL; a NULL or day-0 date reads as null.
    _variant_t v(5);
    // The value starts as 5, so the NULL must come from the adapter.
    EXPECT_TRUE(adapter.GetRecordValue(KS::DOCUMENT, 17, &v));
    EXPECT_TRUE(v.IsNull());
    _variant_t zero = _variant_t::Date(0.0);
    EXPECT_TRUE(adapter.SetRecordValue(KS::DOCUMENT, 8, &zero));
    EXPECT_EQ(COleDateTime::null, record->GetDate().GetStatus());
    // A title beyond its 255 characters is cut on writing and marked changed.
    record->SetTitle(CString(std::string(300, 't')));
    record->ClearChanged();
    // The cut is made in the record itself, not only in the value handed out, so the record and
    // the stored column agree afterwards.
    EXPECT_TRUE(adapter.PrepareValue(KS::DOCUMENT, 2, true, &v));
    EXPECT_EQ(255u, record->GetTitle().str().size());
    EXPECT_TRUE(record->IsFieldChanged(CCommonDocumentData::eTitle));
}

TEST_F(DocumentRecord, EachAdapterMapsItsOwnPairsAndRefusesTheRest)
{
    // No record is passed in, because the field mapping depends only on the adapter, the table and
    // the field.
    CCommonDocDataAdapter common;
    CPleadingAdapter pleading;
    CDocumentAdapter document;
    // index -1: the adapter refuses the pair with the warning and leaves the out index alone.
    struct SCase {
        // One view column can have different field numbers in different tables: RESEARCH 25 and
        // PLEADING 17 both lead to index 11. The rows also show that a pair accepted by one
        // adapter can be refused by another, as with DOCUMENT 13.
        CBaseDBAdapter* adapter;
        int table, field, index;
    } cases[] = {
        {&common, KS::DOCUMENT, 0, 2},         {&common, KS::RESEARCH, 0, 2},       {&common, KS::PLEADING, 0, 2},
        {&common, KS::RESEARCH, 3, 4},         {&common, KS::RESEARCH, 25, 11},     {&common, KS::PLEADING, 17, 11},
        {&common, KS::TVRCONTENTVIEW, 0, 0},   {&common, KS::TVRCONTENTVIEW, 1, 1}, {&common, KS::TVRCONTENTVIEW, 11, 11},
        {&common, KS::TVRCONTENTVIEW, 12, -1}, {&common, KS::DOCUMENT, 13, -1},     {&common, KS::RESEARCH, 1, -1},
        {&common, KS::TRANSCRIPT, 0, -1},      {&common, KS::TVRITEM, 0, -1},       {&pleading, KS::PLEADING, 0, 2},
        {&pleading, KS::PLEADING, 5, 12},      {&pleading, KS::PLEADING, 11, 13},   {&document, KS::DOCUMENT, 14, 13},
        {&pleading, KS::PLEADING, 12, 14},     {&pleading, KS::PLEADING, 7, 15},    {&pleading, KS::PLEADING, 8, 16},
        {&pleading, KS::PLEADING, 17, 11},     {&pleading, KS::PLEADING, 14, -1},   {&pleading, KS::PLEADING, 16, -1},
        {&document, KS::DOCUMENT, 13, 19},     {&pleading, KS::TVRITEM, 2, 2},      {&pleading, KS::TVRCONTENTVIEW, 4, 4},
        {&pleading, KS::TVRCONTENTVIEW, 12, -1}, {&document, KS::TVRCONTENTVIEW, 12, -1}, {&pleading, KS::DOCUMENT, 0, -1},
        {&document, KS::PLEADING, 0, -1},
    };
    int refused = 0;
    for (const SCase& c : cases) {
        int index = -5;
        const bool mapped = c.adapter->RouteAction(c.table, c.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index);
        EXPECT_EQ(c.index >= 0, mapped) << c.table << "/" << c.field;
        EXPECT_EQ(c.index >= 0 ? c.index : -5, index) << c.table << "/" << c.field;
        // The comparison adds 1 for each row expected to be refused, so the total follows the
        // table when rows are added.
        refused += c.index < 0;
        int other = -5;
        if (mapped) {
            _variant_t v;
            EXPECT_TRUE(c.adapter->RouteAction(c.table, c.field, CBaseDBAdapter::eWriteFromRecord, &v, &other));
            // An action other than eGetFieldIndex has no index to give and sets the output to -1.
            EXPECT_EQ(-1, other);
        }
    }
    // Each refusal must log exactly one warning, and the mapped pairs, which are also written from
    // the record, must log none.
    EXPECT_EQ(refused, kestrintest::CountLines(*home.sink,
                                               "Unable to translate field. This field does not exist in the Table",
                                               CXLOG_WARN));
}

TEST_F(DocumentRecord, PleadingColumnsFollowTheSetterRuleAndTheirSizes)
{
    auto record = std::make_shared<CPleadingRecord>();
    CPleadingAdapter adapter(record);
    // NumImages: NULL reads as 0 and 0 is written as the number 0.
    _variant_t null = _variant_t::Null();
    EXPECT_TRUE(adapter.SetRecordValue(KS::PLEADING, 8, &null));
    EXPECT_EQ(0u, record->GetNumImages());
    // Reading NULL still counts as a change on a new record.
    EXPECT_TRUE(record->IsFieldChanged(CPleadingRecord::eNumImages));
    _variant_t v;
    EXPECT_TRUE(adapter.GetRecordValue(KS::PLEADING, 8, &v));
    // Unlike the NavCatId column above, a 0 here is an actual count and must not turn into NULL.
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(0, v.ToInt64());

    // Reading the same text in another case is a change; the same text again is not.
    _variant_t cc("Smith");
    EXPECT_TRUE(adapter.SetRecordValue(KS::PLEADING, 11, &cc));
    record->ClearChanged();
    // Both calls pass the same value, so the setter finds nothing to change after the marks were
    // cleared.
    EXPECT_TRUE(adapter.SetRecordValue(KS::PLEADING, 11, &cc));
    EXPECT_FALSE(record->AnyFieldChanged());
    _variant_t upper("SMITH");
    EXPECT_TRUE(adapter.SetRecordValue(KS::PLEADING, 11, &upper));
    EXPECT_TRUE(record->IsFieldChanged(CPleadingRecord::eCC));

    // Cuts count characters and fall on character boundaries: 4000 for the addressees, 255
    // for the title.
    struct SCut {
        int field;
        std::string text;
        size_t characters;
        std::function<CString()> get;
    } cuts[] = {
        {5, std::string(5000, 'r'), 4000, [&] { return record->GetRecipient(); }},
        {12, std::string(3000, 'a') + std::string(1500, 'b'), 4000, [&] { return record->GetBCC(); }},
        {5, [] {
             // Each é takes two bytes, so 4100 of them are 8200 bytes, and the cut must leave 4000
             // characters in 8000 bytes. A limit counted in bytes would keep only half of them.
             std::string s;
             for (int i = 0; i < 4100; ++i)
                 s += "\xc3\xa9"; // é
             return s;
         }(), 4000, [&] { return record->GetRecipient(); }},
        {2, [] {
             // Each € takes three bytes: 300 characters are 900 bytes, and 255 of them are 765.
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "\xe2\x82\xac"; // €
             return s;
         }(), 255, [&] { return record->GetTitle(); }},
        {3, std::string(255, 't'), 255, [&] { return record->GetType(); }},
    };
    for (const SCut& c : cuts) {
        _variant_t text(c.text);
        EXPECT_TRUE(adapter.SetRecordValue(KS::PLEADING, c.field, &text));
        // Storing the text marks the field, so the marks are cleared to leave only what
        // PrepareValue does.
        record->ClearChanged();
        EXPECT_TRUE(adapter.PrepareValue(KS::PLEADING, c.field, true, &v));
        const std::string cut = c.get().str();
        EXPECT_EQ(c.characters, Utf8Length(cut)) << c.field;
        // What remains must be the beginning of the text. For the mixed row that is 3000 times a
        // followed by 1000 times b.
        EXPECT_EQ(c.text.substr(0, cut.size()), cut) << c.field;
        // The record is marked only when something was cut. The row with exactly 255 characters
        // fits and stays unmarked.
        EXPECT_EQ(c.text.size() != cut.size(), record->AnyFieldChanged()) << c.field;
    }
}
