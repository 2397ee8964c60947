// HTML and RTF through the whole export: golden SearchML, and the pages they lay out on.
#include <gtest/gtest.h>

#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"
#include "platform/docfilter/RtfReader.h"

using namespace docfilter;

namespace {

std::string Export(const std::string& bytes, const std::string& extension, uint32_t outputType)
{
    OpenDocument document;
    document.bytes = bytes;
    document.type = SniffFileType(bytes, extension);
    std::string xml;
    uint32_t result = ExportDocument(document, outputType, xml);
    return result == VT_OK ? xml : "error " + std::to_string(result);
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string SearchMl(const std::string& type, const std::string& paragraphs)
{
    return kHead + "<searchml><document type=\"" + type + "\"><doc_content>" + paragraphs +
           "</doc_content></document></searchml>";
}

std::string OnePage(const std::string& type, uint32_t last)
{
    return kHead + "<pageml><document type=\"" + type +
           "\"><page ordinal=\"1\" name=\"1\"><body><block startoffset=\"0\" endoffset=\"" +
           std::to_string(last) + "\"/></body></page></document></pageml>";
}

struct MarkupCase {
    const char* name;
    std::string bytes;
    std::string extension;
    std::string type;
    std::string searchMl;
    uint32_t lastPosition;
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

class MarkupExport : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupExport, WritesGoldenWordAndPageXml)
{
    const MarkupCase& c = GetParam();
    EXPECT_EQ(Export(c.bytes, c.extension, VT_OUTPUT_SEARCHML), SearchMl(c.type, c.searchMl));
    EXPECT_EQ(Export(c.bytes, c.extension, VT_OUTPUT_PAGEML), OnePage(c.type, c.lastPosition));
}

const std::string kLink = "<begin_tag type=\"hyperlink\"/>";
const std::string kLinkEnd = "<end_tag type=\"hyperlink\"/>";
const std::string kMark = "<begin_tag type=\"bookmark\"/>";
const std::string kMarkEnd = "<end_tag type=\"bookmark\"/>";

INSTANTIATE_TEST_SUITE_P(
    Readers, MarkupExport,
    ::testing::Values(
        MarkupCase{"HtmlScriptLinkAnchorPre",
                   "<!DOCTYPE html><html><head><title>T</title><style>p{}</style></head><body>"
                   "<p>One  <b>two</b>\n <a href=\"http://x/\">link</a></p><script>var a = 1;</script>"
                   "<div><a name=\"top\">mark</a> &amp; caf&eacute;</div><pre>a\n  b</pre></body></html>",
                   "", "HTML",
                   "<p offset=\"0\">T</p><p offset=\"2\">One two " + kLink + "link" + kLinkEnd +
                       "</p><p offset=\"15\">" + kMark + "mark" + kMarkEnd +
                       " &amp; caf\xC3\xA9</p><p offset=\"27\">a</p><p offset=\"29\">  b</p>",
                   31},
        MarkupCase{"HtmlByExtensionOnly", "plain <i>words</i>", "HTM", "HTML",
                   "<p offset=\"0\">plain words</p>", 10},
        MarkupCase{"RtfBoldCodePageUnicodeBookmarkLink",
                   "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\info{\\title x}}"
                   "\\pard\\b Bold\\b0  caf\\'e9 \\u8364? {\\*\\bkmkstart m}mark{\\*\\bkmkend m}\\par\r\n"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} \\{x\\}\\tab y}",
                   "rtf", "Rich Text Format",
                   "<p offset=\"0\">Bold caf\xC3\xA9 \xE2\x82\xAC " + kMark + "mark" + kMarkEnd +
                       "</p><p offset=\"17\">" + kLink + "link" + kLinkEnd + " {x}\ty</p>",
                   26},
        MarkupCase{"RtfUnicodeSkipCountAndOtherCodePage",
                   "{\\rtf1\\ansi\\ansicpg1251\\uc2 a\\u1078\\'e6\\'e6b\\'e6}", "", "Rich Text Format",
                   "<p offset=\"0\">a\xD0\xB6" "b*</p>", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupReaders, DamagedRtfAndDeepNesting)
{
    // Too deep a nesting is a damaged file; unbalanced groups read as far as they go.
    EXPECT_EQ(Export("{\\rtf1 " + std::string(300, '{') + "x", "", VT_OUTPUT_SEARCHML), "error 9");
    EXPECT_EQ(Export("{\\rtf1 a{b", "", VT_OUTPUT_SEARCHML),
              SearchMl("Rich Text Format", "<p offset=\"0\">ab</p>"));
    std::string deep = "<html><body>";
    for (int i = 0; i < 400; ++i)
        deep += "<div>";
    deep += "deep</body></html>";
    std::string xml = Export(deep, "", VT_OUTPUT_SEARCHML);
    EXPECT_EQ(xml.rfind(kHead, 0), 0u) << xml;
}

// The styled reading of an RTF: each paragraph as "[layout] text" with every run's start
// marked by its format in braces.
std::string Styled(const std::string& rtf)
{
    FilterDocument document;
    if (ReadRtf(rtf, document) != 0)
        return "damaged";
    std::string out;
    for (const FilterParagraph& p : document.paragraphs) {
        const FilterParagraphFormat& f = p.format;
        out += "[";
        out += "LCRJ"[f.alignment];
        for (auto [name, value] : {std::pair{" li", f.leftIndent}, {" ri", f.rightIndent}, {" fi", f.firstIndent},
                                   {" sb", f.spaceBefore}, {" sa", f.spaceAfter}})
            if (value)
                out += name + std::to_string(value);
        out += "] ";
        size_t run = 0;
        for (size_t i = 0; i <= p.text.size(); ++i) {
            for (; run < p.runs.size() && p.runs[run].at == i; ++run) {
                const FilterCharFormat& c = p.runs[run].format;
                out += "{";
                out += c.bold ? "b" : "";
                out += c.italic ? "i" : "";
                out += c.underline ? "u" : "";
                out += std::to_string(c.halfPoints) + (c.face.empty() ? "" : " " + c.face);
                if (!c.autoColour) {
                    char colour[16];
                    std::snprintf(colour, sizeof colour, " #%06X", c.colour);
                    out += colour;
                }
                out += "}";
            }
            if (i < p.text.size())
                out += static_cast<char>(p.text[i] < 0x80 ? p.text[i] : U'?');
        }
        out += " | ";
    }
    return out;
}

TEST(MarkupReaders, RtfGivesStyledRunsAndParagraphLayouts)
{
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss{\\*\\panose 0}Arial;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}";
    const std::pair<std::string, std::string> cases[] = {
        // No format words: the reader's default size, the default font.
        {head + "plain}", "[L] {0 Times New Roman}plain | "},
        // Bold and a size in a group; the group's end restores the format.
        {head + "a {\\b\\fs36 big} b}", "[L] {0 Times New Roman}a {b36 Times New Roman}big{0 Times New Roman} b | "},
        // \b0, italic, underline off, a font and colours; \plain resets, \cf0 is automatic.
        {head + "\\f1\\cf1\\i x\\i0\\ul y\\ulnone\\cf2 z\\plain w\\cf0 v}",
         "[L] {i0 Arial #0000FF}x{u0 Arial #0000FF}y{0 Arial #800000}z{0 Times New Roman}wv | "},
        // The layout of a paragraph is what holds at its \par; \pard resets it.
        {head + "\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 Title\\par\\pard Body\\par\\qr\\fs20 End}",
         "[C li720 ri360 fi-360 sb120 sa240] {0 Times New Roman}Title | [L] {0 Times New Roman}Body | "
         "[R] {20 Times New Roman}End | "},
        // The format carries over paragraphs; an empty paragraph keeps its run.
        {head + "\\b one\\par\\par two}", "[L] {b0 Times New Roman}one | [L] {b0 Times New Roman} | [L] {b0 Times New Roman}two | "},
        // Justified, and a font number the table lacks: no face.
        {head + "\\qj\\f9 j}", "[J] {0}j | "},
    };
    for (const auto& [rtf, expected] : cases)
        EXPECT_EQ(Styled(rtf), expected) << rtf;
}

}  // namespace
