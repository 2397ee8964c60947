// Annotation source records and their lists: equality, order, location texts, report dates,
// owning and non-owning lists.
#include "kestrindb/annotations/CSourceInfoVector.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

using kestrintest::CHome;
using kestrintest::CountLines;

namespace {

// Fills in just what the ordering and equality checks vary. The source id defaults to 1 rather
// than the constructor's -1, so keys compare by id unless a caller passes -1, and m_bFromView
// keeps its default of 1.
CSourceInfo Source(uint32_t annotation, int32_t type, const char* title, int32_t sourceId = 1, int32_t catOrder = 0,
                   uint32_t raw1 = 0)
{
    CSourceInfo s;
    s.m_nAnnotationId = annotation;
    s.m_nContentType = type;
    s.SetTitle(title);
    s.m_key.m_nSourceId = sourceId;
    s.m_nCatOrder = catOrder;
    s.m_location.m_nRawLocation1 = raw1;
    return s;
}

// Stands for a row read from the database. The raw locations and the image flag are left for the
// caller to set.
CSourcesBasicInfo Row(int32_t annotation, const char* title)
{
    CSourcesBasicInfo row;
    row.m_nAnnotationId = annotation;
    row.m_nContentType = 12;
    row.m_nSourceId = 1;
    row.m_strSourceTitle = title;
    row.m_strSourceGuid = "g";
    return row;
}

} // namespace

TEST(SourceInfo, DefaultsAndStoredRows)
{
    const CSourceInfo d;
    EXPECT_EQ(static_cast<uint32_t>(-1), d.m_nAnnotationId);
    EXPECT_EQ(-1, d.m_key.m_nSourceId);
    EXPECT_EQ(1, d.m_bFromView);
    EXPECT_EQ(-1, d.m_nNavCatID);
    EXPECT_EQ(-1, d.m_nCatOrder);

    CSourcesBasicInfo row = Row(7, "Memo");
    row.m_nRawLocation1 = 11;
    // The page sits in the upper 16 bits, so this is page 3.
    row.m_nDisplayLocationCache = 3 << 16;
    // 5 is neither 0 nor 1, so the check for m_bIsImage equal to 1 further down proves that the
    // flag is normalised and not copied.
    row.m_nIsImage = 5;
    const CSourceInfo stored(row);
    EXPECT_EQ(7u, stored.m_nAnnotationId);
    // A record built from a row counts as stored, while a default one counts as coming from the
    // view. Compare uses this flag to put stored records first.
    EXPECT_EQ(0, stored.m_bFromView);
    EXPECT_EQ(-1, stored.m_nItemId);
    EXPECT_EQ(11u, stored.m_location.m_nRawLocation1);
    EXPECT_EQ("Memo", stored.GetTitle().str());
    const CReportSourceInfo report(row);
    EXPECT_EQ(1, report.m_bIsImage);
    EXPECT_EQ(1, report.m_bColorIsNull);
    // The row carries no date, which has to show as an invalid status. The two checks below pin
    // what callers get from a default report record: an empty text and 0, not a formatted default
    // day.
    EXPECT_EQ(COleDateTime::invalid, report.m_dtDateTime.GetStatus());
    EXPECT_TRUE(CReportSourceInfo().GetDateText().IsEmpty());
    EXPECT_EQ(0, CReportSourceInfo().GetDateTime());
    EXPECT_TRUE(row == CSourcesBasicInfo(row));
    CSourcesBasicInfo other = row;
    // Differs from the original in the case of one letter, so row equality has to be case
    // sensitive.
    other.m_strSourceTitle = "memo";
    EXPECT_FALSE(row == other);
}

