// Research records: the research service's fields only on its items, the no-flag citation, and
// the columns their adapter moves.
#include "kestrindb/content/ResearchAdapter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/Utf8.h"
#include "platform/win/tests/support/ScopedTimeZone.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
namespace KS = KestrinSchema;
using RD = CResearchData;
// Members are built in the order they are declared. The home takes the folder's path, so the
// folder has to come first; it is also destroyed last.
struct ResearchRecord : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

// One Research row as the query set reads it: IsVorbex first, then the other columns.
void LoadRow(CResearchAdapter& adapter, bool vorbex, bool nullDates)
{
    // The record looks at this mark when a service field is set. Loaded after them, it would come
    // too late and their values would already have been dropped.
    _variant_t isVorbex(vorbex);
    adapter.SetRecordValue(KS::RESEARCH, 1, &isVorbex);
    // Fields 11 and 23 are the two dates that nullDates turns into NULL. Field 26, the second
    // flag, is NULL in every row.
    const struct {
        int field;
        _variant_t value;
    } columns[] = {
        {9, _variant_t("event")},     {10, _variant_t("db")},
        {11, nullDates ? _variant_t::Null() : _variant_t::Date(44000.5)},
        {12, _variant_t("result")},   {13, _variant_t("1.0")},  {14, _variant_t("M-1")},
        {15, _variant_t("cw title")}, {16, _variant_t("cw data")}, {17, _variant_t(3)},
        {18, _variant_t("upd")},      {19, _variant_t("purl")}, {20, _variant_t("furl")},
        {23, nullDates ? _variant_t::Null() : _variant_t::Date(44001.0)}, {26, _variant_t::Null()},
    };
    for (const auto& c : columns) {
        // The adapter takes a pointer to a value it may change, so each column is handed over as a
        // copy. Both calls answer true even where the record ignores the value: true means that
        // the column is known, not that something was stored.
        _variant_t v = c.value;
        EXPECT_TRUE(adapter.PrepareValue(KS::RESEARCH, c.field, false, &v));
        EXPECT_TRUE(adapter.SetRecordValue(KS::RESEARCH, c.field, &v)) << c.field;
    }
}
} // namespace

TEST_F(ResearchRecord, TheServicesFieldsLoadOnlyOnItsItems)
{
    constexpr int kServiceOnly[] = {RD::eResearchEvent, RD::eVXDBName, RD::eRequestDate, RD::ePellavoFlagId,
                                    RD::ePellavoFlagId2, RD::ePellavoFlagUpdateString, RD::ePersistentURL,
                                    RD::ePellavoURL, RD::ePellavoUpdateDate};
    constexpr int kEveryItem[] = {RD::eResultType, RD::eVXXMLVersion, RD::eMatterNumber,
                                  RD::eCopyWithReferenceTitle, RD::eCopyWithReferenceData};
    // Each row: is it the service's item, are its dates NULL; which fields then carry bits.
    struct SCase {
        bool vorbex, nullDates;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const SCase& c : cases) {
        // Record and adapter are new for each case, so the bits checked come from this row alone.
        auto record = std::make_shared<CResearchData>();
        CResearchAdapter adapter(record);
        LoadRow(adapter, c.vorbex, c.nullDates);
        const std::string what = std::string(c.vorbex ? "service" : "own") + (c.nullDates ? " null dates" : "");
        for (int f : kEveryItem)
            EXPECT_TRUE(record->IsFieldChanged(f)) << what << " " << f;
        // For an own item with real dates none of these fields is marked. With NULL dates the two
        // date fields are marked and the other seven are not.
        for (int f : kServiceOnly) {
            // A NULL date takes its status on any item.
            const bool date = f == RD::eRequestDate || f == RD::ePellavoUpdateDate;
            EXPECT_EQ(c.vorbex || (date && c.nullDates), record->IsFieldChanged(f)) << what << " " << f;
        }
        EXPECT_EQ(c.vorbex ? "event" : "", record->GetResearchEvent().str()) << what;
        EXPECT_EQ(c.vorbex ? 3u : 0u, record->GetPellavoFlagId()) << what;
        // A NULL second flag is the no-flag row.
        EXPECT_EQ(6u, record->GetPellavoFlagId2()) << what;
        // Three outcomes: a NULL date gives null on any item, a real date gives valid on a service
        // item, and on an own item the real date is dropped, which leaves the constructor's
        // invalid.
        EXPECT_EQ(c.nullDates ? COleDateTime::null : c.vorbex ? COleDateTime::valid : COleDateTime::invalid,
                  record->GetRequestDate().GetStatus())
            << what;
        EXPECT_EQ("cw data", record->GetCopyWithReferenceData().str()) << what;
    }

    // Flag 0 is stored as 6, but the equality test sees the 0 given.
    CResearchData r;
    r.SetIsVorbex(true);
    r.SetPellavoFlagId2(0);
    EXPECT_EQ(6u, r.GetPellavoFlagId2());
    r.ClearChanged();
    // With 6 held, giving 6 compares equal and marks nothing. Giving 0 compares 0 with 6 and marks
    // the field, although 6 is what gets stored again.
    r.SetPellavoFlagId2(6);
    EXPECT_FALSE(r.AnyFieldChanged());
    r.SetPellavoFlagId2(0);
    EXPECT_TRUE(r.IsFieldChanged(RD::ePellavoFlagId2));
    // Clear does not return to the constructor's state: the request date is null afterwards, while
    // a new record has an invalid one. It also takes off the service mark, which is why the URL
    // set below is not kept.
    r.Clear();
    EXPECT_EQ(6u, r.GetPellavoFlagId2());
    EXPECT_EQ(COleDateTime::null, r.GetRequestDate().GetStatus());
    EXPECT_EQ(COleDateTime::invalid, CResearchData().GetRequestDate().GetStatus());
    r.SetPellavoURL("x");
    EXPECT_FALSE(r.IsFieldSet(RD::ePellavoURL));
}

