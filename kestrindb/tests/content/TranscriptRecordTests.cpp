// Transcript records: what a new record writes, the kinds read back, and the columns its adapter moves.
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/Utf8.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
namespace KS = KestrinSchema;
using TR = CTranscriptRecord;
// The folder is declared before the home because the home is built from the folder's path. Members
// are built in this order and destroyed in reverse, so the home is gone before its folder is.
struct TranscriptRecord : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};
} // namespace

TEST_F(TranscriptRecord, ANewRecordWritesItsOwnFieldsAndClearForgetsThem)
{
    CTranscriptRecord t;
    // The loop counts through the integers between the two enumerators, so a field added between
    // them must also be set by the default constructor.
    for (int f = TR::eIsDraft; f <= TR::eCaseNumber; ++f)
        EXPECT_TRUE(t.IsFieldSet(f)) << f;
    EXPECT_FALSE(t.IsFieldSet(TR::eLegacyId));
    EXPECT_FALSE(t.AnyFieldChanged());
    // The adapter gets a copy of the record, so the later Clear on t does not reach what the
    // adapter reads.
    CTranscriptAdapter adapter(std::make_shared<CTranscriptRecord>(t));
    // No field is marked as changed at this point, so the columns below are accepted because they
    // are set and the adapter is inserting.
    adapter.SetInserting(true);
    for (int field : {2, 3, 4, 5, 6, 10, 16}) // IsDraft .. DocumentType, Deponent, CaseNumber
        EXPECT_TRUE(adapter.ShouldWriteField(KS::TRANSCRIPT, field)) << field;
    _variant_t v;
    EXPECT_TRUE(adapter.GetRecordValue(KS::TRANSCRIPT, 5, &v));
    EXPECT_FALSE(v.ToBool());
    EXPECT_TRUE(adapter.GetRecordValue(KS::TRANSCRIPT, 10, &v));
    EXPECT_EQ("", v.ToString());
    t.Clear();
    EXPECT_FALSE(t.IsFieldSet(TR::eDeponent));

    // A record built from stored values has its fields set but none changed. Kind 3 among the
    // arguments is what reads back as "Expert" below.
    const CTranscriptRecord full(4, "g", COleDateTime(2020, 1, 2, 0, 0, 0), "Smith Vol 1", true, false, true, true, 3,
                                 "Smith", "Jones", "Acme", "1", "Doe", "Roe", "12-34");
    for (int f : std::initializer_list<int>{TR::eLegacyId, TR::eGuid, TR::eTitle, TR::eDate, TR::eIsDraft, TR::eCaseNumber})
        EXPECT_TRUE(full.IsFieldSet(f)) << f;
    EXPECT_FALSE(full.IsFieldSet(TR::eItemId));
    EXPECT_FALSE(full.AnyFieldChanged());
    EXPECT_TRUE(full.HasVideo());
    EXPECT_EQ("Expert", TR::GetDocumentTypeName(full.GetDocumentType()).str());
    EXPECT_EQ("Fact Witness", TR::GetDocumentTypeName(1).str());
}

TEST_F(TranscriptRecord, AdapterReadsKindsMapsItsPairsAndCutsTexts)
{
    auto record = std::make_shared<CTranscriptRecord>();
    CTranscriptAdapter adapter(record);
    // The stored kind, as read through the prepare-then-read of every column.
    struct SKind {
        _variant_t stored;
        int read;
    } kinds[] = {{_variant_t(7), 4}, {_variant_t(3), 3}, {_variant_t(-1), 4}, {_variant_t::Null(), 0}, {_variant_t(0), 0}};
    // One record serves all rows, so each read must overwrite the one before: the null row follows
    // a 4 and has to bring it back to 0. Kinds 7 and -1 both end as 4, while 3 and 0 pass through
    // as they are.
    for (SKind& k : kinds) {
        EXPECT_TRUE(adapter.PrepareValue(KS::TRANSCRIPT, 6, false, &k.stored));
        EXPECT_TRUE(adapter.SetRecordValue(KS::TRANSCRIPT, 6, &k.stored));
        EXPECT_EQ(k.read, record->GetDocumentType());
    }

    struct SPair {
        int table, field, index;
    } pairs[] = {
        {KS::TRANSCRIPT, 0, 2},      {KS::TVRITEM, 2, 2},          {KS::TVRCONTENTVIEW, 2, 2},
        {KS::TRANSCRIPT, 8, 4},      {KS::TRANSCRIPT, 7, 6},       {KS::TRANSCRIPT, 5, 15},
        {KS::TRANSCRIPT, 6, 16},     {KS::TRANSCRIPT, 16, 23},     {KS::TVRCONTENTVIEW, 6, 8},
        {KS::TVRCONTENTVIEW, 11, 11}, {KS::TRANSCRIPT, 9, -1},     {KS::TVRCONTENTVIEW, 8, -1},
        {KS::TVRCONTENTVIEW, 12, -1}, {KS::DOCUMENT, 0, -1},
    };
    int refused = 0;
    for (const SPair& p : pairs) {
        // The start value -5 is neither a real index nor the table's -1 marker, so a refused pair
        // shows that the call left the output alone.
        int index = -5;
        EXPECT_EQ(p.index >= 0, adapter.RouteAction(p.table, p.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index))
            << p.table << "/" << p.field;
        EXPECT_EQ(p.index >= 0 ? p.index : -5, index) << p.table << "/" << p.field;
        // The comparison adds 1 for each pair marked -1, which makes 4 here, and the log must hold
        // exactly that many warnings.
        refused += p.index < 0;
    }
    EXPECT_EQ(refused, kestrintest::CountLines(*home.sink,
                                               "Unable to translate field. This field does not exist in the Table",
                                               CXLOG_WARN));

    // HasVideo is written as the record answers it; texts are cut at their 127 characters.
    record->SetHasVideo(true);
    _variant_t v;
    EXPECT_TRUE(adapter.GetRecordValue(KS::TRANSCRIPT, 5, &v));
    EXPECT_TRUE(v.ToBool());
    std::string accented;
    // Each é takes two bytes in UTF-8, so this text has 200 characters in 400 bytes. A proper cut
    // leaves 127 characters in 254 bytes; counting bytes instead would keep too few characters.
    for (int i = 0; i < 200; ++i)
        accented += "\xc3\xa9";
    for (const std::string& text : {std::string(200, 'd'), accented}) {
        record->SetDeponent(CString(text));
        // The setter's own change mark is wiped first, so the mark checked at the end can only
        // come from the cut made by PrepareValue.
        record->ClearChanged();
        EXPECT_TRUE(adapter.PrepareValue(KS::TRANSCRIPT, 10, true, &v));
        EXPECT_EQ(127u, Utf8Length(record->GetDeponent().str()));
        // Finding the result at position 0 proves it is an unaltered beginning of the long text.
        EXPECT_EQ(0u, text.find(record->GetDeponent().str()));
        EXPECT_TRUE(record->IsFieldChanged(TR::eDeponent));
    }
}
