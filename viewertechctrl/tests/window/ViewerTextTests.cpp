// The viewer's text by offset over the engine: words before, after and around, the real word of a
// hit, word starts by kind, and the selection through a position map.
#include "viewertechctrl/tests/support/ViewerTestSupport.h"

using namespace vttest;

namespace {

// Old offsets are the new ones shifted by a constant; an offset below the shift has no image.
class CShiftMap : public IVTPositionMap {
public:
    explicit CShiftMap(uint32_t shift) : m_shift(shift) {}
    void MapOldToNew(uint32_t p, bool& found, uint32_t& mapped) override
    {
        found = p >= m_shift;
        mapped = p - m_shift;
    }
    void MapNewToOld(uint32_t p, bool& found, uint32_t& mapped) override
    {
        found = true;
        mapped = p + m_shift;
    }

private:
    uint32_t m_shift;
};

class ViewerText : public ViewerTest {};

TEST_F(ViewerText, WordsBeforeAndAfter)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "the quick  brown fox");
    EXPECT_EQ(" quick  brown ", viewer.GetWordsBefore(17, 2));  // at the 'f' of "fox"
    EXPECT_EQ("", viewer.GetWordsBefore(17, 0));
    viewer.CloseFile();
    Open(viewer, "b.txt", "the quick brown fox");
    EXPECT_EQ("quick brown", viewer.GetWordsAfter(4, 1));  // at the 'q'
    EXPECT_EQ("the", viewer.GetWordsAfter(0, 0));
    EXPECT_EQ("", viewer.GetWordsAfter(0, -1));
}

TEST_F(ViewerText, RealWordKeepsJoiningPunctuation)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "Smith's, and 42-x");
    EXPECT_EQ("Smith's", viewer.GetRealWord(0, "Smith"));
    EXPECT_EQ("42-x", viewer.GetRealWord(13, ""));
    EXPECT_EQ("", viewer.GetRealWord(5000, "x"));
}

TEST_F(ViewerText, WordsAroundBothWays)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "alpha beta gamma delta");
    EXPECT_EQ("beta", viewer.GetWordsAround(12, 1));    // from "gamma" one back
    EXPECT_EQ("alpha", viewer.GetWordsAround(12, 2));
    EXPECT_EQ("delta", viewer.GetWordsAround(12, -1));  // one forward
    EXPECT_EQ("beta", viewer.GetWordBefore(12, 1));
    EXPECT_EQ("delta", viewer.GetWordAfter(12, 1));
    EXPECT_EQ("alpha", viewer.GetWordsAround(2, 3));    // the stepping ends at 0: the word itself
    EXPECT_EQ("", viewer.GetWordsAround(9999, 1));
}

TEST_F(ViewerText, TextBoundsWordStartsAndReadWord)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "one (two) three");
    EXPECT_EQ("(two)", viewer.GetText(4, 9));
    EXPECT_EQ("", viewer.GetTextRuntime(4, 9999));  // beyond the end of a paginated document
    EXPECT_EQ(4u, viewer.GetWordStart(6) - 1);       // the word "two" starts at 5
    EXPECT_EQ(8u, viewer.GetWordEnd(6));
    EXPECT_EQ(0u, viewer.GetWordStart(9999));
    EXPECT_EQ("tw", viewer.GetTextFromWordStart(7));
    EXPECT_EQ("o", viewer.GetTextToWordEnd(7));
    std::string word;
    EXPECT_EQ(9u, viewer.ReadWordAt(4, word));
    EXPECT_EQ("(two", word);  // what is held back at the blank is dropped
    EXPECT_TRUE(viewer.IsTextPosition(3));
    EXPECT_FALSE(viewer.IsTextPosition(9999));
    EXPECT_EQ(6u, viewer.AdjustToWordStart(6));  // not word processing: unchanged
}

TEST_F(ViewerText, WordStartAdjustedForWordProcessingOnly)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.rtf", "{\\rtf1\\ansi one (two) three\\par}");
    ASSERT_EQ(1, viewer.GetKind());
    EXPECT_EQ(5u, viewer.AdjustToWordStart(4));   // past "(" to the 't'
    EXPECT_EQ(10u, viewer.AdjustToWordStart(8));  // past ") " to "three"
    viewer.CloseFile();
    Open(viewer, "b.txt", "one (two) three");
    EXPECT_EQ(4u, viewer.AdjustToWordStart(4));
}

TEST_F(ViewerText, SelectionThroughAPositionMap)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "0123456789 abcdefghij");
    viewer.SetPositionMap(std::make_shared<CShiftMap>(100));
    EXPECT_EQ(0, viewer.SelectOffsets(111, 115));
    uint32_t s = 0, e = 0;
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(11u, s);
    EXPECT_EQ(15u, e);
    viewer.GetSelectionOffsets(s, e);
    EXPECT_EQ(111u, s);
    EXPECT_EQ(115u, e);
    EXPECT_EQ("abcd", viewer.GetSelectedText());
    EXPECT_EQ("", viewer.GetRealWord(5, "x"));  // no image in the document
    EXPECT_NE(VT_OK, static_cast<uint32_t>(viewer.SelectOffsets(5, 8)));
}

}  // namespace