TEST(SourceInfo, EqualityLooksAtTheKeyValuesOnly)
{
    // Provides the log sink whose lines are counted at the end, so it has to exist before the null
    // comparisons write their warnings.
    CHome home(::testing::TempDir() + "/sourceinfo-eq");
    // A source id of -1 means that the key has no id, which makes the comparison fall back to the
    // GUID.
    CSourceInfo a = Source(4, 12, "Memo", -1);
    a.m_key.m_strSourceGuid = "ABC";
    CSourceInfo b = a;
    b.m_key.m_strSourceGuid = "abc";
    EXPECT_FALSE(a.IsEqaul(&b)); // no id: GUIDs compared exactly
    a.m_key.m_nSourceId = b.m_key.m_nSourceId = 9;
    EXPECT_TRUE(a.IsEqaul(&b)); // with ids the GUIDs are not looked at

    // Item id, category, order and the display cache do not count; raw locations do.
    b.m_nItemId = 55;
    b.m_nNavCatID = 3;
    b.m_nCatOrder = 8;
    // Page 5 in the display cache, against 0 in the other record.
    b.m_location.m_nDisplayLocation = 0x50000;
    EXPECT_TRUE(a.IsEqaul(&b));
    b.m_location.m_nRawLocation5 = 1;
    EXPECT_FALSE(a.IsEqaul(&b));
    EXPECT_TRUE(a == &b); // the annotation id alone
    b.SetTitle("memo");
    // Puts the raw location back, so that the case of the title is the one counted difference
    // left.
    b.m_location.m_nRawLocation5 = 0;
    EXPECT_FALSE(a.IsEqaul(&b));

    EXPECT_FALSE(a.IsEqaul(nullptr));
    EXPECT_FALSE(a == nullptr);
    // Two lines for the two null comparisons above: the operator leaves the same warning as
    // IsEqaul.
    EXPECT_EQ(2, CountLines(*home.sink, "No comparison object @ CSourceInfo::IsEqaul", CXLOG_WARN));

    // k1 and k2 have no id and differ in the case of their GUIDs; k3 and k4 share id 5 but not the
    // GUID. k1 and k3 share the GUID, so their order comes from the ids, -1 before 5.
    SSourceKey k1{-1, "x"}, k2{-1, "X"}, k3{5, "x"}, k4{5, "y"};
    EXPECT_TRUE(k1 != k2);
    EXPECT_TRUE(k3 == k4);
    EXPECT_TRUE(k1 < k3);
}

TEST(SourceInfo, OrderStoredRowsFirstAndTextsOfLocations)
{
    const CSourceInfo view = Source(1, 12, "Memo");
    // A copy that differs in nothing but the flag set next, so the flag alone decides both
    // comparisons.
    CSourceInfo stored = view;
    stored.m_bFromView = 0;
    EXPECT_LT(stored.Compare(view), 0);
    EXPECT_GT(view.Compare(stored), 0);
    EXPECT_EQ(0, view.Compare(view));
    // Category order before type before title; titles in natural order.
    EXPECT_LT(Source(1, 20, "B", 1, 1).Compare(Source(1, 0, "A", 1, 2)), 0);
    // Type 0 goes before type 12 although the title Z would go after A.
    EXPECT_LT(Source(1, 0, "Z").Compare(Source(1, 12, "A")), 0);
    // Comparing character by character would put "Exhibit 10" first, because '1' is less than '9'.
    // Natural order compares 9 with 10 as numbers.
    EXPECT_LT(Source(1, 12, "Exhibit 9").Compare(Source(1, 12, "Exhibit 10")), 0);
    // With category order, type and title equal, the raw location decides: 3 before 4.
    EXPECT_LT(Source(1, 12, "A", 1, 0, 3).Compare(Source(1, 12, "A", 1, 0, 4)), 0);

    // The display value holds the page above bit 16 and, for transcripts (type 0), the line above
    // bit 8: (12 << 16) | (5 << 8) reads as "12:5". Types 12, 19 and 20 show the page alone and
    // type 21 shows nothing.
    struct SCase {
        int32_t type;
        uint32_t display;
        const char* location;
    } cases[] = {
        {0, (12u << 16) | (5u << 8), "12:5"}, {12, 3u << 16, "3"}, {19, 3u << 16, "3"},
        {20, 3u << 16, "3"},                   {21, 3u << 16, ""},
    };
    for (const SCase& c : cases) {
        CSourceInfo s = Source(1, c.type, "Memo");
        s.m_location.m_nDisplayLocation = c.display;
        EXPECT_EQ(c.location, s.GetLocationText().str()) << c.type;
        // The two spaces stay even when the location is empty, so type 21 gives "  Memo".
        EXPECT_EQ(std::string(c.location) + "  Memo", s.GetDisplayText().str()) << c.type;
    }
}

