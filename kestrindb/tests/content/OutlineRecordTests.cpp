// Outline records without a database: a reference's content id, the kind texts and the
// outline display list.
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reduces a list to its ids in list order, so that one comparison checks both order and content.
std::vector<uint32_t> Ids(const COutlineDisplayInfoVector& list)
{
    std::vector<uint32_t> ids;
    for (const COutlineDisplayInfo& info : list)
        ids.push_back(info.m_nOutlineId);
    return ids;
}

COutlineDisplayInfo Info(uint32_t id, const char* title, COleDateTime created, COleDateTime modified)
{
    // The other constructor arguments are fixed, so two records built here differ just by id,
    // title and dates unless a test changes a member itself.
    COutlineDisplayInfo info(id, title, 1, 1, "g");
    info.m_dtCreated = created;
    info.m_dtModified = modified;
    return info;
}

} // namespace

TEST(OutlineRecords, ContentIdSetsOneKindAndClearsTheOthers)
{
    struct Case {
        int kind;
        uint32_t transcript, document, pleading, research;
    };
    const Case cases[] = {
        {CKestrinDataTypes::eTranscript, 4, 0, 0, 0}, {CKestrinDataTypes::eDocument, 0, 4, 0, 0},
        {CKestrinDataTypes::ePleading, 0, 0, 4, 0},   {CKestrinDataTypes::eResearch, 0, 0, 0, 4},
        {CKestrinDataTypes::eOutline, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        COutlineReferenceData r(1, 2);
        // All four ids start at 8, so a 0 afterwards proves that SetContentId cleared the field
        // rather than left it. The outline kind has no field of its own: it clears all four and
        // stores 4 nowhere.
        r.m_nTranscriptId = r.m_nDocumentId = r.m_nPleadingId = r.m_nResearchId = 8;
        r.SetContentId(c.kind, 4);
        EXPECT_EQ((std::vector<uint32_t>{c.transcript, c.document, c.pleading, c.research}),
                  (std::vector<uint32_t>{r.m_nTranscriptId, r.m_nDocumentId, r.m_nPleadingId, r.m_nResearchId}))
            << c.kind;
    }
    const COutlineReferenceData fresh;
    EXPECT_EQ(-1, fresh.m_nRefOutlineOrder);
    EXPECT_EQ(0u, fresh.m_nRefLinkId);

    struct Text {
        int32_t value;
        const char* deponent;
        const char* outline;
    };
    // Both functions get the same number but know different ones: 2 is "Other" for a deponent and
    // "Trial" for an outline, 3 is "Expert" for a deponent and "Other" for an outline. A value
    // without a text, such as 0, gives "Other".
    for (const Text& t : {Text{1, "Fact Witness", "Deposition"}, Text{2, "Other", "Trial"},
                          Text{3, "Expert", "Other"}, Text{0, "Other", "Other"}}) {
        EXPECT_EQ(t.deponent, GetDeponentTypeText(t.value).str()) << t.value;
        EXPECT_EQ(t.outline, GetOutlineTypeText(t.value).str()) << t.value;
    }
}

TEST(OutlineDisplayList, SortsByTitleOrDateWithTheTitleAfterTheDate)
{
    // Outlines 1 and 2 share their created date, so sorting by it has to fall back on the title,
    // Alpha before beta. The modified dates all differ.
    const COleDateTime jan(2020, 1, 1, 0, 0, 0), feb(2020, 2, 1, 0, 0, 0), mar(2020, 3, 1, 0, 0, 0);
    COutlineDisplayInfoVector list;
    list.push_back(Info(1, "beta", feb, jan));
    list.push_back(Info(2, "Alpha", feb, mar));
    list.push_back(Info(3, "gamma", jan, feb));
    struct Case {
        int key;
        bool ascending;
        std::vector<uint32_t> ids;
    };
    // Descending order turns the tie around as well: by created date, ascending gives 3, 2, 1 and
    // descending gives 1, 2, 3, with beta now ahead of Alpha.
    const Case cases[] = {
        {0, true, {2, 1, 3}},  // titles without regard to case
        {0, false, {3, 1, 2}},
        {1, true, {3, 2, 1}},  // created; equal dates by title
        {1, false, {1, 2, 3}},
        {2, false, {2, 3, 1}}, // modified
        {7, true, {2, 1, 3}},  // any other key: by title
    };
    for (const Case& c : cases) {
        // The same list is sorted again for each case, so every sort starts from the order the
        // last one left and must not depend on it.
        list.Sort(c.key, c.ascending);
        EXPECT_EQ(c.ids, Ids(list)) << c.key << " " << c.ascending;
        // The key is kept as given: 7 sorts by title but is still answered as 7.
        EXPECT_EQ(c.key, list.GetSortKind());
        EXPECT_EQ(c.ascending, list.IsAscending());
    }
    // Sorting an empty list still stores key and direction. UpdateOutlineDisplayData takes
    // neither, so a later re-sort can go just by what the list holds.
    COutlineDisplayInfoVector empty;
    empty.Sort(2, false);
    EXPECT_EQ(2, empty.GetSortKind());
    EXPECT_FALSE(empty.IsAscending());
}

TEST(OutlineDisplayList, RemoveAndUpdateFindTheirElementById)
{
    const std::string home = ::testing::TempDir() + "outline-display-home";
    kestrintest::CHome logged(home);
    const COleDateTime jan(2020, 1, 1, 0, 0, 0);
    COutlineDisplayInfoVector list;
    for (uint32_t id : {1u, 2u, 3u, 4u})
        list.push_back(Info(id, std::string(1, static_cast<char>('a' + id)).c_str(), jan, jan));

    EXPECT_FALSE(list.Remove(9));
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 4}), Ids(list));

    // The titles are 'a' plus the id, so outlines 1, 3 and 4 are b, d and e, and sorting by title
    // leaves them where they are. The sink is cleared so that the zero-line check counts from
    // here.
    list.Sort(0, true);
    logged.sink->Clear();
    // The value -5 is no position, so finding it again proves that the index was not written.
    int index = -5;
    // Not in the list: nothing changes, nothing is logged.
    const COutlineDisplayInfo stranger = Info(9, "z", jan, jan);
    EXPECT_FALSE(list.UpdateOutlineDisplayData(&stranger, true, &index));
    EXPECT_EQ(-5, index);
    EXPECT_EQ(0u, logged.sink->Lines().size());
    EXPECT_FALSE(COutlineDisplayInfoVector().UpdateOutlineDisplayData(&stranger, true, &index));
    // A null pointer is refused like an unknown id, but it logs an error where the unknown id
    // stays silent.
    EXPECT_FALSE(list.UpdateOutlineDisplayData(nullptr, true, &index));
    EXPECT_EQ(1, kestrintest::CountLines(*logged.sink, "Trying to update invalid COutlineDisplayInfo.", CXLOG_ERROR));

    // The first outline, retitled to sort last: kept in place without a re-sort, moved with one.
    const COutlineDisplayInfo retitled = Info(1, "zulu", jan, jan);
    EXPECT_TRUE(list.UpdateOutlineDisplayData(&retitled, false, &index));
    EXPECT_EQ(0, index);
    EXPECT_TRUE(list[0] == retitled);
    // The index answered is the place after the re-sort: "zulu" moves behind d and e, so outline 1
    // goes from 0 to 2.
    EXPECT_TRUE(list.UpdateOutlineDisplayData(&retitled, true, &index));
    EXPECT_EQ((std::vector<uint32_t>{3, 4, 1}), Ids(list));
    EXPECT_EQ(2, index);
    // The index pointer may be left out when the caller does not need the new place.
    EXPECT_TRUE(list.UpdateOutlineDisplayData(&retitled, true));
}

