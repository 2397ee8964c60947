// DTD-reading loads: where the external DTD may come from, what an unreadable one makes of the
// load, identifiers and defaults it declares; white space; the folders beside the program.
#include "platform/msxml/XmlDom.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The same DTD text is written to four places, so a case's outcome depends on where the file lies
// and not on what it holds. The document's own folder and those below it may supply the DTD, as
// may the program's Xml folder; another folder of the program may not.
TEST(XmlDtd, ReadsOnlyFromItsFoldersAndFailsOnAnUnreadableDtd)
{
    TestFolder program, other;
    fs::create_directories(program / "Xml");
    // The setting outlives this test's objects, so the last line of the test puts it back to an
    // empty string.
    XmlFolders::SetProgramFolder(program.Path());
    const std::string dtd = "<!ELEMENT r (e)*><!ELEMENT e EMPTY><!ATTLIST e key ID #IMPLIED kind CDATA \"plain\">";
    TestFolder::Write(program / "Xml/known.dtd", dtd);
    TestFolder::Write(other / "beside.dtd", dtd);
    fs::create_directories(other / "sub");
    TestFolder::Write(other / "sub/deeper.dtd", dtd);
    fs::create_directories(program / "elsewhere");
    TestFolder::Write(program / "elsewhere/far.dtd", dtd);
    struct {
        std::string system;
        bool loads;
    } cases[] = {
        {"beside.dtd", true},
        {"sub/deeper.dtd", true},
        {program / "Xml/known.dtd", true},
        {"file://" + program / "Xml/known.dtd", true},
        {program / "elsewhere/far.dtd", false},
        {"../" + fs::path(program.Path()).filename().string() + "/elsewhere/far.dtd", false},
        {"missing.dtd", false},
        {"http://127.0.0.1:9/x.dtd", false},
        {"ftp://127.0.0.1/x.dtd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        TestFolder::Write(other / "doc.xml", "<!DOCTYPE r SYSTEM \"" + c.system + "\">\n<r><e key=\"k1\"/></r>");
        auto doc = IXMLDOMDocument::Create();
        doc->resolveExternals = true;
        EXPECT_EQ(c.loads ? S_OK : S_FALSE, doc->load(other / "doc.xml", other / "doc.xml"));
        if (c.loads) {
            // Nothing in the document itself marks key as an identifier, so finding the element
            // proves that the DTD was read.
            IXMLDOMNodePtr e = doc->nodeFromID("k1");
            ASSERT_TRUE(e);
            EXPECT_EQ("plain", e->attributes()->getNamedItem("kind")->nodeValue()); // the DTD's default
        } else {
            auto error = doc->parseError();
            EXPECT_LT(error->errorCode, 0);
            EXPECT_EQ(1, error->line);
            // A position of 0 means that the reason begins with this text. The next check looks
            // for the end of the quoted name, and each failing case names a file ending in .dtd.
            EXPECT_EQ(0u, error->reason.find("Error processing resource '"));
            EXPECT_NE(std::string::npos, error->reason.find(".dtd'."));
        }
    }
    // Without resolveExternals nothing is read and nothing fails.
    auto plain = IXMLDOMDocument::Create();
    // The file still holds the last case, whose DTD made the load fail above.
    EXPECT_EQ(S_OK, plain->load(other / "doc.xml", other / "doc.xml"));
    EXPECT_EQ(nullptr, plain->nodeFromID("k1"));
    XmlFolders::SetProgramFolder("");
}

TEST(XmlDtd, IdentifiersSetAfterTheParseAreFound)
{
    auto doc = IXMLDOMDocument::Create();
    // Only e has its id declared as an identifier, so f with the same attribute name serves as the
    // counterexample.
    ASSERT_EQ(S_OK, doc->loadXML("<!DOCTYPE r [<!ATTLIST e id ID #IMPLIED>]><r><e id=\"a\"/><e/><f id=\"b\"/></r>"));
    EXPECT_TRUE(doc->nodeFromID("a"));
    // There is no white space between the elements, so index 1 is the second e.
    IXMLDOMNodePtr second = doc->documentElement()->childNodes()->item(1);
    IXMLDOMNodePtr attribute = doc->createAttribute("id");
    attribute->put_nodeValue("c");
    second->attributes()->setNamedItem(attribute);
    EXPECT_EQ(second->Handle(), doc->nodeFromID("c")->Handle());
    EXPECT_EQ(nullptr, doc->nodeFromID("b")); // not declared as an identifier
    // A removed element is no longer found.
    doc->documentElement()->removeChild(second);
    EXPECT_EQ(nullptr, doc->nodeFromID("c"));
}

TEST(XmlDtd, BlankTextLeavesUnlessPreserved)
{
    // In the first text three blank runs surround two elements: 2 children when blanks go, 5 when
    // they stay. Text with any other character keeps its blanks, so " x " and the element after it
    // make 2.
    struct {
        const char* xml;
        bool preserve;
        long children;
    } cases[] = {
        {"<r>\r\n  <a/>\r\n  <b/>\r\n</r>", false, 2},
        {"<r>\r\n  <a/>\r\n  <b/>\r\n</r>", true, 5},
        {"<r xml:space=\"preserve\"> <a/> </r>", false, 3},
        {"<r xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:text> </xsl:text></r>", false, 1},
        {"<r>\n</r>", false, 0},
        {"<r> x <a/></r>", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto doc = IXMLDOMDocument::Create();
        doc->preserveWhiteSpace = c.preserve;
        ASSERT_EQ(S_OK, doc->loadXML(c.xml));
        EXPECT_EQ(c.children, doc->documentElement()->childNodes()->length());
    }
    auto sheet = IXMLDOMDocument::Create();
    ASSERT_EQ(S_OK, sheet->loadXML("<r xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:text> </xsl:text></r>"));
    // The count of 1 above does not show what the child holds; this checks that the blank itself
    // survived.
    EXPECT_EQ(" ", sheet->documentElement()->text());
}

TEST(XmlFolders, FoundWithoutRegardToCase)
{
    TestFolder program;
    XmlFolders::SetProgramFolder(program.Path());
    // Before the folder exists the answer is an empty string.
    EXPECT_EQ("", XmlFolders::FindBesideProgram("xml"));
    fs::create_directories(program / "XML");
    fs::create_directories(program / "../share");
    // The answer carries the name as it is on disk, with a slash at the end, whatever case was
    // asked for.
    EXPECT_EQ(program / "XML/", XmlFolders::FindBesideProgram("xml"));
    EXPECT_EQ(program / "XML/", XmlFolders::FindBesideProgram("XML"));
    EXPECT_EQ(program.Path() + "/", XmlFolders::ProgramFolder());
    // The share folder made next to the program's folder does not add to the count.
    EXPECT_EQ(1u, XmlFolders::DtdFolders().size());
    XmlFolders::SetProgramFolder("");
    EXPECT_NE(program.Path() + "/", XmlFolders::ProgramFolder());
}