TEST_F(ResearchRecord, AdapterMapsItsPairsAndCutsTexts)
{
    auto record = std::make_shared<CResearchData>();
    CResearchAdapter adapter(record);
    // One record field can be reached from several tables: RESEARCH 0 and TVRITEM 2 both give
    // index 2, and TVRCONTENTVIEW 4 and RESEARCH 3 both give 4. An index of -1 marks a pair the
    // adapter must refuse.
    struct SPair {
        int table, field, index;
    } pairs[] = {
        {KS::RESEARCH, 0, 2},  {KS::TVRITEM, 2, 2},   {KS::TVRCONTENTVIEW, 4, 4}, {KS::RESEARCH, 3, 4},
        {KS::RESEARCH, 1, 12}, {KS::RESEARCH, 26, 22}, {KS::RESEARCH, 23, 26},    {KS::RESEARCH, 25, 11},
        {KS::RESEARCH, 7, -1}, {KS::RESEARCH, 8, -1},  {KS::TVRCONTENTVIEW, 12, -1}, {KS::PELLAVOFLAGS, 1, -1},
    };
    int refused = 0;
    for (const SPair& p : pairs) {
        // A refused pair must leave this -5 as it is, so -5 and not -1 is what the second check
        // expects for it.
        int index = -5;
        EXPECT_EQ(p.index >= 0, adapter.RouteAction(p.table, p.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index))
            << p.table << "/" << p.field;
        EXPECT_EQ(p.index >= 0 ? p.index : -5, index) << p.table << "/" << p.field;
        // The refusals are counted from the table, four as it stands, so a row added with -1
        // raises the expected number of warnings by itself.
        refused += p.index < 0;
    }
    EXPECT_EQ(refused, kestrintest::CountLines(*home.sink,
                                               "Unable to translate field. This field does not exist in the Table",
                                               CXLOG_WARN));

    // Flag ids are written as numbers, 0 included; texts are cut at their column's characters.
    _variant_t v;
    EXPECT_TRUE(adapter.GetRecordValue(KS::RESEARCH, 17, &v));
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(0, v.ToInt64());
    // Columns 9 and 10 are service fields; without this mark their texts would not reach the
    // record and there would be nothing to cut.
    record->SetIsVorbex(true);
    // Each euro sign takes three bytes in UTF-8, so the text has 40 characters in 120 bytes. A cut
    // at 32 characters keeps 96 bytes, while one at 32 bytes would keep ten signs and break the
    // eleventh.
    std::string euros;
    for (int i = 0; i < 40; ++i)
        euros += "\xe2\x82\xac";
    struct SCut {
        int field;
        std::string text;
        size_t characters;
        // Each row names the getter of its own field, so one loop can check them all.
        CString (RD::*get)() const;
    } cuts[] = {
        {10, euros, 32, &RD::GetVXDBName},
        {12, std::string(40, 'r'), 32, &RD::GetResultType},
        {9, std::string(1100, 'e'), 1024, &RD::GetResearchEvent},
        {3, std::string(300, 't'), 255, &RD::GetTitle},
        {14, std::string(256, 'm'), 256, &RD::GetMatterNumber},
    };
    for (const SCut& c : cuts) {
        _variant_t text(c.text);
        EXPECT_TRUE(adapter.SetRecordValue(KS::RESEARCH, c.field, &text));
        // Loading the text has just marked the field. With that mark cleared, a mark found below
        // can come just from the cut.
        record->ClearChanged();
        EXPECT_TRUE(adapter.PrepareValue(KS::RESEARCH, c.field, true, &v));
        const std::string cut = ((*record).*c.get)().str();
        EXPECT_EQ(c.characters, Utf8Length(cut)) << c.field;
        // A find position of 0 means that the kept text is the beginning of the one given.
        EXPECT_EQ(0u, c.text.find(cut)) << c.field;
        // A cut counts as a change and a text that fits does not: the title goes from 300 to 255
        // characters and is marked, while the matter number is exactly 256 long, stays whole and
        // is not.
        EXPECT_EQ(cut.size() != c.text.size(), record->AnyFieldChanged()) << c.field;
    }
}

