#include "fileutil/xml/CXmlNode.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class XMLDocTest : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(sink); }
    void TearDown() override { CCXLogger::Destroy(); }
    bool Logged(const std::string& start) const
    {
        for (const auto& text : sink->Texts())
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
    TestFolder dir;
};

TEST_F(XMLDocTest, UnknownParserLevelLoadsNothing)
{
    XMLDoc doc(2);
    EXPECT_FALSE(doc.loadXML("<a/>"));
    EXPECT_FALSE(doc.Load((dir / "x.xml").c_str()));
    EXPECT_TRUE(Logged("Failed to create xml parser m_eParserLevel = 2 Error = 0"));
}

TEST_F(XMLDocTest, ParseErrorsAreLoggedWithLineAndPosition)
{
    std::string path = dir / "bad.xml";
    TestFolder::Write(path, "<r>\n<a></r>");
    XMLDoc doc;
    EXPECT_FALSE(doc.Load(path.c_str()));
    EXPECT_TRUE(Logged("Error on line 2, position "));
    bool named = false;
    for (const auto& text : sink->Texts())
        named = named || text.find("in \"" + path + "\".\n\tXMLDoc ") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(Logged("LoadDocumentSync failed: c00ce"));
    EXPECT_FALSE(doc.GetLastError().IsEmpty());

    sink->Clear();
    EXPECT_FALSE(doc.Load((dir / "missing.xml").c_str()));
    EXPECT_FALSE(Logged("Error on line"));
    EXPECT_EQ(doc.GetParseErrorText(), "The system cannot find the file specified.");

    // Ill-formed text is a failure to load, not an empty success.
    EXPECT_FALSE(doc.loadXML("<a><b></a>"));
    EXPECT_TRUE(doc.loadXML("<a/>"));
    XMLDoc fresh;
    ASSERT_TRUE(fresh.loadXML("<a/>"));
    EXPECT_FALSE(fresh.Save());
    EXPECT_TRUE(doc.SaveAs((dir / "saved.xml").c_str()));
    EXPECT_NE(TestFolder::Read(dir / "saved.xml").find("<a/>"), std::string::npos);
}

TEST_F(XMLDocTest, AttributesChildrenAndText)
{
    XMLDoc doc;
    ASSERT_TRUE(doc.loadXML("<!DOCTYPE r [<!ENTITY e \"ENT\"><!ENTITY empty \"\">]>"
                            "<r n=\"42x\" s=\"t\"><c>1</c><d/><c>2</c><t> a &e; b&empty;</t></r>"));
    EXPECT_EQ(doc.GetDocTypeName(), "r");
    IXMLDOMElementPtr root = doc.GetDocumentElement();
    EXPECT_EQ(XMLDoc::GetNodeText(XMLDoc::FindChildNode(root, "c", 1)), "2");
    EXPECT_EQ(XMLDoc::FindChildNode(root, "c", 2), nullptr);
    EXPECT_EQ(doc.FindDocumentChildNode("d", 0)->nodeName(), "d");
    EXPECT_EQ(XMLDoc::GetTextContent(XMLDoc::FindChildNode(root, "t", 0)), "a ENT b");
    EXPECT_EQ(XMLDoc::GetAttributeInt(root->attributes(), "n"), 42);
    EXPECT_EQ(XMLDoc::GetAttributeValue(root, "s"), "t");
    EXPECT_EQ(XMLDoc::GetAttributeValue(root, "S"), "");
    EXPECT_EQ(XMLDoc::GetAttributeCount(root->attributes()), 2);
    EXPECT_EQ(XMLDoc::SelectNodes(root, "c")->length(), 2);

    EXPECT_TRUE(doc.PutAttributeValue(root, "s", "new"));
    EXPECT_TRUE(doc.PutAttributeValue(root, "added", "v"));
    EXPECT_FALSE(doc.PutAttributeValue(nullptr, "x", "y"));
    EXPECT_EQ(XMLDoc::GetAttributeValue(root, "s"), "new");
    EXPECT_TRUE(XMLDoc::HasAttribute(root, "added"));

    try {
        XMLDoc::GetAttributeInt(root->attributes(), "missing");
        ADD_FAILURE();
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Kind(), 1);
        EXPECT_EQ(e.Text(), "XML attribute missing not found.");
    }
    EXPECT_THROW(XMLDoc::GetAttributeInt(nullptr, "n"), CCXException);
}

TEST_F(XMLDocTest, GetTextContentOfEntityWithoutChildrenAddsABlank)
{
    XMLDoc doc;
    ASSERT_TRUE(doc.loadXML("<!DOCTYPE r [<!ENTITY none \"\">]><r>x&none;y</r>"));
    EXPECT_EQ(XMLDoc::GetTextContent(doc.GetDocumentElement()), "x y");
}

