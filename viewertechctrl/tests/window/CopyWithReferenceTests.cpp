// Citation marks parsed, parallel citations formatted, and the copy of a selection with its
// citation onto the clipboard.
#include "viewertechctrl/info/CVXCopyWithReference.h"
#include "viewertechctrl/window/CViewerTechWndEx.h"
#include "viewertechctrl/tests/support/ViewerTestSupport.h"

using namespace vttest;

namespace {

// Flattens the parts into one string, "[cite|page|index|rest]" for each, so a single comparison
// checks the fields together with the number and order of the parts. No parts gives an empty
// string.
std::string Parts(const CitationParts& parts)
{
    std::string out;
    for (const SCitationPart& p : parts)
        out += "[" + p.cite + "|" + std::to_string(p.page) + "|" + std::to_string(p.index) + "|" + p.rest + "]";
    return out;
}

TEST(CitationMarks, ParsedIntoParts)
{
    // A part without a star page before the next cite keeps page 0, as "123 F.3d 456" does ahead
    // of "2001 VX 12345, *3". A lone "*5" succeeds with no parts, while an empty mark and bare
    // commas fail. At most three parts are expected, so "D, *11" is dropped, and a page too large
    // for an int ends at 2147483647.
    const struct {
        const char* mark;
        bool ok;
        const char* parts;
    } cases[] = {
        {"123 F.3d 456, *460", true, "[123 F.3d 456|460|1|]"},
        {"123 F.3d 456, 2001 VX 12345, *3", true, "[123 F.3d 456|0|1|][2001 VX 12345|3|2|]"},
        {"*5", true, ""},
        {"", false, ""},
        {",,,", false, ""},
        {"A, *1 n.2, B, *7, C, *9, D, *11", true, "[A|1|1|n.2][B|7|2|][C|9|3|]"},
        {"A, , B, *4", true, "[B|4|1|]"},
        {"A, **12x", true, "[A|12|1|x]"},
        {"A, *99999999999", true, "[A|2147483647|1|]"},
    };
    for (const auto& c : cases) {
        CitationParts parts;
        EXPECT_EQ(c.ok, CVXCopyWithReference::ParseCitationMark(c.mark, parts)) << c.mark;
        EXPECT_EQ(c.parts, Parts(parts)) << c.mark;
    }
}

TEST(CitationMarks, ParallelCitationsFormatted)
{
    // The result of the parse is ignored here, so a mark that yields no parts would still add an
    // empty list to the marks.
    auto parse = [](std::initializer_list<const char*> marks) {
        std::vector<CitationParts> all;
        for (const char* m : marks) {
            CitationParts parts;
            CVXCopyWithReference::ParseCitationMark(m, parts);
            all.push_back(parts);
        }
        return all;
    };
    // The range runs from the page of the first mark to the page of the last, so 460 and 461 give
    // "460-461". A cite equal to the title is left out, which leaves "460" alone. B stands in the
    // first mark but not in the second, so "A, 1-3" is all that remains.
    const struct {
        std::vector<CitationParts> marks;
        const char* title;
        const char* out;
    } cases[] = {
        {parse({"123 F.3d 456, *460", "123 F.3d 456, *461"}), "Smith v. Jones", "123 F.3d 456, 460-461"},
        {parse({"123 F.3d 456, *460"}), "123 F.3d 456", "460"},
        {parse({"A, *1, B, *2", "A, *3"}), "T", "A, 1-3"},
        {parse({"A, B"}), "T", "A"},  // B has no page: the mark holds A alone
        {{}, "T", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        // Formatting succeeds for an empty list of marks as well and leaves the text empty.
        EXPECT_TRUE(CVXCopyWithReference::FormatParallelCitations(out, c.marks, c.title));
        EXPECT_EQ(c.out, out);
    }
}

class CopyWithReference : public ViewerTest {};

TEST_F(CopyWithReference, StarPagesOfTheSelectionGoToTheClipboard)
{
    std::string html = "<html><body><p><a href=\"copywithreference:123 F.3d 456, *460\">*460</a> first part "
                       "<a href=\"copywithreference:123 F.3d 456, *461\">*461</a> second part</p></body></html>";
    CViewerTechWndEx viewer;
    Open(viewer, "a.html", html);
    // Both star pages must be known before the citation is built, since the expected range takes
    // one end from each.
    ASSERT_EQ(2u, viewer.GetStarAnnotations(false).size());
    viewer.SetCitation(1, "Smith v. Jones", "(2d Cir. 1999)");
    // The text reads "*460 first part *461 second part". Offset 6 lies inside "first", past the
    // mark at 0 to 4, and the range covers *461 at 16 to 20. Page 460 therefore has to come from
    // the mark before the selection.
    viewer.SelectOffsets(6, 30);
    viewer.CopySelectionToClipboardWithCitation();
    auto calls = m_ui.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("CopyTextToClipboard", calls[0].operation);
    EXPECT_EQ(viewer.GetSelectedText() + "\r\n\r\nSmith v. Jones 123 F.3d 456, 460-461 (2d Cir. 1999)\r\n\r\n",
              calls[0].text);
}

TEST_F(CopyWithReference, ASelectionWithoutCitationGoesToTheClipboardAsItIs)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "alpha beta gamma");
    viewer.SelectOffsets(6, 10);
    viewer.CopySelectionToClipboard();
    auto calls = m_ui.Calls();
    // The count is asserted, not just expected, because the next line reads the first call.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("beta", calls[0].text);
}

