// Key fact records: the change bits of the setters and of copies, dates equal within half a
// second, validation, the date range text, the XML loader, and the columns of the adapter.
#include "fileutil/progress/IProgress.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/KeyFactAdapter.h"
#include "kestrindb/annotations/KeyFactData.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
namespace KS = KestrinSchema;
using KF = CKeyFactRequiredInfo;

// Time parts default to 0, so a date given without them is midnight.
COleDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return COleDateTime(y, m, d, h, mi, s);
}

// Folds the set flags of fields 0 to 31 into one mask, bit i for field i, so a single comparison
// covers them all; fields 0 and 2 alone give 5.
uint32_t SetBits(const CKeyFactInfo& k)
{
    uint32_t bits = 0;
    for (int i = 0; i < 32; ++i)
        bits |= k.IsFieldSet(i) ? 1u << i : 0u;
    return bits;
}
// Does the same for the changed flags, so both masks can be compared bit by bit.
uint32_t ChangedBits(const CKeyFactInfo& k)
{
    uint32_t bits = 0;
    for (int i = 0; i < 32; ++i)
        bits |= k.IsFieldChanged(i) ? 1u << i : 0u;
    return bits;
}

struct KeyFactRecord : ::testing::Test {
    // The folder must come first, as home is built from its path; home.sink then holds the log
    // lines that the tests count.
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

} // namespace

TEST_F(KeyFactRecord, SettersMarkOnlyChangesAndCopiesMarkEveryField)
{
    CKeyFactData k;
    EXPECT_EQ(-1, k.GetKeyFactId());
    EXPECT_EQ(1, k.GetUserId());
    EXPECT_EQ(COleDateTime::null, k.GetStartDate().GetStatus());
    // The defaults of a fresh record, id -1 and user 1 included, do not count as changes.
    EXPECT_FALSE(k.AnyFieldChanged());
    k.SetTitle("Meeting");
    // Without this the mark of the first call would remain and hide whether the second call set
    // one.
    k.ClearChanged();
    k.SetTitle("Meeting");
    EXPECT_FALSE(k.IsFieldChanged(KF::eTitle)) << "the same title twice marks bit 2 once";
    k.SetTitle("meeting");
    EXPECT_TRUE(k.IsFieldChanged(KF::eTitle)) << "a change of case is a change";

    CKeyFactInfo valued(7, "Exhibit 12b", Date(2020, 1, 2), COleDateTime::valid, 3, "d", true, 0);
    // The constructor with values marks all 32 bits as set, including those with no field behind
    // them, but marks none as changed, as the check after the repeated title shows.
    EXPECT_EQ(~0u, SetBits(valued));
    valued.SetTitle("Exhibit 12b");
    EXPECT_FALSE(valued.AnyFieldChanged());
    EXPECT_EQ(COleDateTime::null, valued.GetEndDate().GetStatus());

    // Copying marks bits 0 to 7, which makes 0xFF. Bit 8 stands for the item id and joins them
    // only when that id is not 0: item 8 gives 0x1FF.
    for (int item : {0, 8}) {
        CKeyFactData source;
        source.SetItemId(item);
        source.SourceIds() = {4, 5};
        CSimpleIssueData issue;
        issue.m_nIssueId = 3;
        source.Issues().push_back(issue);
        CKeyFactData copy(source);
        EXPECT_EQ(item ? 0x1FFu : 0xFFu, ChangedBits(copy)) << item;
        EXPECT_EQ(ChangedBits(copy), SetBits(copy));
        EXPECT_EQ(2u, copy.GetSourceIds().size());
        EXPECT_EQ("Make GUID", copy.GetIssues().at(0).m_strGuid.str());
    }

    CKeyFactInfo dated;
    dated.SetStartDate(Date(2020, 5, 1, 10, 0, 0));
    dated.ClearChanged();
    const double second = 1.0 / 86400.0;
    // Each offset is added to the date stored at that moment, so the gap is 0.4 and then 0.6
    // seconds whichever value the first call left behind.
    dated.SetStartDate(COleDateTime(dated.GetStartDate().GetDate() + 0.4 * second));
    EXPECT_FALSE(dated.IsFieldChanged(KF::eStartDate)) << "0.4 seconds apart are equal";
    dated.SetStartDate(COleDateTime(dated.GetStartDate().GetDate() + 0.6 * second));
    EXPECT_TRUE(dated.IsFieldChanged(KF::eStartDate)) << "0.6 seconds apart differ";
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The same object is passed twice and still does not compare equal, because an invalid date
    // has no time to compare.
    EXPECT_FALSE(KF::DatesEqual(invalid, invalid));

    CKeyFactInfo a(1, "t", Date(2020, 1, 1), COleDateTime::valid, 1, "Desc", false, 4);
    CKeyFactInfo b(1, "t", Date(2020, 1, 1), COleDateTime::valid, 1, "Desc", false, 9);
    EXPECT_TRUE(a == b) << "the item id is not compared";
    // Unlike the item id, the description is compared, and with regard to case.
    b.SetDescription("desc");
    EXPECT_FALSE(a == b);
}

