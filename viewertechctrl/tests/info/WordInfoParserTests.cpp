// SearchML into paragraphs: the SAX handler's states as one table, the parser's styles with their
// log lines and the e-mail rewrite, and the word information's lookups.
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

#include "platform/msxml/SaxReader.h"
#include "platform/win/WinTypes.h"
#include "viewertechctrl/info/CVTWordInfoSAXParser.h"
#include "viewertechctrl/info/CViewerTechWordInfo.h"
#include "viewertechctrl/info/CViewerTechWordInfoParser.h"

#include <boost/crc.hpp>
#include <zlib.h>

using namespace vttest;

namespace {

using Paragraphs = std::vector<std::pair<int32_t, std::string>>;

Paragraphs Of(const ParagraphList& list)
{
    Paragraphs out;
    for (const ParagraphData& p : list)
        out.emplace_back(p.m_nStart, p.m_strText);
    return out;
}

std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\"?><searchml><document type=\"Text\"><doc_content>" + body +
           "</doc_content></document></searchml>";
}

const std::string F(size_t n) { return std::string(n, '\x06'); }

struct SaxCase {
    const char* name;
    std::string xml;
    HRESULT result;
    Paragraphs paragraphs;
};

class SaxHandler : public TextLayerTest {};

TEST_F(SaxHandler, StatesAsATable)
{
    const SaxCase cases[] = {
        {"plain paragraph", Doc("<p offset=\"100\">Hello</p>"), S_OK, {{100, "Hello"}}},
        {"marker pads to its position", Doc("<p offset=\"100\">Hel<offset value=\"105\"/>lo</p>"), S_OK,
         {{100, "Hel" + F(2) + "lo"}}},
        {"marker not beyond the text", Doc("<p offset=\"100\">Hel<offset value=\"103\"/>lo</p>"), E_FAIL, {}},
        {"hidden run masks the text before it", Doc("<p offset=\"10\">ab<r hidden=\"on\">cd</r>ef</p>"), S_OK,
         {{10, F(2) + "ef"}}},
        {"hidden run first is kept", Doc("<p offset=\"10\"><r hidden=\"on\">cd</r>ef</p>"), S_OK, {{10, "cdef"}}},
        {"a run's first attribute decides, whatever its name",
         Doc("<p offset=\"10\">ab<r style=\"on\" hidden=\"off\">cd</r>ef</p>"), S_OK, {{10, F(2) + "ef"}}},
        {"bookmark text stays in the paragraph",
         Doc("<p offset=\"0\">a <begin_tag type=\"bookmark\"/>mark<end_tag type=\"bookmark\"/> b</p>"), S_OK,
         {{0, "a mark b"}}},
        {"mail header field is a paragraph of its own",
         Doc("<p offset=\"5\"><begin_tag type=\"mailtype_email\"/><begin_tag type=\"MAIL_SUBJECT\"/>Subject"
             "<end_tag type=\"MAIL_SUBJECT\"/><end_tag type=\"mailtype_email\"/></p>"),
         S_OK, {{5, "Subject"}, {12, ""}}},
        {"first text of a linked object",
         Doc("<p offset=\"0\">x<begin_tag type=\"linked_object\"/>obj<end_tag type=\"linked_object\"/>y</p>"), S_OK,
         {{0, "obj"}, {0, "xy"}}},
        {"target text dropped", Doc("<p offset=\"0\">keep<target>drop</target> on</p>"), S_OK, {{0, "keep on"}}},
        {"nested paragraph counts in the outer one",
         Doc("<p offset=\"0\">out <document type=\"x\"><p offset=\"4\">in</p></document></p>"), S_OK,
         {{4, "in"}, {0, "out in"}}},
        {"an unknown element's text is only counted", Doc("<p offset=\"0\">a<i>b</i>c</p>"), S_OK, {{0, "ac"}}},
        {"unexpected end logged and merged up", Doc("<p offset=\"0\">ab<r hidden=\"on\"><i>cd</i></r>e</p>"), S_OK,
         {{0, F(2) + "e"}}},
        {"p with attributes but no offset", Doc("<p id=\"1\">text</p>"), E_POINTER, {}},
        {"p without attributes takes the running position", Doc("chars<p>t</p>"), S_OK, {{5, "t"}}},
        {"characters under the root only count", "<searchml>abc<p>t</p></searchml>", S_OK, {{3, "t"}}},
        {"containers change no state",
         Doc("<p offset=\"1\">a</p><doc_properties/><record><p offset=\"3\">b</p></record>"), S_OK,
         {{1, "a"}, {3, "b"}}},
        {"characters beyond the code page are one '?' a position", Doc("<p offset=\"0\">\xE2\x82\xAC\xF0\x9F\x98\x80x</p>"),
         S_OK, {{0, "\x80?x"}}},
        {"marker beyond the bound of the file", Doc("<p offset=\"0\">a<offset value=\"4000000000\"/>b</p>"), E_FAIL, {}},
        {"offset beyond the bound of the file", Doc("<p offset=\"4000000000\">a</p>"), E_FAIL, {}},
    };
    for (const SaxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParagraphList list;
        CVTWordInfoSAXParser handler(list, 1u << 24);
        SAXXMLReader reader;
        reader.putContentHandler(&handler);
        EXPECT_EQ(c.result, reader.parse(c.xml));
        if (c.result == S_OK) {
            EXPECT_EQ(c.paragraphs, Of(list));
        }
    }
    EXPECT_EQ(1, Logged("Padding length (0) is less than pVal(103) - offset (100) + text length: 3", CXLOG_ERROR));
    EXPECT_EQ(1, Logged("Unexpected XML i Read State: 2", CXLOG_ERROR));
}