TEST_F(ResearchRecord, TheFlagRowMovesThroughThePellavoAdapterOnly)
{
    auto record = std::make_shared<CResearchPellavoData>();
    // Both adapters get the same pairs. The pellavo adapter knows all six, the flag table's as
    // well as the research ones; the research adapter refuses the four of the flag table.
    CResearchPellavoAdapter pellavo(record);
    CResearchAdapter research(std::make_shared<CResearchData>());
    // In the flag table the column order is not the index order: column 2 has index 28 and column
    // 1 has index 29.
    struct SPair {
        int table, field, pellavoIndex, researchIndex;
    } pairs[] = {
        {KS::RESEARCH, 26, 22, 22},   {KS::PELLAVOFLAGS, 0, 27, -1}, {KS::PELLAVOFLAGS, 2, 28, -1},
        {KS::PELLAVOFLAGS, 1, 29, -1}, {KS::PELLAVOFLAGS, 3, 30, -1}, {KS::RESEARCH, 3, 4, 4},
    };
    for (const SPair& p : pairs) {
        int index = -5;
        EXPECT_EQ(p.pellavoIndex >= 0, pellavo.RouteAction(p.table, p.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(p.pellavoIndex, index) << p.table << "/" << p.field;
        index = -5;
        EXPECT_EQ(p.researchIndex >= 0, research.RouteAction(p.table, p.field, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
        EXPECT_EQ(p.researchIndex >= 0 ? p.researchIndex : -5, index) << p.table << "/" << p.field;
    }

    // The flag's texts are the service's: they load only on its items; the row id on any.
    auto load = [&](int field, _variant_t value) {
        EXPECT_TRUE(pellavo.SetRecordValue(KS::PELLAVOFLAGS, field, &value)) << field;
    };
    load(0, _variant_t(3));
    load(2, _variant_t("greenc.bmp"));
    load(1, _variant_t("greenc"));
    // The record is not yet marked as a service item, so the row id 3 is kept while both texts are
    // dropped, although all three loads answered true.
    EXPECT_EQ(3u, record->GetFlagRowId());
    EXPECT_EQ("", record->GetFlagFileName().str());
    EXPECT_FALSE(record->IsFieldSet(CResearchPellavoData::eFlagName));
    record->SetIsVorbex(true);
    // The blue and green bitmaps show as no flag; every other name is kept.
    for (auto [given, held] : {std::pair{"greenc.bmp", "noflag.bmp"}, std::pair{"blueh.bmp", "noflag.bmp"},
                               std::pair{"redflag.bmp", "redflag.bmp"}, std::pair{"Greenc.bmp", "Greenc.bmp"}}) {
        // Names are matched with their letter case: "greenc.bmp" becomes "noflag.bmp", but
        // "Greenc.bmp" is kept.
        load(2, _variant_t(given));
        EXPECT_EQ(held, record->GetFlagFileName().str()) << given;
    }
    load(3, _variant_t(std::string(600, 'h')));
    record->ClearChanged();
    _variant_t v;
    EXPECT_TRUE(pellavo.PrepareValue(KS::PELLAVOFLAGS, 3, true, &v));
    EXPECT_EQ(512u, record->GetFlagHelpText().GetLength());

    // A copy carries the flag row; Clear empties it with the research fields.
    CResearchPellavoData copy;
    // The copy was never marked as a service item itself, yet it receives the flag's file name:
    // assignment carries the values over without the check that loading makes.
    copy = *record;
    EXPECT_EQ("Greenc.bmp", copy.GetFlagFileName().str());
    EXPECT_EQ(3u, copy.GetFlagRowId());
    copy.Clear();
    EXPECT_EQ(0u, copy.GetFlagRowId());
    EXPECT_EQ("", copy.GetFlagHelpText().str());
    EXPECT_EQ(6u, copy.GetPellavoFlagId2());
}

TEST_F(ResearchRecord, RequestDateAndTimeFromTextKeepTheOtherHalf)
{
    // The C locale reads numeric dates month first.
    CResearchData r;
    // The date setters below take text just on a service item, so the mark has to come before
    // them.
    r.SetIsVorbex(true);
    r.SetRequestDate(COleDateTime(2020, 1, 2, 13, 14, 15));
    r.ClearChanged();

    r.SetRequestDateFromText("3/4/2021");
    // The day comes from the text and 13:14:15 stays from the date held before.
    EXPECT_EQ("2021-03-04 13:14:15", r.GetRequestDate().Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_TRUE(r.IsFieldChanged(RD::eRequestDate));
    // The text replaces the whole time, not just the parts it names: the seconds go from 15 to 0,
    // while the day stays.
    r.SetRequestTimeFromText("1:05 AM");
    EXPECT_EQ("2021-03-04 01:05:00", r.GetRequestDate().Format("%Y-%m-%d %H:%M:%S"));
    // The same value again is still marked.
    r.ClearChanged();
    r.SetRequestDateFromText("2021-03-04");
    EXPECT_TRUE(r.IsFieldChanged(RD::eRequestDate));

    // Text that does not parse changes nothing, nor does any text on an item of the user's own.
    r.ClearChanged();
    // Neither text can be read, since 25 is not an hour; both the marks and the value must come
    // through untouched.
    r.SetRequestDateFromText("yesterday");
    r.SetRequestTimeFromText("25:00");
    EXPECT_FALSE(r.AnyFieldChanged());
    EXPECT_EQ("2021-03-04 01:05:00", r.GetRequestDate().Format("%Y-%m-%d %H:%M:%S"));
    CResearchData own;
    own.SetRequestDateFromText("2021-03-04");
    EXPECT_FALSE(own.IsFieldSet(RD::eRequestDate));

    // A time given to a request date that is not valid has no day: the date stays invalid.
    CResearchData fresh;
    fresh.SetIsVorbex(true);
    // The time has no day to join, so 10:00 is lost, yet the field is marked as changed. The date
    // set next therefore starts from midnight and not from 10:00.
    fresh.SetRequestTimeFromText("10:00");
    EXPECT_EQ(COleDateTime::invalid, fresh.GetRequestDate().GetStatus());
    EXPECT_TRUE(fresh.IsFieldChanged(RD::eRequestDate));
    // A date given to it takes midnight.
    fresh.SetRequestDateFromText("2019-12-31");
    EXPECT_EQ("2019-12-31 00:00:00", fresh.GetRequestDate().Format("%Y-%m-%d %H:%M:%S"));
}

TEST_F(ResearchRecord, StoredDatesAreAnsweredInLocalTime)
{
    // The rule puts local time five hours behind UTC, and four from the second Sunday in March to
    // the first Sunday in November. The dates are held in UTC, so the answers do not depend on the
    // machine's own zone.
    CTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    CResearchData r;
    r.SetIsVorbex(true);
    r.SetRequestDate(COleDateTime(2021, 7, 1, 12, 0, 0));
    r.SetPellavoUpdateDate(COleDateTime(2021, 1, 15, 3, 30, 0));
    // July has summer time, so 12:00 becomes 08:00. January has not, and 03:30 less five hours
    // falls on the evening before, so the day changes too.
    EXPECT_EQ("2021-07-01 08:00:00", r.GetRequestDateLocal().Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ("2021-01-14 22:30:00", r.GetPellavoUpdateDateLocal().Format("%Y-%m-%d %H:%M:%S"));
    // Dates that are not valid are answered as held.
    r.SetRequestDateStatus(COleDateTime::null);
    EXPECT_EQ(COleDateTime::null, r.GetRequestDateLocal().GetStatus());
    EXPECT_EQ(COleDateTime::invalid, CResearchData().GetPellavoUpdateDateLocal().GetStatus());
}