TEST(SourceInfo, LocationOrderByContentType)
{
    // Raw values 3 and 5 are fixed at 0, since no case here varies them.
    const auto loc = [](uint32_t raw1, uint32_t raw2, uint32_t raw4, uint32_t display) {
        return CContentLocation(raw1, raw2, 0, raw4, 0, display);
    };
    // Transcripts by the start point of the range, whichever raw value holds it.
    EXPECT_LT(loc(0x20500, 0x10100, 0, 0).CompareByContentType(loc(0x10200, 0x30000, 0, 0), 0), 0);
    // The ranges run from 1 to 5 and from 1 to 9. Both start at 1, so they are equal although
    // their ends differ.
    EXPECT_EQ(0, loc(5, 1, 0, 0).CompareByContentType(loc(1, 9, 0, 0), 0));
    // Documents: page, raw 1, raw 4; research ignores raw 4; other types are equal.
    EXPECT_LT(loc(9, 0, 0, 1u << 16).CompareByContentType(loc(1, 0, 0, 2u << 16), 12), 0);
    // Page 1 and raw 1 agree here, so raw 4 decides, 5 before 6. The next check gives the same
    // values to type 20 and gets equality.
    EXPECT_LT(loc(1, 0, 5, 1u << 16).CompareByContentType(loc(1, 0, 6, 1u << 16), 19), 0);
    EXPECT_EQ(0, loc(1, 0, 5, 1u << 16).CompareByContentType(loc(1, 0, 6, 1u << 16), 20));
    EXPECT_EQ(0, loc(1, 0, 0, 1u << 16).CompareByContentType(loc(9, 0, 0, 7u << 16), 21));
}

TEST(SourceInfo, ReportDatesAndSameness)
{
    // Values are in days, so 0.4 / 86400 is 0.4 seconds and still the same moment, while 0.6
    // seconds is not. Two invalid dates never match, even with equal values; two null dates match
    // even with different ones; a valid date does not match a null one.
    struct SCase {
        double a, b;
        COleDateTime::DateTimeStatus sa, sb;
        bool same;
    } cases[] = {
        {100.0, 100.0 + 0.4 / 86400, COleDateTime::valid, COleDateTime::valid, true},
        {100.0, 100.0 + 0.6 / 86400, COleDateTime::valid, COleDateTime::valid, false},
        {1.0, 1.0, COleDateTime::invalid, COleDateTime::invalid, false},
        {1.0, 2.0, COleDateTime::null, COleDateTime::null, true},
        {1.0, 1.0, COleDateTime::valid, COleDateTime::null, false},
    };
    for (const SCase& c : cases) {
        CReportSourceInfo a, b;
        a.m_dtDateTime = COleDateTime(c.a);
        // Has to follow the assignment, which would otherwise replace the status along with the
        // value.
        a.m_dtDateTime.SetStatus(c.sa);
        b.m_dtDateTime = COleDateTime(c.b);
        b.m_dtDateTime.SetStatus(c.sb);
        EXPECT_EQ(c.same, a.IsSameReportSource(&b)) << c.a << " " << c.b;
    }
    CReportSourceInfo dated;
    dated.m_dtDateTime = COleDateTime(2021, 3, 4, 10, 0, 0);
    EXPECT_EQ("Mar 04, 2021", dated.GetDateText().str());
    EXPECT_NE(0, dated.GetDateTime());
    CReportSourceInfo coloured = dated;
    // The copy shares the date, so the colour alone makes the two records different.
    coloured.m_nColor = 5;
    EXPECT_FALSE(dated.IsSameReportSource(&coloured));
}

TEST(SourceInfoVector, OwningCopiesNonOwningListsTheCallersRecord)
{
    CSourceInfo mine = Source(3, 12, "Memo");
    CSourceInfoVector owning;
    ASSERT_TRUE(owning.AddSource(&mine, false));
    // Changed after the insertion: the owning list must still show "Memo", because it holds its
    // own copy.
    mine.SetTitle("Changed");
    EXPECT_EQ("Memo", owning[0]->GetTitle().str());
    EXPECT_NE(&mine, owning[0]);

    CSourceInfoVector_Unamanaged listing;
    ASSERT_TRUE(listing.AddSource(&mine, false));
    EXPECT_EQ(&mine, listing[0]);
    listing.RemoveAnnotation(3); // removed from the list, not deleted
    EXPECT_TRUE(listing.empty());
    EXPECT_EQ("Changed", mine.GetTitle().str());
    // Puts the record back so that the list is not empty when it is destroyed. The list is
    // declared after the record and is therefore destroyed first, while the record is still alive.
    listing.PushBack(&mine);
    // Destroying the non-owning list leaves the record alone (a double free would show here).
    EXPECT_FALSE(owning.AddSource(nullptr, false));
    // A null record gives -1, which cannot be mistaken for an index.
    EXPECT_EQ(-1, owning.InsertSorted(nullptr));
}