TEST_F(CopyWithReference, PageCitationWithoutStarPagesAndPlainTextWithoutACitation)
{
    CViewerTechWndEx viewer;
    Open(viewer, "a.txt", Lines(400));  // pages of 60 lines
    // The page info is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(viewer.GetPageInfo());
    viewer.SetCitation(0, "Smith v. Jones", "");
    uint32_t start = 60 * 3 * 7 + 5;  // inside page 4 (7-character lines up to "line 99")
    viewer.SelectOffsets(start, start + 1500);
    std::string text = viewer.SelectionTextWithCitation();
    // The expected numbers are asked from the page info, so the check does not rest on where the
    // page breaks fall. The end of a selection is exclusive, which makes start + 1499 the last
    // selected character.
    std::string page4 = std::to_string(viewer.GetPageInfo()->GetPage(start));
    std::string last = std::to_string(viewer.GetPageInfo()->GetPage(start + 1499));
    // Compares the tail alone: its length is that of the citation without numbers plus the digits
    // of both pages.
    EXPECT_EQ("\r\n\r\n(Smith v. Jones at " + page4 + "-" + last + ".)\r\n\r\n",
              text.substr(text.size() - (std::string("\r\n\r\n(Smith v. Jones at -.)\r\n\r\n").size() +
                                         page4.size() + last.size())));
    // With an empty title nothing is appended, not even the blank lines.
    viewer.SetCitation(0, "", "");
    EXPECT_EQ(viewer.GetSelectedText(), viewer.SelectionTextWithCitation());
    // A citation kind without star pages: the warning, and the title alone.
    viewer.SetCitation(1, "Smith v. Jones", "");
    CVtCopyWithReferenceImpl reference(&viewer.GetStarAnnotations(false), 1, "Smith v. Jones", "");
    std::vector<std::string> marks;
    EXPECT_FALSE(reference.GetCitations(0, 10, marks));
    // The count is taken before the viewer builds its own citation below, so it covers the direct
    // call alone.
    EXPECT_EQ(1, Logged("Could not find star pagination references", CXLOG_WARN));
    EXPECT_EQ(viewer.GetSelectedText() + "\r\n\r\nSmith v. Jones\r\n\r\n", viewer.SelectionTextWithCitation());
}

}  // namespace