TEST(XmlEscape, Tables)
{
    struct Row {
        const char* in;
        const char* escaped;
    };
    for (const Row& row : {Row{"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;"}, Row{"q\"x>", "q&quot;x&gt;"},
                           Row{"f\fg\th\n", "f g\th\n"}, Row{"caf\xC3\xA9", "caf&#xE9;"},
                           Row{"\xE2\x82\xAC", "&#x20AC;"}, Row{"\x80", "&#x20AC;"},
                           // Noncharacters no XML reader takes, even as references.
                           Row{"a\xEF\xBF\xBF" "b", "a b"}, Row{"\xEF\xBF\xBE", " "}, Row{"\xEF\xBF\xBD", "&#xFFFD;"}})
        EXPECT_EQ(EscapeXmlText(row.in), row.escaped) << row.in;
    EXPECT_EQ(EscapeXmlTextLatin1("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xC3\xA9 &#x20AC;");

    for (const Row& row : {Row{"&amp;lt;", "&lt;"}, Row{"&#x41;&#x42;", "AB"}, Row{"&#x;", ""},
                           Row{"&#x41", "&#x41"}, Row{"&#xE9;", "\xC3\xA9"}, Row{"a&b", "a&b"},
                           Row{"&lt;&gt;&quot;&apos;", "<>\"'"}})
        EXPECT_EQ(UnescapeXmlText(row.in), row.escaped) << row.in;
    const char* text = "x<y> & \"z\" \xC3\xA9";
    EXPECT_EQ(UnescapeXmlText(EscapeXmlText(text)), text);
}

TEST(XmlEscape, EveryCodePointEscapesToTextAReaderLoadsInTextAndAttributes)
{
    std::vector<char32_t> points;
    for (char32_t cp = 1; cp < 0x800; ++cp)
        points.push_back(cp);
    for (char32_t cp : {0xD7FFu, 0xE000u, 0xFDD0u, 0xFFFDu, 0xFFFEu, 0xFFFFu, 0x10000u, 0x1FFFEu, 0x10FFFFu})
        points.push_back(cp);
    for (bool latin1 : {false, true}) {
        for (char32_t cp : points) {
            std::string utf8 = "a";
            AppendUtf8(utf8, cp);
            utf8 += "b";
            const std::string escaped = (latin1 ? EscapeXmlTextLatin1(utf8.c_str()) : EscapeXmlText(utf8.c_str())).GetString();
            XMLDoc doc;
            EXPECT_TRUE(doc.loadXML(("<r v=\"" + escaped + "\">" + escaped + "</r>").c_str()))
                << std::hex << uint32_t(cp) << " as " << escaped;
        }
    }
}

TEST(CXmlNode, AttributesByExactNameTextsAndNumbers)
{
    XMLDoc doc;
    ASSERT_TRUE(doc.loadXML("<r Year=\"2011\"><a>one </a><b>two<c>three</c></b></r>"));
    CXmlNode root(doc.GetDocumentElement());
    IXMLDOMNodePtr year = root.GetAttributeNode("Year");
    ASSERT_TRUE(year);
    EXPECT_EQ(year->text(), "2011");
    EXPECT_EQ(XmlNodeNumber(year), 2011);
    try {
        root.GetAttributeNode("year"); // names compare with their letter case
        ADD_FAILURE();
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "XML attribute not found");
        EXPECT_EQ(e.Detail(), "year");
    }
    EXPECT_EQ(root.GetText(), "one twothree"); // only child elements: their texts joined
    EXPECT_EQ(XmlNodeNumber(nullptr), 0);
    EXPECT_EQ(XmlNodeNumber(root.GetChildNodes().GetItem(0).GetNode()), 0);
}

