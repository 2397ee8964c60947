// HTML and RTF through the whole export: golden SearchML, and the pages they lay out on.
#include <gtest/gtest.h>

#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"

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

}  // namespace
