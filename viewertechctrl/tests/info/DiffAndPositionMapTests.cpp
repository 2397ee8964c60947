// The LCS diff (cases, the depth line, a property test against the brute-force LCS) and the
// position map between two versions of a text.
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

#include "viewertechctrl/info/CLCSDiff.h"
#include "viewertechctrl/info/CVTPositionMap.h"
#include "viewertechctrl/info/CViewerTechPageInfo.h"

#include <random>

using namespace vttest;

namespace {

using Items = std::vector<std::tuple<int, uint32_t, uint32_t>>;
constexpr uint32_t kNo = SDiffOutputItem::kNoIndex;

template <class S>
Items DiffOf(const S& a, const S& b)
{
    std::vector<SDiffOutputItem> out;
    CLCSDiff<S>(a, b).Diff(out);
    Items items;
    for (const SDiffOutputItem& i : out)
        items.emplace_back(i.kind, i.first, i.second);
    return items;
}

std::vector<char> Chars(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

template <class S>
size_t BruteLcs(const S& a, const S& b)
{
    std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// Every item of each sequence appears once, in order; pairs join equal items; their number is the LCS.
template <class S>
void CheckDiff(const S& a, const S& b)
{
    std::vector<SDiffOutputItem> out;
    CLCSDiff<S>(a, b).Diff(out);
    size_t nextA = 0, nextB = 0, pairs = 0;
    for (const SDiffOutputItem& i : out) {
        if (i.kind != SDiffOutputItem::eSecondOnly) {
            ASSERT_EQ(nextA, i.first);
            ++nextA;
        }
        if (i.kind != SDiffOutputItem::eFirstOnly) {
            ASSERT_EQ(nextB, i.second);
            ++nextB;
        }
        if (i.kind == SDiffOutputItem::eBoth) {
            ASSERT_TRUE(a[i.first] == b[i.second]);
            ++pairs;
        }
    }
    ASSERT_EQ(a.size(), nextA);
    ASSERT_EQ(b.size(), nextB);
    ASSERT_EQ(BruteLcs(a, b), pairs);
}

class Diff : public TextLayerTest {};

TEST_F(Diff, Cases)
{
    EXPECT_EQ((Items{{1, 0, 0}, {1, 1, 1}}), DiffOf(Chars("ab"), Chars("ab")));
    EXPECT_EQ(0, Logged("MiddleSnake")); // equal sequences end with the prefix
    EXPECT_EQ((Items{{1, 0, 0}, {2, 1, kNo}, {1, 2, 1}}), DiffOf(Chars("abc"), Chars("ac")));
    EXPECT_EQ((Items{{3, kNo, 0}, {3, kNo, 1}, {3, kNo, 2}}), DiffOf(Chars(""), Chars("xyz")));
    EXPECT_EQ((Items{{2, 0, kNo}}), DiffOf(Chars("x"), Chars("")));
    EXPECT_EQ((Items{{1, 0, 0}, {3, kNo, 1}}), DiffOf(Chars("a"), Chars("ab")));
    // A single difference inside the ranges lands where they part.
    EXPECT_EQ((Items{{2, 0, kNo}, {1, 1, 0}, {1, 2, 1}, {3, kNo, 2}, {1, 3, 3}, {2, 4, kNo}}),
              DiffOf(Chars("xabcy"), Chars("abzc")));
    m_sink->Clear();
    DiffOf(Chars("abcdef"), Chars("xbcdey"));
    EXPECT_EQ(1, Logged("|MiddleSnake: [0,6]/[0,6] => (", CXLOG_DEBUG));
    CCXLogger::GetLogger()->SetLogLevel(CXLOG_INFO);
    m_sink->Clear();
    DiffOf(Chars("abcdef"), Chars("xbcdey"));
    EXPECT_EQ(0, Logged("MiddleSnake"));
}

TEST_F(Diff, PropertyAgainstTheBruteForceLcs)
{
    CCXLogger::GetLogger()->SetLogLevel(CXLOG_INFO);
    std::mt19937 random(83);
    auto text = [&](size_t max, int letters) {
        std::string s(random() % (max + 1), 'a');
        for (char& c : s)
            c = static_cast<char>('a' + random() % letters);
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const int letters = 2 + round % 4;
        const std::string a = text(12, letters), b = text(12, letters);
        SCOPED_TRACE(a + " / " + b);
        CheckDiff(Chars(a), Chars(b));
        // The same as paragraphs: one a letter, compared by their texts.
        ParagraphList pa, pb;
        for (size_t i = 0; i < a.size(); ++i)
            pa.emplace_back(static_cast<int32_t>(2 * i), std::string(1, a[i]));
        for (size_t i = 0; i < b.size(); ++i)
            pb.emplace_back(static_cast<int32_t>(2 * i), std::string(1, b[i]));
        CheckDiff(CViewerTechParaDatas(pa), CViewerTechParaDatas(pb));
        if (HasFatalFailure())
            return;
    }
}

class PositionMap : public TextLayerTest {
protected:
    static ParagraphList List(std::initializer_list<std::pair<int32_t, std::string>> items)
    {
        ParagraphList list;
        for (const auto& [start, text] : items)
            list.emplace_back(start, text);
        return list;
    }
    static std::pair<bool, uint32_t> OldToNew(CTVRVTPositionMap& map, uint32_t position)
    {
        bool found = false;
        uint32_t mapped = 0;
        map.MapOldToNew(position, found, mapped);
        return {found, mapped};
    }
    static std::pair<bool, uint32_t> NewToOld(CTVRVTPositionMap& map, uint32_t position)
    {
        bool found = false;
        uint32_t mapped = 0;
        map.MapNewToOld(position, found, mapped);
        return {found, mapped};
    }
};

TEST_F(PositionMap, IdenticalInsertedAndChanged)
{
    const std::string longText(50, 'L');
    const CViewerTechParaDatas same(List({{0, "first"}, {6, longText}, {57, "last  "}}));
    auto identity = CTVRVTPositionMap::Create(same, same);
    for (uint32_t p : {0u, 3u, 6u, 40u, 57u, 60u})
        EXPECT_EQ(std::make_pair(true, p), OldToNew(*identity, p));

    // A paragraph put in front: old positions move by the difference, the new one has no origin.
    const CViewerTechParaDatas before(List({{0, "alpha"}, {6, "beta"}}));
    const CViewerTechParaDatas after(List({{0, "inserted"}, {9, "alpha"}, {15, "beta"}}));
    auto front = CTVRVTPositionMap::Create(before, after);
    EXPECT_EQ(std::make_pair(true, 9u), OldToNew(*front, 0));
    EXPECT_EQ(std::make_pair(true, 17u), OldToNew(*front, 8));
    EXPECT_EQ(std::make_pair(true, 2u), NewToOld(*front, 11));
    EXPECT_EQ(std::make_pair(false, 0xFFFFFFFFu), NewToOld(*front, 3));

    // A changed paragraph whose first 10 characters stay: those map, the changed part does not.
    const CViewerTechParaDatas oldText(List({{0, "same"}, {5, "0123456789abcdef"}}));
    const CViewerTechParaDatas newText(List({{0, "same"}, {5, "0123456789XYZ"}, {19, "more"}}));
    auto changed = CTVRVTPositionMap::Create(oldText, newText);
    EXPECT_EQ(std::make_pair(true, 9u), OldToNew(*changed, 9));
    EXPECT_EQ(std::make_pair(true, 14u), OldToNew(*changed, 14));
    EXPECT_FALSE(OldToNew(*changed, 17).first);
    EXPECT_FALSE(NewToOld(*changed, 20).first);
}

TEST_F(PositionMap, BlanksDroppedNegativeOffsetsAndThePageInformation)
{
    const CViewerTechParaDatas datas(List({{0, "a"}, {2, "   "}, {6, "b  "}}));
    ASSERT_EQ(2u, datas.GetCount());
    EXPECT_EQ(1u, datas.GetLength(1));
    EXPECT_THROW(datas.GetStart(2), std::out_of_range);

    COffsetRange range(5, 10, -20);
    EXPECT_EQ(0u, range.GetOffsetedPos(7));
    EXPECT_EQ(1, Logged("Position mapped to negative, pos7, offset:-20", CXLOG_ERROR));

    // The page information looks pages up through the map: old position 2 is new position 102.
    const fs::path file = Write("pm.xml", "<pageml><page ordinal=\"1\" name=\"1\"><body><b startoffset=\"0\" "
                                          "endoffset=\"99\"/></body></page><page ordinal=\"2\" name=\"2\"><body><b "
                                          "startoffset=\"100\" endoffset=\"199\"/></body></page></pageml>");
    CViewerTechPageInfo info;
    ASSERT_TRUE(info.Open(file.string(), false));
    const CViewerTechParaDatas oldList(List({{0, "abcdef"}}));
    const CViewerTechParaDatas newList(List({{0, std::string(60, 'n')}, {100, "abcdef"}}));
    info.SetPositionMap(CTVRVTPositionMap::Create(oldList, newList));
    EXPECT_EQ(2, info.GetPage(2));
}

} // namespace