TEST_F(SaxHandler, ContiguityOfTheParagraphs)
{
    ParagraphList list;
    CVTWordInfoSAXParser handler(list);
    EXPECT_TRUE(handler.AreParagraphsContiguous());
    SAXXMLReader reader;
    reader.putContentHandler(&handler);
    ASSERT_EQ(S_OK, reader.parse(Doc("<p offset=\"0\">ab</p><p offset=\"3\">cd</p>")));
    EXPECT_TRUE(handler.AreParagraphsContiguous());
    list.back().m_nStart = 4;
    EXPECT_FALSE(handler.AreParagraphsContiguous());
}

class Parser : public TextLayerTest {
protected:
    void SetUp() override
    {
        TextLayerTest::SetUp();
        CViewerTechWordInfoParser::ForgetParsingStyle();
    }
    void TearDown() override
    {
        CViewerTechWordInfoParser::ForgetParsingStyle();
        TextLayerTest::TearDown();
    }
};

TEST_F(Parser, StylesAndTheirLogLines)
{
    const std::string xml =
        Doc("<p offset=\"0\">ab<r hidden=\"on\">cd</r></p><p offset=\"5\"><r hidden=\"on\">x</r>y</p>"
            "<p offset=\"9\"><begin_tag type=\"bookmark\"/>m<end_tag type=\"bookmark\"/></p>"
            "<p offset=\"12\"><begin_tag type=\"linked_object\"/>o<end_tag type=\"linked_object\"/></p>"
            "<p>no offset</p>");
    const fs::path file = Write("w.xml", xml);
    const char* sax = "unable to use SAX parser";
    {
        CViewerTechWordInfoParser parser; // style 0: SAX
        ASSERT_TRUE(parser.OpenAndParseOffsetXML(file.string(), false));
        EXPECT_EQ((Paragraphs{{0, F(2)}, {5, "xy"}, {9, "m"}, {12, "o"}, {12, ""}, {0, "no offset"}}),
                  Of(parser.GetParagraphs()));
        EXPECT_EQ(0, Logged(sax));
    }
    SetViewerSetting("VTXMLParsingStyle", 2);
    CViewerTechWordInfoParser::ForgetParsingStyle();
    {
        CViewerTechWordInfoParser parser; // the DOM walk: hidden-first and linked-object paragraphs left out
        ASSERT_TRUE(parser.OpenAndParseOffsetXML(file.string(), false));
        EXPECT_EQ((Paragraphs{{0, "abcd"}, {9, "m"}, {0, "no offset"}}), Of(parser.GetParagraphs()));
        EXPECT_EQ(1, Logged("CViewerTechWordInfoParser unable to use SAX parser on xml file '" + file.string() + "'.",
                            CXLOG_ERROR));
    }
    // Not well-formed: style 1 fails without the DOM and deletes the file it was told to.
    const fs::path bad = Write("bad.xml", "<searchml><p offset=\"0\">x</searchml>");
    SetViewerSetting("VTXMLParsingStyle", 1);
    CViewerTechWordInfoParser::ForgetParsingStyle();
    m_sink->Clear();
    {
        CViewerTechWordInfoParser parser;
        EXPECT_FALSE(parser.OpenAndParseOffsetXML(bad.string(), true));
        EXPECT_FALSE(parser.IsOpen());
        EXPECT_FALSE(fs::exists(bad));
        EXPECT_EQ(0, Logged(sax));
        EXPECT_EQ(1, Logged("An error occurred while parsing " + bad.string() + " : ", CXLOG_ERROR));
    }
    // Style 0 falls back on the DOM, which fails as well.
    SetViewerSetting("VTXMLParsingStyle", 0);
    CViewerTechWordInfoParser::ForgetParsingStyle();
    const fs::path bad2 = Write("bad2.xml", "<searchml><p>");
    CViewerTechWordInfoParser parser;
    EXPECT_FALSE(parser.OpenAndParseOffsetXML(bad2.string(), false));
    EXPECT_EQ(1, Logged(sax));
    // Once before the SAX read, once by the DOM read.
    EXPECT_EQ(2, Logged("CViewerTechWordInfoParser unable to open xml file '" + bad2.string() + "'."));
    EXPECT_TRUE(fs::exists(bad2));
}