TEST(CXmlNode, DatesAndMissingPieces)
{
    XMLDoc doc;
    ASSERT_TRUE(doc.loadXML("<r><d Year=\"2014\" Month=\"3\" Day=\"7\" Hour=\"15\" Minute=\"4\" Second=\"59\"/>"
                            "<n Year=\"2014\" Month=\"3\" Day=\"7\" Hour=\"1\" Minute=\"2\"/>"
                            "<bad Year=\"2014\" Month=\"13\" Day=\"1\"/><t>&amp;amp;</t></r>"));
    CXmlNode root(doc.GetDocumentElement());
    CXmlNodeList children = root.GetChildNodes();
    CXmlDate date;
    children.GetItem(0).GetDate(date, true);
    EXPECT_TRUE(date.valid);
    EXPECT_EQ(std::make_tuple(date.year, date.month, date.day, date.hour, date.minute, date.second),
              std::make_tuple(2014, 3, 7, 15, 4, 59));
    children.GetItem(0).GetDate(date, false);
    EXPECT_EQ(date.hour + date.minute + date.second, 0);
    try {
        children.GetItem(1).GetDate(date, true);
        ADD_FAILURE();
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "XML attribute not found");
        EXPECT_EQ(e.Detail(), "Second");
    }
    children.GetItem(1).GetDate(date, false);
    EXPECT_TRUE(date.valid);
    children.GetItem(2).GetDate(date, false);
    EXPECT_FALSE(date.valid);
    EXPECT_EQ(children.GetItem(3).GetText(), "&");
    EXPECT_EQ(children.GetItem(3).GetTagName(), "t");
    CXmlNode text(children.GetItem(3).GetNode()->firstChild());
    EXPECT_EQ(text.GetTagName(), "");
    try {
        children.GetItem(static_cast<int>(children.GetLength()));
        ADD_FAILURE();
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "CXmlNode exception");
        EXPECT_EQ(e.Detail(), "Bad node pointer");
    }
    EXPECT_THROW(CXmlNodeList(nullptr), CCXException);
    CXmlDate stored;
    XMLDoc::GetNodeDate(stored, children.GetItem(0).GetNode(), true);
    EXPECT_EQ(stored.second, 59);
    EXPECT_THROW(XMLDoc::GetNodeDate(stored, nullptr, true), CCXException);
}

const char* k_sheet = R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-16"/>
<xsl:param name="A"/><xsl:param name="B"/>
<xsl:template match="/"><xsl:value-of select="$A"/>-<xsl:value-of select="$B"/>-<xsl:value-of select="/r"/></xsl:template>
</xsl:stylesheet>)XSL";

TEST_F(XMLDocTest, TransformsWithParameters)
{
    XMLDoc sheet(3, true), input(3), plain(1);
    ASSERT_TRUE(sheet.loadXML(k_sheet));
    ASSERT_TRUE(input.loadXML("<r>d\xC3\xA9</r>"));
    ASSERT_TRUE(plain.loadXML("<r/>"));
    CXslParamList params;
    params.AddParam("A", "old");
    params.AddParam("B", true);
    params.AddParam("A", 7u);
    // Front insertion: the list is A=7, B=1, A=old, and the processor keeps the last value given.
    ASSERT_EQ(params.Items().front().second, "7");
    CString out;
    ASSERT_TRUE(sheet.TransformToString(&input, out, params));
    EXPECT_EQ(out, "old-1-d\xC3\xA9");
    EXPECT_FALSE(sheet.TransformToString(&plain, out, params));

    std::string path = dir / "out.txt";
    IStreamPtr stream = CreateXmlFileOutputStream(path.c_str());
    ASSERT_TRUE(stream);
    ASSERT_TRUE(sheet.Transform(&input, stream, CXslParamList()));
    stream.reset();
    EXPECT_EQ(TestFolder::Read(path).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(CreateXmlFileOutputStream((dir / "no/such/f").c_str()), nullptr);

    CXmlFileOutputStream closed;
    EXPECT_EQ(closed.Write("x", 1, nullptr), E_UNEXPECTED);
    EXPECT_EQ(closed.Read(nullptr, 0, nullptr), E_UNEXPECTED);
    EXPECT_EQ(closed.Stat(nullptr, 0), E_UNEXPECTED);
    ASSERT_TRUE(closed.Open((dir / "w.bin").c_str()));
    EXPECT_EQ(closed.Write("xy", 2, nullptr), S_OK);
}

TEST_F(XMLDocTest, AShortWriteIsAnErrorAndNoTransformIsReportedDone)
{
    XMLDoc sheet(3, true), input(3);
    ASSERT_TRUE(sheet.loadXML(k_sheet));
    ASSERT_TRUE(input.loadXML("<r>d</r>"));
    const std::string big(1 << 16, 'x');
    const struct {
        std::string target;
        std::string data;
        HRESULT result;
        ULONG written;
    } cases[] = {
        {dir / "ok.bin", "abc", S_OK, 3},
        {dir / "big.bin", big, S_OK, static_cast<ULONG>(big.size())},
        {"/dev/full", "abc", STG_E_MEDIUMFULL, 0},
        {"/dev/full", big, STG_E_MEDIUMFULL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CXmlFileOutputStream stream;
        ASSERT_TRUE(stream.Open(c.target.c_str()));
        ULONG written = 99;
        EXPECT_EQ(stream.Write(c.data.data(), static_cast<ULONG>(c.data.size()), &written), c.result);
        EXPECT_EQ(written, c.written);
        IStreamPtr output = CreateXmlFileOutputStream(c.target.c_str());
        ASSERT_TRUE(output);
        EXPECT_EQ(sheet.Transform(&input, output, CXslParamList()), c.result == S_OK);
    }
}

} // namespace