TEST(OutlineDisplayList, EqualRecordsHaveDatesWithinHalfASecond)
{
    const COleDateTime jan(2020, 1, 1, 0, 0, 0);
    const COutlineDisplayInfo a = Info(1, "t", jan, jan);
    COutlineDisplayInfo b = a;
    // Dates count in days and a day has 86400 seconds, so 0.4 / 86400 is 0.4 seconds, inside the
    // half second, and 0.6 / 86400 is outside it.
    b.m_dtModified = COleDateTime(jan.GetDate() + 0.4 / 86400.0);
    EXPECT_TRUE(a == b);
    b.m_dtModified = COleDateTime(jan.GetDate() + 0.6 / 86400.0);
    EXPECT_FALSE(a == b);
    b = a;
    b.m_strGuid = "G";
    EXPECT_FALSE(a == b); // GUIDs compare with their letter case
    // Two null dates are equal, two invalid ones are not, and a null date differs from a valid
    // one. A record with an invalid date therefore does not equal even its twin.
    COutlineDisplayInfo nullA = a, nullB = a, invalidA = a, invalidB = a;
    nullA.m_dtCreated.SetStatus(COleDateTime::null);
    nullB.m_dtCreated.SetStatus(COleDateTime::null);
    invalidA.m_dtCreated.SetStatus(COleDateTime::invalid);
    invalidB.m_dtCreated.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(nullA == nullB);
    EXPECT_FALSE(invalidA == invalidB);
    EXPECT_FALSE(nullA == a);
}