TEST_F(Parser, AFileThatSaxRefusesIsReadByTheDomUnderStyleZero)
{
    // The marker lies behind the text: SAX fails, the DOM walk reads the paragraph whole.
    const fs::path file = Write("m.xml", Doc("<p offset=\"100\">Hel<offset value=\"103\"/>lo</p>"));
    CViewerTechWordInfoParser parser;
    ASSERT_TRUE(parser.OpenAndParseOffsetXML(file.string(), true));
    EXPECT_EQ((Paragraphs{{100, "Hello"}}), Of(parser.GetParagraphs()));
    EXPECT_TRUE(fs::exists(file)); // until Close
    parser.Close();
    EXPECT_FALSE(fs::exists(file));
    // An offset past the bound of the file's size fails the DOM road too.
    const fs::path huge = Write("h.xml", Doc("<p offset=\"4000000000\">a</p>"));
    EXPECT_FALSE(parser.OpenAndParseOffsetXML(huge.string(), false));
    EXPECT_EQ(2, Logged("Paragraph offset (4000000000) lies beyond the bound", CXLOG_ERROR)); // SAX, then the DOM
}

TEST_F(Parser, EmailRewriteInAPrivateCopy)
{
    const std::string email =
        "<searchml><document type=\"Outlook Email\"><doc_content>"
        "<p offset=\"0\">Body<document type=\"Rich Text Format\"><doc_content><p offset=\"4\">rtf</p></doc_content>"
        "</document></p>"
        "<p offset=\"8\">Att<document type=\"PDF\"><doc_content><p offset=\"11\">pdf</p></doc_content></document></p>"
        "<p offset=\"15\"><b><document type=\"Rich Text Format\"><p offset=\"15\">deep</p></document></b></p>"
        "</doc_content></document></searchml>";
    const fs::path file = Write("mail.xml", email);
    CViewerTechWordInfoParser parser;
    const std::string copy = parser.ModifyOffsetXML(file.string());
    ASSERT_NE(file.string(), copy);
    const std::string rewritten = ReadFile(copy);
    EXPECT_EQ(std::string::npos, rewritten.find("rtf"));
    EXPECT_NE(std::string::npos, rewritten.find("pdf"));
    EXPECT_NE(std::string::npos, rewritten.find("deep")); // not a direct child of its p
    EXPECT_EQ(email, ReadFile(file));                     // the given file stays as it was
    fs::remove(copy);

    ASSERT_TRUE(parser.OpenAndParseOffsetXML(file.string(), false));
    EXPECT_EQ((Paragraphs{{0, "Body"}, {11, "pdf"}, {8, "Attpdf"}, {15, ""}}),
              Of(parser.GetParagraphs()));
    EXPECT_EQ(email, ReadFile(file));
    // No copy is left behind in the temporary folder.
    for (const auto& entry : fs::directory_iterator(fs::path(copy).parent_path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("~EW"));

    const std::string word = "<searchml><document type=\"Microsoft Word 2007/2008\"><p offset=\"0\">x<document "
                             "type=\"Rich Text Format\"/></p></document></searchml>";
    const fs::path doc = Write("word.xml", word);
    EXPECT_EQ(doc.string(), parser.ModifyOffsetXML(doc.string()));
}

TEST_F(Parser, ParagraphEqualityAndTheCrc)
{
    ParagraphData a(0, std::string(39, 'a')), b(7, std::string(39, 'a'));
    EXPECT_TRUE(a == b);
    ParagraphData c(0, std::string(45, 'c')), d(0, std::string(44, 'c') + "d");
    EXPECT_TRUE(c == d); // hashes both still 0
    c.ComputeHash();
    d.ComputeHash();
    EXPECT_FALSE(c == d);
    const std::string forty(40, 'q');
    ParagraphData e(0, forty), f(0, std::string(39, 'q'));
    e.ComputeHash();
    f.ComputeHash();
    EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>(forty.data()), 40), e.m_dwHash); // zlib's CRC-32
    EXPECT_EQ(0u, f.m_dwHash);
}