TEST_F(KeyFactRecord, ValidationAndDateTexts)
{
    // Status 0 is valid and 2 is null. Validate returns 0 for a good record, 1 for a bad title and
    // 2 for bad dates; a title of 255 characters passes and 256 fails with the message for an
    // empty one. In the flags, 1 means the start carries a time and 3 that both dates do, so 15:00
    // to 9:00 on one day fails only with 3.
    struct Case {
        std::string title;
        int startStatus, endStatus;
        COleDateTime start, end;
        int flags;
        int expected;
        const char* message;
    } cases[] = {
        {std::string(255, 'a'), 2, 2, {}, {}, 0, 0, ""},
        {std::string(256, 'a'), 2, 2, {}, {}, 0, 1, "The title field must not be empty"},
        {"", 2, 2, {}, {}, 0, 1, "The title field must not be empty"},
        {"t", 2, 0, {}, Date(2020, 1, 1), 0, 2, "End Date cannot be defined without a Start Date."},
        {"t", 0, 2, Date(2020, 1, 2), {}, 0, 0, ""},
        {"t", 0, 0, Date(2020, 1, 2), Date(2020, 1, 1), 3, 2, "End Date cannot be before the Start Date."},
        // The start carries a time, the end none: the days decide.
        {"t", 0, 0, Date(2020, 1, 2, 15), Date(2020, 1, 2, 9), 1, 0, ""},
        {"t", 0, 0, Date(2020, 1, 2, 15), Date(2020, 1, 2, 9), 3, 2, "End Date cannot be before"},
    };
    for (const Case& c : cases) {
        CKeyFactInfo k;
        k.SetTitle(c.title);
        k.SetStartDate(c.start);
        // The status follows the date so that the row's status has the last word over the one the
        // date brings along.
        k.SetStartDateStatus(static_cast<COleDateTime::DateTimeStatus>(c.startStatus));
        k.SetEndDate(c.end);
        k.SetEndDateStatus(static_cast<COleDateTime::DateTimeStatus>(c.endStatus));
        k.SetDateTimeFlags(c.flags);
        CString message;
        EXPECT_EQ(c.expected, k.Validate(message)) << c.title.size() << " " << c.message;
        // Looking for a part of the text lets a row give just its beginning; an empty expected
        // text is found in any message, so the good rows check the return value alone.
        EXPECT_NE(std::string::npos, message.str().find(c.message)) << message.str();
    }

    CKeyFactInfo range;
    EXPECT_TRUE(range.GetDateRangeText().IsEmpty());
    range.SetEndDate(Date(2024, 3, 6));
    EXPECT_EQ("Mar 06, 2024", range.GetDateRangeText().str());
    range.SetStartDate(Date(2024, 3, 5, 14, 30));
    range.SetStartHasTime(true);
    // Only the start has its time flag set, so 14:30 is shown as 2:30PM while the end shows the
    // day alone.
    EXPECT_EQ("Mar 05, 2024 2:30PM to Mar 06, 2024", range.GetDateRangeText().str());

    CKeyFactInfo earlier, undated;
    earlier.SetStartDate(Date(2024, 3, 5, 23));
    EXPECT_GT(range.CompareDates(undated), 0) << "a date that is not valid sorts first";
    // On the same day the side that carries a time sorts after the one without.
    EXPECT_GT(range.CompareDates(earlier), 0);
    earlier.SetStartHasTime(true);
    // Once both starts carry a time the clock decides: 14:30 comes before 23:00.
    EXPECT_LT(range.CompareDates(earlier), 0);
}

