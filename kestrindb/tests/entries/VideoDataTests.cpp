// Video positions that may be null, the range text of two ends and the file names of transcripts.
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/core/KestrinVideoData.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "platform/devkitcx/CCXException.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
std::string RaisedText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CCXException& e) {
        return std::to_string(e.Kind()) + " " + e.Text();
    }
    return "no exception";
}
} // namespace

TEST(VideoData, NullPositionsRaiseAndZeroIsAValue)
{
    EXPECT_EQ("1 Object does not have a value", RaisedText([] { Nullable().Value(); }));
    EXPECT_EQ(0, Nullable(0).Value());
    EXPECT_FALSE(Nullable(-3).IsNull());

    const CKestrinVideoData empty;
    EXPECT_EQ(-1, empty.m_nId);
    EXPECT_EQ("1 BeginSourceIndex is null", RaisedText([&] { empty.GetBeginSourceIndex(); }));
    EXPECT_EQ("1 BeginMediaPosition is null", RaisedText([&] { empty.GetBeginMediaPosition(); }));
    EXPECT_EQ("1 EndSourceIndex is null", RaisedText([&] { empty.GetEndSourceIndex(); }));
    EXPECT_EQ("1 EndMediaPosition is null", RaisedText([&] { empty.GetEndMediaPosition(); }));

    const CKestrinVideoData zeros(7, 0, 0, 0, 0);
    EXPECT_EQ(7, zeros.m_nId);
    EXPECT_EQ(0, zeros.GetBeginSourceIndex() + zeros.GetBeginMediaPosition() + zeros.GetEndSourceIndex() +
                     zeros.GetEndMediaPosition());
    const CKestrinVideoData some(1, 2, 3000, 4, 5000);
    EXPECT_EQ(2, some.GetBeginSourceIndex());
    EXPECT_EQ(3000, some.GetBeginMediaPosition());
    EXPECT_EQ(4, some.GetEndSourceIndex());
    EXPECT_EQ(5000, some.GetEndMediaPosition());
}

TEST(ItemTexts, RangeTextOfTwoEnds)
{
    const struct {
        const char *first, *second, *joined;
    } cases[] = {
        {"", "", ""},
        {"", "ABC002", "ABC002"},
        {"ABC001", "", "ABC001"},
        {"abc001", "ABC001", "abc001"},
        {"ABC001", "ABC009", "ABC001 - ABC009"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.joined, JoinRangeText(c.first, c.second).str()) << c.first << "|" << c.second;
}

TEST(ItemTexts, TranscriptFilesAreNamedByTheirKind)
{
    CTranscriptRecord transcript;
    transcript.SetTitle("Smith 2019-05-06");
    EXPECT_EQ("Smith 2019-05-06.ptx", GetTranscriptFileName(transcript).str());
    transcript.SetIsRealtime(true);
    EXPECT_EQ("Smith 2019-05-06.rtx", GetTranscriptFileName(transcript).str());
}
