// Designation records without a database: content, point and range texts, equality.
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t P(uint32_t page, uint32_t line, uint32_t column = 0)
{
    return page << 16 | line << 8 | column;
}

} // namespace

TEST(DesignationRecords, ContentNeedsNotesOrMoreThanOneLineStep)
{
    struct Case {
        uint32_t start, end;
        const char* notes;
        bool content;
    };
    const Case cases[] = {
        {P(1, 2), P(1, 3), "", false},     // 256: one line step
        {P(1, 2), P(1, 3, 1), "", true},   // 257: a line and a column
        {P(1, 2), P(1, 2), "why", true},   // notes whatever the length
        {P(2, 0), P(1, 0), "", false},     // a reversed range is no stretch
    };
    for (const Case& c : cases) {
        CTranscriptDesignationData d(1, 1, c.notes, c.start, c.end, c.start, c.end, 1, 1);
        EXPECT_EQ(c.content, d.HasContent()) << c.start << "-" << c.end << " '" << c.notes << "'";
    }
    EXPECT_EQ("18:10", GetDesignationPointText(P(18, 10, 5)).str());
    EXPECT_EQ("65535:255", GetDesignationPointText(0xFFFFFFFFul).str());
    CTranscriptDesignationData d(1, 1, "", P(1, 1), P(2, 2), P(3, 4, 9), P(12, 25), 1, 1);
    EXPECT_EQ("3:4 - 12:25", d.GetRangeText().str());

    // Equality leaves out the user, the date and the type's data; notes compare exactly.
    CTranscriptDesignationData other = d;
    other.m_nUserId = 9;
    other.m_dtDateTime = COleDateTime(2020, 1, 1, 0, 0, 0);
    other.m_typeData.m_strName = "Defendant";
    EXPECT_TRUE(other == d);
    other.m_strNotes = "A";
    d.m_strNotes = "a";
    EXPECT_FALSE(other == d);
    EXPECT_EQ(16776960u, CDesignationTypeData().m_nColor);
}