TEST_F(KeyFactRecord, XmlLoaderKeepsTheKeyFactsBeforeAFault)
{
    // Two entries test the reading of odd values: an end date of all zeros becomes null, and a
    // source of "x" becomes 0.
    const std::string good =
        "<KeyFact ID=\"4\" Title=\"Meeting\" UserID=\"2\" DateTimeFlags=\"1\" Undisputed=\"1\">"
        "<StartDateTime Year=\"2020\" Month=\"3\" Day=\"4\" Hour=\"9\" Minute=\"30\" Second=\"0\"/>"
        "<EndDateTime Year=\"0\" Month=\"0\" Day=\"0\"/><Desc>About &amp; more</Desc>"
        "<Issues><Issue ID=\"8\" Color=\"255\" Number=\"2.1\">Damages</Issue></Issues>"
        "<Sources><Source>11</Source><Source>x</Source></Sources>"
        "<Characters><Character ID=\"6\" Type=\"1\">Acme</Character></Characters></KeyFact>";
    // The missing UserID is the fault that stops the loader.
    const std::string noUser = "<KeyFact ID=\"5\" Title=\"Second\" DateTimeFlags=\"0\" Undisputed=\"0\"/>";
    // Records what the loader reports instead of showing it; Step adds up the counts and returns
    // true.
    struct Progress : uicore::IProgress {
        void Update(int, int upper) override { range = upper; }
        bool Step(int count) override { return steps += count, true; }
        bool StepOne(const char*) override { return true; }
        void SetTitle(const char* text) override { title = text; }
        void SetMessage(const char* text) override { messages.push_back(text); }
        int range = -1, steps = 0;
        std::string title;
        std::vector<std::string> messages;
    } progress;

    XMLDoc doc;
    // The faulty key fact stands between two good ones. The range is 3 because the count is taken
    // up front, but just one fact is kept and one step made, so loading ends at the fault without
    // trying the third.
    ASSERT_TRUE(doc.loadXML(("<KeyFacts>" + good + noUser + good + "</KeyFacts>").c_str()));
    std::vector<CKeyFactData> facts;
    EXPECT_FALSE(CKeyFactData::LoadFromXml(facts, doc, &progress));
    ASSERT_EQ(1u, facts.size()) << "the key fact before the fault stays";
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "XML attribute not found"));
    EXPECT_EQ(3, progress.range);
    EXPECT_EQ(1, progress.steps);
    EXPECT_EQ("Populating key fact display pane...", progress.title);
    // "Second" is missing from the messages, so its missing attribute is found before its title is
    // shown.
    EXPECT_EQ((std::vector<std::string>{"Populating key fact display pane...", "Meeting"}),
              progress.messages);

    const CKeyFactData& k = facts[0];
    EXPECT_EQ(4, k.GetKeyFactId());
    EXPECT_EQ(2, k.GetUserId());
    EXPECT_TRUE(k.IsUndisputed());
    EXPECT_TRUE(k.StartHasTime());
    EXPECT_EQ(9, k.GetStartDate().GetHour());
    EXPECT_EQ(COleDateTime::null, k.GetEndDate().GetStatus());
    EXPECT_EQ("About & more", k.GetDescription().str());
    ASSERT_EQ(1u, k.GetIssues().size());
    EXPECT_EQ(8u, k.GetIssues()[0].m_nIssueId);
    EXPECT_EQ(255u, k.GetIssues()[0].m_nColor);
    EXPECT_EQ("2.1", k.GetIssues()[0].m_strNumbering.str());
    EXPECT_EQ("Damages", k.GetIssues()[0].m_strName.str());
    EXPECT_EQ((std::vector<uint32_t>{11, 0}), k.GetSourceIds()) << "no digits read as 0";
    ASSERT_EQ(1u, k.GetCharacters().GetSize());
    EXPECT_EQ("Acme", k.GetCharacters()[0].GetTitle().GetText().str());
    EXPECT_EQ(1, k.GetCharacters()[0].GetType());

    XMLDoc missingChild;
    // All attributes are present here, so the fault comes from the absent child elements and is
    // logged with a different text.
    ASSERT_TRUE(missingChild.loadXML("<KeyFacts><KeyFact ID=\"1\" Title=\"t\" UserID=\"1\" DateTimeFlags=\"0\" "
                                     "Undisputed=\"0\"/></KeyFacts>"));
    EXPECT_FALSE(CKeyFactData::LoadFromXml(facts, missingChild, nullptr));
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "XML child node not found"));
    // The fact from the first load is still there: a failed load neither empties the list nor adds
    // the faulty entry. Progress may be null.
    EXPECT_EQ(1u, facts.size());
}