TEST(SourceInfoVector, SortedInsertionIndexesAndRemoval)
{
    CSourceInfoVector list;
    const CSourceInfo b1 = Source(10, 12, "B");
    EXPECT_EQ(0, list.InsertSorted(&b1));
    const CSourceInfo a = Source(11, 12, "A");
    // A goes before the B already present, so the order is now 11, 10.
    EXPECT_EQ(0, list.InsertSorted(&a));
    const CSourceInfo b2 = Source(12, 12, "B");
    EXPECT_EQ(2, list.InsertSorted(&b2)); // after the equal one
    EXPECT_EQ(10u, list[1]->m_nAnnotationId);
    EXPECT_EQ(12u, list[2]->m_nAnnotationId);

    // The index of the first record of the annotation after sorting: the older one.
    const CSourceInfo again = Source(11, 12, "Z");
    // A value that no insertion returns, so the check below passes only if AddSource has written
    // the index.
    int index = -5;
    ASSERT_TRUE(list.AddSource(&again, true, &index));
    EXPECT_EQ(0, index);
    // Sorted by title the list is now A (11), B (10), B (12), Z (11). The new record is last, yet
    // the index returned was 0, that of the A with the same annotation id.
    EXPECT_EQ(11u, list[3]->m_nAnnotationId);

    CSourceInfo found;
    EXPECT_TRUE(list.FindAndCopy(12, found));
    EXPECT_EQ(12u, found.m_nAnnotationId);
    EXPECT_FALSE(list.FindAndCopy(99, found));
    const CSourceInfo update = Source(10, 12, "C");
    EXPECT_TRUE(list.UpdateSource(&update, true, &index));
    // Renaming annotation 10 from B to C and sorting again gives A (11), B (12), C (10), Z (11),
    // so the record moves from index 1 to 2.
    EXPECT_EQ(2, index);
    const CSourceInfo missing = Source(99, 12, "C");
    EXPECT_FALSE(list.UpdateSource(&missing, true));

    // The arguments are content type and source id. No record has type 20, so nothing is removed
    // and the result is false.
    EXPECT_FALSE(list.RemoveSource(20, 1));
    EXPECT_TRUE(list.ContainsSource(12, 1));
    // Removes both records of annotation 11, A and Z, which leaves two.
    EXPECT_TRUE(list.RemoveAnnotation(11));
    EXPECT_EQ(2u, list.size());
    // One call removes both remaining records, since they share type 12 and source 1.
    EXPECT_TRUE(list.RemoveSource(12, 1));
    EXPECT_TRUE(list.empty());
}

TEST(SourceInfoVector, TitleUpdatesAndListOrder)
{
    CSourceInfoVector list;
    const CSourceInfo first = Source(1, 12, "Old", 4);
    const CSourceInfo second = Source(2, 12, "Other", 4);
    const CSourceInfo unrelated = Source(3, 12, "Keep", 5);
    list.PushBack(&first);
    list.PushBack(&second);
    list.PushBack(&unrelated);
    // The first match already has the title: nothing changes, later matches included.
    EXPECT_FALSE(list.UpdateSourceTitle(12, 4, "Old", true));
    EXPECT_EQ("Other", list[1]->GetTitle().str());
    // Both records of source 4 are renamed, and the sort then puts "Keep" of source 5 before the
    // two "New" ones.
    EXPECT_TRUE(list.UpdateSourceTitle(12, 4, "New", true));
    EXPECT_EQ("Keep", list[0]->GetTitle().str());
    EXPECT_EQ("New", list[1]->GetTitle().str());
    EXPECT_EQ("New", list[2]->GetTitle().str());

    CSourceInfoVector prefix;
    prefix.PushBack(list[0]);
    // The lists agree as far as the shorter one goes, and then the shorter one comes first. Once
    // the other two records are added they compare equal.
    EXPECT_EQ(-1, prefix.Compare(list));
    EXPECT_EQ(1, list.Compare(prefix));
    prefix.PushBack(list[1]);
    prefix.PushBack(list[2]);
    EXPECT_EQ(0, prefix.Compare(list));
    list.Clear();
    EXPECT_TRUE(list.empty());
}