class WordInfo : public TextLayerTest {
protected:
    void Open(const std::string& body)
    {
        ASSERT_TRUE(m_info.Open(Write("wi.xml", Doc(body)).string(), true));
    }
    CViewerTechWordInfo m_info;
};

TEST_F(WordInfo, NotOpenTexts)
{
    std::string s, t, u;
    EXPECT_EQ("Call to GetWord made when word information is not available or open.",
              ThrownText([&] { m_info.GetWord(0, 5, s, 0, false, false); }));
    EXPECT_EQ("Call to GetWord made when word information is not available or open.",
              ThrownText([&] { m_info.GetWord(0u, 1u, s); }));
    EXPECT_EQ("Call to GetWordWithContext made when word information is not available or open.",
              ThrownText([&] { m_info.GetWordWithContext(0, 2, s, t, u); }));
    uint32_t start = 0;
    EXPECT_EQ("Call to GetLineWords made when word information is not available or open.",
              ThrownText([&] { m_info.GetLineWords(0, 1, start, s, 0, false); }));
    EXPECT_FALSE(m_info.OpenAndParseOffsetXML("x", false));
}

TEST_F(WordInfo, RangesLinesAndWords)
{
    Open("<p offset=\"0\">Hello world</p><p offset=\"12\">Second</p>");
    std::string text;
    m_info.GetWord(3, 8, text, 0, false, false);
    EXPECT_EQ("lo wo", text);
    m_info.GetWord(3, 30, text, 0, false, false);
    EXPECT_EQ("lo worldSecond", text);
    m_info.GetWord(3, 30, text, 0, true, false);
    EXPECT_EQ("lo world\nSecond\n", text.substr(0, 16));
    uint32_t start = 99;
    m_info.GetLineWords(10, 15, start, text, 0, false);
    EXPECT_EQ("Hello worldSecond", text);
    EXPECT_EQ(0u, start);
    m_info.GetLineWords(11, 11, start, text, 0, false);
    EXPECT_EQ("Hello world", text);
    m_info.GetLineWords(18, 18, start, text, 0, false); // one past the last character
    EXPECT_EQ("Second", text);
    EXPECT_EQ(12u, start);
    m_info.GetLineWords(19, 19, start, text, 0, false); // two past
    EXPECT_EQ("", text);
    EXPECT_EQ(1, Logged("CViewerTechWordInfo::GetLineWords unable to location dwStart."));
}

TEST_F(WordInfo, WordScanContextAndCleaning)
{
    Open("<p offset=\"0\">x-ray, y</p><p offset=\"9\">a b c d e f g</p><p offset=\"23\">caf\xC3\xA9\xC2\xA0\xE2\x80\x9Cq\xE2\x80\x9D"
         "\xE2\x80\x98s\xE2\x80\x99\n\rz</p>"
         "<p offset=\"40\">ab<offset value=\"44\"/>cd</p>");
    std::string word = "unchanged";
    m_info.GetWord(0u, word);
    EXPECT_EQ("x-ray", word);
    m_info.GetWord(5u, word);
    EXPECT_EQ(", y", word);
    m_info.GetWord(23u, word);
    EXPECT_EQ("caf\xE9", word); // é is a letter, the no-break space a blank
    m_info.GetWord(1000u, word);
    EXPECT_EQ("caf\xE9", word);
    EXPECT_EQ(1, Logged("Call to GetWord failed: Unable to find word at position 1000."));

    std::string before, after;
    m_info.GetWordWithContext(15, 4, before, word, after);
    EXPECT_EQ(" b c ", before);
    EXPECT_EQ("d", word);
    EXPECT_EQ(" e f ", after);
    EXPECT_EQ("Call to GetWordWithContext failed: Unable to find word at position 5000. ()",
              ThrownText([&] { m_info.GetWordWithContext(5000, 2, before, word, after); }));

    std::string text;
    m_info.GetWord(23, 37, text, 0, false, true);
    EXPECT_EQ("caf\xE9 \"q\x94's\x92  z", text);
    m_info.GetWord(40, 46, text, 0, false, false);
    EXPECT_EQ("abcd", text); // the fillers are gone
}

} // namespace