TEST_F(KeyFactRecord, AdapterColumns)
{
    CKeyFactAdapter adapter;
    // Without a record passed in, the adapter makes its own, with the usual defaults.
    auto k = adapter.GetKeyFact();
    ASSERT_TRUE(k);
    EXPECT_EQ(-1, k->GetKeyFactId());
    EXPECT_EQ(1, k->GetUserId());

    // Column order and bit order differ, so the mapping is spelled out: column 1, the title, is
    // bit 2, and the item id of the other table is bit 8.
    struct Column {
        int table, field, bit;
    } columns[] = {
        {KS::KEYFACT, 0, 0}, {KS::KEYFACT, 1, 2}, {KS::KEYFACT, 2, 6}, {KS::KEYFACT, 3, 3},
        {KS::KEYFACT, 4, 7}, {KS::KEYFACT, 5, 1}, {KS::KEYFACT, 6, 4}, {KS::KEYFACT, 7, 5}, {KS::TVRITEM, 0, 8},
    };
    for (const Column& c : columns) {
        int index = -1;
        EXPECT_TRUE(adapter.RouteAction(c.table, c.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(c.bit, index) << c.table << "." << c.field;
        _variant_t v;
        // This call overwrites index with 255, so the bit has to be checked before it.
        EXPECT_TRUE(adapter.RouteAction(c.table, c.field, CBaseDBAdapter::eWriteFromRecord, &v, &index));
        EXPECT_EQ(255, index);
    }
    int untouched = 77;
    EXPECT_FALSE(adapter.RouteAction(KS::KEYFACT, 8, CBaseDBAdapter::eGetFieldIndex, nullptr, &untouched));
    // An unknown column fails, logs one line and leaves the caller's value alone.
    EXPECT_EQ(77, untouched);
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "This field does not exist in the Table"));

    // A NULL date: on a fresh record nothing is marked; on a valid start the status turns null.
    _variant_t null = _variant_t::Null();
    EXPECT_TRUE(adapter.SetRecordValue(KS::KEYFACT, 3, &null));
    EXPECT_FALSE(k->IsFieldChanged(KF::eStartDate));
    k->SetStartDate(COleDateTime(2020, 1, 1, 0, 0, 0));
    // With the marks cleared, the next mark can come only from storing NULL over a valid date.
    k->ClearChanged();
    EXPECT_TRUE(adapter.SetRecordValue(KS::KEYFACT, 3, &null));
    EXPECT_TRUE(k->IsFieldChanged(KF::eStartDate));
    EXPECT_EQ(COleDateTime::null, k->GetStartDate().GetStatus());
    _variant_t back(5);
    EXPECT_TRUE(adapter.GetRecordValue(KS::KEYFACT, 3, &back));
    EXPECT_TRUE(back.IsNull());
    _variant_t zero = _variant_t::Date(0.0);
    // A valid date is put back first; otherwise the null left from before would make the day-0
    // check pass by itself.
    k->SetStartDate(COleDateTime(2020, 1, 1, 0, 0, 0));
    EXPECT_TRUE(adapter.SetRecordValue(KS::KEYFACT, 3, &zero));
    EXPECT_EQ(COleDateTime::null, k->GetStartDate().GetStatus());

    // Preparing the title cuts 300 characters to 255 in the record and leaves 200 as they are; the
    // call works without a variant.
    for (size_t length : {300u, 200u}) {
        _variant_t title(std::string(length, 't'));
        EXPECT_TRUE(adapter.SetRecordValue(KS::KEYFACT, 1, &title));
        EXPECT_TRUE(adapter.PrepareValue(KS::KEYFACT, 1, true, nullptr));
        EXPECT_EQ(std::min<size_t>(length, 255), k->GetTitleText().str().size());
    }
    _variant_t flags(3), undisputed(true), item(12);
    adapter.SetRecordValue(KS::KEYFACT, 7, &flags);
    adapter.SetRecordValue(KS::KEYFACT, 4, &undisputed);
    adapter.SetRecordValue(KS::TVRITEM, 0, &item);
    EXPECT_EQ(3, k->GetDateTimeFlags());
    EXPECT_TRUE(k->IsUndisputed());
    EXPECT_EQ(12, k->GetItemId());
    _variant_t out;
    adapter.GetRecordValue(KS::KEYFACT, 4, &out);
    EXPECT_TRUE(out.ToBool());
}
