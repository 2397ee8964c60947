// Transcript summaries as values: what counts as content, their range texts and equality.
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <gtest/gtest.h>

namespace {
uint32_t At(unsigned page, unsigned line, unsigned column = 0)
{
    return CTranscriptPoint(page, line, column).GetPacked();
}
} // namespace

TEST(TranscriptSummaryData, ContentIsATextOrMoreThanOneLineStep)
{
    struct SCase {
        const char *subject, *text;
        uint32_t start, end;
        bool content;
    } cases[] = {
        {"", "", At(12, 3), At(12, 4), false},      // one line step
        {"", "", At(12, 3), At(12, 5), true},       // two
        {"", "", At(12, 3), At(12, 3), false},      // none
        {"", "", At(12, 3), At(12, 4, 1), true},    // a column beyond the step
        {"", "", At(12, 4), At(12, 3), false},      // reversed
        {"", "", At(12, 24), At(13, 1), true},      // across the page
        {"Cross", "", At(12, 3), At(12, 3), true},
        {"", "note", At(12, 3), At(12, 3), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.content, CTranscriptSummaryData(1, 2, c.subject, c.text, c.start, c.end, 0, 0).HasContent())
            << c.subject << "/" << c.text << " " << c.start << "-" << c.end;
}

TEST(TranscriptSummaryData, RangeTextsShowTheDisplayedPagesAndLines)
{
    const CTranscriptSummaryData s(1, 2, "S", "T", At(1, 1), At(9, 9), At(3, 12, 7), At(4, 2, 255));
    EXPECT_EQ("3:12", s.GetStartText().str());
    EXPECT_EQ("4:2", s.GetEndText().str());
    EXPECT_EQ("3:12 - 4:2", s.GetRangeText().str());
    EXPECT_EQ("0:0 - 0:0", CTranscriptSummaryData().GetRangeText().str());
}

TEST(TranscriptSummaryData, EqualityLeavesTheWriterOut)
{
    const CTranscriptSummaryData a(1, 2, "Subject", "Text", 10, 20, 30, 40, 7);
    CTranscriptSummaryData b = a;
    b.m_nUserId = 8;
    EXPECT_TRUE(a == b);
    struct SChange {
        const char* what;
        void (*change)(CTranscriptSummaryData&);
    } changes[] = {
        {"id", [](CTranscriptSummaryData& d) { d.m_nSummaryId = 9; }},
        {"transcript", [](CTranscriptSummaryData& d) { d.m_nTranscriptId = 9; }},
        {"subject case", [](CTranscriptSummaryData& d) { d.m_strSubject = "subject"; }},
        {"text case", [](CTranscriptSummaryData& d) { d.m_strSummaryText = "text"; }},
        {"start", [](CTranscriptSummaryData& d) { d.m_nStartLocation = 11; }},
        {"end", [](CTranscriptSummaryData& d) { d.m_nEndLocation = 21; }},
        {"display start", [](CTranscriptSummaryData& d) { d.m_nDisplayLocationStart = 31; }},
        {"display end", [](CTranscriptSummaryData& d) { d.m_nDisplayLocationEnd = 41; }},
    };
    for (const SChange& c : changes) {
        CTranscriptSummaryData d = a;
        c.change(d);
        EXPECT_TRUE(a != d) << c.what;
    }
}
