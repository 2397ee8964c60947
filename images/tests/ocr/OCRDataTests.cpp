// OCR XML: the writer's exact output, what the DOM and the SAX readers make of writer-made and
// hand-made files, the DTD repair, and the file names a GUID may give.
#include "images/ocr/COCRData.h"
#include "images/ocr/COCRDataSaxParser.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The golden tests compare whole files read in binary, so the blank before the closing mark and
// the CRLF are part of what is expected.
const char kDeclaration[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n";
const char kDoctype[] = "<!DOCTYPE OCRDocument SYSTEM \"ocr2002_11_07.dtd\" >\r\n";

RECT Box(int l, int t, int r, int b)
{
    return RECT {l, t, r, b};
}

// Opens in binary so that CRLF pairs reach the comparison unchanged. A file that cannot be opened
// gives an empty string instead of an error, so an output that was never written shows up as a
// mismatch.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The pages as text: "n:" then per item kind, text and box.
std::string Dump(const OCRPages& pages)
{
    // A word on page 1 prints as "1: 1[Hello]3,5,7,9"; kind 1 is a word, 2 punctuation, 3 a line
    // break. A page without items still gives its "2:" line, while a list without pages gives the
    // empty string, so the two cases stay distinguishable.
    std::string out;
    for (const auto& page : pages) {
        out += std::to_string(page->m_nPageNum) + ":";
        for (const auto& item : page->m_objects)
            out += " " + std::to_string(item->m_nType) + "[" + item->m_strText + "]" + std::to_string(item->m_rect.left) +
                   "," + std::to_string(item->m_rect.top) + "," + std::to_string(item->m_rect.right) + "," +
                   std::to_string(item->m_rect.bottom);
        out += "\n";
    }
    return out;
}

// Covers the narrow and the UTF-16 overloads, a negative coordinate, a letter outside ASCII and a
// page without items. Each page is ended before the next begins, because BeginPage refuses while a
// page is open.
void Fill(COCRData& data)
{
    data.BeginPage(1);
    data.AddWord(std::string("Hello"), Box(3, 5, 7, 9));
    data.AddPunc(std::u16string(u","), Box(8, 5, 9, 9));
    data.AddCR();
    data.AddWord(std::u16string(u"w\u00f6rld"), Box(-5, 10, 20, 30));
    data.EndPage();
    data.BeginPage(2);
    data.EndPage();
}

// Returns the dump even when the parse fails, so a test can check which pages were collected
// before the error; the parser's own verdict goes to ok. A null filter lets every page through.
std::string SaxRead(const std::string& path, const OCRPageFilter* filter, bool* ok = nullptr)
{
    auto pages = std::make_shared<OCRPages>();
    bool result = COCRDataSaxParser::Process(path, pages, filter);
    if (ok)
        *ok = result;
    return Dump(*pages);
}

} // namespace

// Each case is saved twice: SaveToFolder writes the DOCTYPE and names the file after the GUID,
// SaveToFile leaves the DOCTYPE out and takes the name it is given. Everything after the header
// must be identical in both.
TEST(OCRWriter, GoldensWithAndWithoutDoctype)
{
    TestFolder folder;
    struct {
        const char* guid;
        bool build;
        // Multiplies the coordinates but not the page numbers. At 0.5 the box 8,5,9,9 comes out as
        // 4,2,4,4, because 2.5 and 4.5 lose their fractions.
        double scale;
        std::string body;
    } cases[] = {
        {"g1", false, 1.0, ""},
        {"g2", true, 1.0,
         "  <Page PageNum=\"1\">\r\n    <Word X1=\"3\" Y1=\"5\" X2=\"7\" Y2=\"9\">Hello</Word>\r\n"
         "    <Punc X1=\"8\" Y1=\"5\" X2=\"9\" Y2=\"9\">,</Punc>\r\n    <CR/>\r\n"
         "    <Word X1=\"-5\" Y1=\"10\" X2=\"20\" Y2=\"30\">w&#xF6;rld</Word>\r\n  </Page>\r\n"
         "  <Page PageNum=\"2\">\r\n  </Page>\r\n"},
        // Products truncate toward zero: -2.5 is -2.
        {"g3", true, 0.5,
         "  <Page PageNum=\"1\">\r\n    <Word X1=\"1\" Y1=\"2\" X2=\"3\" Y2=\"4\">Hello</Word>\r\n"
         "    <Punc X1=\"4\" Y1=\"2\" X2=\"4\" Y2=\"4\">,</Punc>\r\n    <CR/>\r\n"
         "    <Word X1=\"-2\" Y1=\"5\" X2=\"10\" Y2=\"15\">w&#xF6;rld</Word>\r\n  </Page>\r\n"
         "  <Page PageNum=\"2\">\r\n  </Page>\r\n"},
        // The GUID is escaped in the header.
        {"a\"<b", false, 1.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        for (bool noDoctype : {false, true}) {
            // Built anew for each save, so nothing one save does to the object can influence the
            // next.
            COCRData data(c.guid);
            if (c.build)
                Fill(data);
            std::string head = std::string(kDeclaration) + (noDoctype ? "" : kDoctype);
            // The comparison goes through std::string because two char pointers would be compared
            // by address, not by text.
            std::string guid = c.guid == std::string("a\"<b") ? "a&quot;&lt;b" : c.guid;
            std::string expected = head + "<OCRDocument GUID=\"" + guid + "\">\r\n" + c.body + "</OCRDocument>\r\n";
            if (noDoctype) {
                ASSERT_TRUE(data.SaveToFile(folder / "out.xml", c.scale));
                EXPECT_EQ(expected, Read(folder / "out.xml"));
            } else {
                ASSERT_TRUE(data.SaveToFolder(folder.Path(), false, c.scale));
                // The file name carries the GUID as given, quote and angle bracket included; only
                // the attribute inside the file is escaped.
                EXPECT_EQ(expected, Read(folder / (std::string(c.guid) + ".xml")));
            }
        }
    }
}

TEST(OCRWriter, EscapesItemTextAndControlBytes)
{
    TestFolder folder;
    COCRData data("g");
    data.BeginPage(0);
    data.AddWord(std::string("a<b&c"), Box(0, 0, 1, 1));
    // A tab is kept, while the control byte 1 is written as a blank. The hex escape ends at y only
    // because y is no hex digit; a letter from a to f there would become part of the escape.
    data.AddWord(std::string("t\tx\x01y"), Box(0, 0, 1, 1));
    // The page has not been ended yet, and its words are written all the same.
    ASSERT_TRUE(data.SaveToFile(folder / "e.xml", 1.0));
    std::string text = Read(folder / "e.xml");
    // The bracket in front and the closing tag behind pin the item's whole text without spelling
    // out the rest of the file.
    EXPECT_NE(std::string::npos, text.find(">a&lt;b&amp;c</Word>"));
    EXPECT_NE(std::string::npos, text.find(">t\tx y</Word>"));
}

TEST(OCRWriter, SaveToFolderMakesTheFolderAndCopiesTheDtdOnce)
{
    TestFolder folder;
    COCRData data("doc");
    Fill(data);
    const std::string target = folder / "new";
    // The folder does not exist yet and is given with a trailing slash; the second save below
    // passes it without one and must reach the same files.
    ASSERT_TRUE(data.SaveToFolder(target + "/", false, 1.0));
    EXPECT_TRUE(fs::exists(target + "/doc.xml"));
    ASSERT_TRUE(fs::exists(target + "/ocr2002_11_07.dtd"));
    // Marker content that a second copy of the DTD would overwrite.
    TestFolder::Write(target + "/ocr2002_11_07.dtd", "mine");
    ASSERT_TRUE(data.SaveToFolder(target, false, 1.0));
    EXPECT_EQ("mine", Read(target + "/ocr2002_11_07.dtd"));
    // What xmllint says of a writer-made file against the DTD.
    TestFolder::Write(target + "/ocr2002_11_07.dtd", Read(XmlFolders::FindBesideProgram("XML") + "ocr2002_11_07.dtd"));
    // Zero requires that xmllint is installed and that the file is valid. It loads the DTD named
    // in the DOCTYPE from beside doc.xml, which is why the marker had to be replaced by the real
    // one first.
    EXPECT_EQ(0, std::system(("xmllint --noout --valid '" + target + "/doc.xml' 2>/dev/null").c_str()));
}

// A GUID becomes a file name, so one that is empty, is "..", or holds a slash or backslash gives
// an empty path, and both saving and opening then fail.
TEST(OCRWriter, AGuidThatIsNoPlainFileNameIsRefused)
{
    TestFolder folder;
    for (const char* guid : {"../escape", "a/b", "", "..", "x\\y"}) {
        SCOPED_TRACE(guid);
        COCRData data(folder.Path(), guid);
        EXPECT_EQ("", data.GetFilePath(false));
        EXPECT_FALSE(data.SaveToFolder(folder / "sub", false, 1.0));
        EXPECT_FALSE(data.OpenFile(false));
    }
    // Joined unchecked to the target folder "sub", "../escape" would have ended up here, one level
    // higher.
    EXPECT_FALSE(fs::exists(folder / "escape.xml"));
    COCRData plain(folder.Path() + "/", "ok");
    EXPECT_EQ(folder.Path() + "/ok.xml", plain.GetFilePath(false));
    // With true the path is the constructor's first argument as it stands, without GUID or
    // extension. The line above shows that a trailing slash is not doubled.
    EXPECT_EQ(folder.Path() + "/", plain.GetFilePath(true));
}

TEST(OCRReaders, EveryWriterMadeFileReadsBackWithItsPages)
{
    TestFolder folder;
    COCRData written("doc");
    Fill(written);
    // Taken from the pages in memory before anything is saved, so both readers are measured
    // against what was built and not against each other.
    const std::string expected = Dump(*written.GetPages());
    ASSERT_TRUE(written.SaveToFolder(folder / "a", false, 1.0));
    ASSERT_TRUE(written.SaveToFile(folder / "b.xml", 1.0));
    // The first file has a DOCTYPE with its DTD beside it, the second has neither; both must load.
    for (const std::string& path : {folder / "a/doc.xml", folder / "b.xml"}) {
        SCOPED_TRACE(path);
        // With an empty GUID the first argument is the file itself; byFolder below passes a folder
        // and a GUID instead.
        COCRData dom(path, "");
        ASSERT_TRUE(dom.OpenFile(true));
        EXPECT_EQ(expected, Dump(*dom.GetPages()));
        // Hello and the word on the second line; the comma and the line break do not count.
        EXPECT_EQ(2, dom.CountWords());
        COCRData sax(path, "");
        ASSERT_TRUE(sax.OpenFileSax(nullptr));
        EXPECT_EQ(expected, Dump(*sax.GetPages()));
    }
    COCRData byFolder(folder / "a", "doc");
    ASSERT_TRUE(byFolder.OpenDocument());
    EXPECT_TRUE(byFolder.m_bIsOCRDocument);
}

// After a DOM load, saving at scale 1.0 writes the loaded document with its GUID replaced, so
// elements the page model does not know survive. Any change of scale has to go through the pages,
// and such elements are lost.
TEST(OCRReaders, SaveToFolderAtScaleOneSavesTheLoadedDom)
{
    TestFolder folder;
    TestFolder::Write(folder / "in.xml", "<OCRDocument GUID=\"old\"><Page PageNum=\"4\"><Word X1=\"1\" Y1=\"2\" X2=\"3\" Y2=\"4\">w</Word>"
                                         "<Note/></Page></OCRDocument>");
    COCRData data(folder / "in.xml", "new");
    // Needed before the save: the DOM that the first SaveToFolder writes out comes from this call.
    ASSERT_TRUE(data.OpenFile(true));
    ASSERT_TRUE(data.SaveToFolder(folder / "out", false, 1.0));
    std::string saved = Read(folder / "out/new.xml");
    EXPECT_NE(std::string::npos, saved.find("GUID=\"new\""));
    EXPECT_NE(std::string::npos, saved.find("<Note/>")); // the DOM's form, not the writer's
    ASSERT_TRUE(data.SaveToFolder(folder / "half", false, 0.5));
    EXPECT_EQ(std::string::npos, Read(folder / "half/new.xml").find("<Note/>"));
}

TEST(OCRReaders, DomReaderDeviations)
{
    TestFolder folder;
    // Page numbers wrap at 16 bits: 65537 becomes 1 and -1 becomes 65535. A missing attribute
    // reads as 0, and item names are case sensitive, so "word" is skipped. Under the root even an
    // element not named Page gives a page, numbered 0, while the white space around it gives none.
    struct {
        const char* xml;
        // Unlike page numbers, coordinates are clamped: 99999999999 becomes 2147483647. Reading is
        // decimal and stops at the first character that does not fit, so "0x1F" gives 0, "-3x"
        // gives -3 and "1 2" gives 1; text without a leading number gives 0.
        const char* pages;
    } cases[] = {
        {"<OCRDocument GUID=\"g\"><Page PageNum=\"65537\"><CR/></Page></OCRDocument>", "1: 3[]0,0,0,0\n"},
        {"<OCRDocument GUID=\"g\"><Page><word X1=\"1\">x</word><Word>y</Word></Page></OCRDocument>", "0: 1[y]0,0,0,0\n"},
        {"<OCRDocument GUID=\"g\">\r\n  <Note/>\r\n</OCRDocument>", "0:\n"},
        {"<OCRDocument GUID=\"g\"/>", ""},
        // Numbers as strtoll reads them, kept within 32 bits.
        {"<OCRDocument GUID=\"g\"><Page PageNum=\"3\"><Word X1=\" 12\" Y1=\"+7\" X2=\"-3x\" Y2=\"0x1F\">a</Word>"
         "<Word X1=\"99999999999\" Y1=\"-99999999999\" X2=\"2147483648\" Y2=\"-2147483648\">b</Word>"
         "<Word X1=\"&#9;5\" Y1=\"&#10;-6\" X2=\"1 2\" Y2=\"\">c</Word>"
         "<Punc X1=\"+-1\" Y1=\"--2\" X2=\"-\" Y2=\"\xd9\xa3\">d</Punc></Page></OCRDocument>",
         "3: 1[a]12,7,-3,0 1[b]2147483647,-2147483648,2147483647,-2147483648 1[c]5,-6,1,0 2[d]0,0,0,0\n"},
        // A text of several pieces; names as the nodes give them (a prefixed one is another
        // name, an instruction named Word is read as one).
        {"<OCRDocument GUID=\"g\"><Page PageNum=\"-1\"><Word X1=\"4\">a<![CDATA[b]]>c<i>d</i></Word><Punc>&amp;</Punc>"
         "<p:Word xmlns:p=\"u\">x</p:Word><?Word y?><CR/></Page></OCRDocument>",
         "65535: 1[abcd]4,0,0,0 2[&]0,0,0,0 1[y]0,0,0,0 3[]0,0,0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TestFolder::Write(folder / "d.xml", c.xml);
        COCRData data(folder / "d.xml", "");
        ASSERT_TRUE(data.OpenFile(true));
        EXPECT_EQ(c.pages, Dump(*data.GetPages()));
    }
}

TEST(OCRReaders, AnUnreadableDtdIsRepairedFromTheOcrFolderWithoutTouchingTheSource)
{
    TestFolder program;
    fs::create_directories(program / "OCR");
    // The real DTD is fetched before the program folder is redirected, since FindBesideProgram
    // depends on that setting.
    fs::copy_file(XmlFolders::FindBesideProgram("OCR") + "ocr2002_11_07.dtd", program / "OCR/ocr2002_11_07.dtd");
    XmlFolders::SetProgramFolder(program.Path());
    // The file lies in the OCR folder itself, under the name the repair gives its copy.
    const std::string source = program / "OCR/doc.xml";
    // The DOCTYPE names a DTD that does not exist beside the file, which is what makes the repair
    // necessary.
    const std::string text = std::string(kDeclaration) + "<!DOCTYPE OCRDocument SYSTEM \"missing.dtd\" >\r\n"
                             "<OCRDocument GUID=\"g\">\r\n  <Page PageNum=\"3\">\r\n  </Page>\r\n</OCRDocument>\r\n";
    TestFolder::Write(source, text);
    COCRData data(source, "");
    // The result is kept and the program folder reset before the assertion. ASSERT_TRUE leaves the
    // test on failure, and later tests would otherwise run with a folder that is gone.
    bool opened = data.OpenFile(true);
    XmlFolders::SetProgramFolder("");
    ASSERT_TRUE(opened);
    EXPECT_EQ("3:\n", Dump(*data.GetPages()));
    // Source and repaired copy share folder and name here, so a repair that wrote or deleted under
    // the plain name would destroy the original.
    EXPECT_EQ(text, Read(source));
    EXPECT_FALSE(fs::exists(data.GetFileName().str())); // the copy is gone

    std::string repaired;
    // Only the DOCTYPE is rewritten: the new path replaces "x.dtd" and the blank before its
    // closing bracket goes, while the declaration and the root stay as they were.
    ASSERT_TRUE(COCRXMLDoc::RepairDocType("<?xml version=\"1.0\"?><!DOCTYPE OCRDocument SYSTEM \"x.dtd\" ><OCRDocument/>",
                                          "/p/ocr.dtd", repaired));
    EXPECT_EQ("<?xml version=\"1.0\"?><!DOCTYPE OCRDocument SYSTEM \"/p/ocr.dtd\"><OCRDocument/>", repaired);
}

TEST(OCRSaxReader, FiltersStopsAndDeviations)
{
    TestFolder folder;
    std::string pages;
    for (int n = 1; n <= 6; ++n)
        pages += "<Page PageNum=\"" + std::to_string(n) + "\"><Word X1=\"1\" Y1=\"2\" X2=\"3\" Y2=\"4\">p" + std::to_string(n) +
                 "</Word></Page>";
    // Malformed after page 5: a filter that ends at 5 never reaches it.
    TestFolder::Write(folder / "stop.xml", "<OCRDocument GUID=\"g\">" + pages.substr(0, pages.find("<Page PageNum=\"6\"")) +
                                               "<Page PageNum=\"6\"><Word></Page></OCRDocument>");
    // Inclusive ranges of page numbers, here the single pages 2 and 5.
    OCRPageFilter twoFive {{2, 2}, {5, 5}};
    bool ok = false;
    EXPECT_EQ("2: 1[p2]1,2,3,4\n5: 1[p5]1,2,3,4\n", SaxRead(folder / "stop.xml", &twoFive, &ok));
    // Stopping after the last wanted page counts as success, although the rest of the file was
    // never checked.
    EXPECT_TRUE(ok);
    EXPECT_EQ("", SaxRead(folder / "stop.xml", nullptr, &ok).substr(0, 0));
    EXPECT_FALSE(ok); // read to the end it is malformed

    TestFolder::Write(folder / "all.xml", "<OCRDocument GUID=\"g\"><Page PageNum=\"0\"><CR/></Page>" + pages + "</OCRDocument>");
    // A filter without ranges admits no page, in contrast to a null filter, which admits all.
    OCRPageFilter none;
    EXPECT_EQ("", SaxRead(folder / "all.xml", &none, &ok));
    EXPECT_TRUE(ok);

    // Attributes are judged as a set. A Page with none is skipped without error and a Word with
    // none gets a zero box, but a Page whose attributes lack PageNum, or a Word with X1 alone,
    // fails the parse. Items inside an unknown element such as Note still join the page, and 70000
    // wraps to 70000 - 65536 = 4464.
    struct {
        const char* body;
        const char* pages;
        bool ok;
    } cases[] = {
        {"<Page PageNum=\"1\"><Word X1=\"1\" Y1=\"1\" X2=\"2\" Y2=\"2\">a&amp;b<i>lost</i>gone</Word></Page>",
         "1: 1[a&blost]1,1,2,2\n", true}, // the text after the child is lost
        {"<Page><Word X1=\"1\" Y1=\"1\" X2=\"2\" Y2=\"2\">x</Word></Page>", "", true},
        {"<Page PageNum=\"2\"><Word>z</Word><Punc X1=\"1\" Y1=\"1\" X2=\"2\" Y2=\"2\">.</Punc></Page>",
         "2: 1[z]0,0,0,0 2[.]1,1,2,2\n", true},
        {"<Page PageNum=\"2\"><Word X1=\"1\">z</Word></Page>", "2:\n", false},
        {"<Page PageNum=\"2\"><Note><Word X1=\"1\" Y1=\"1\" X2=\"2\" Y2=\"2\">n</Word></Note></Page>",
         "2: 1[n]1,1,2,2\n", true},
        {"<Other/>", "", true},
        {"<Page Number=\"1\"><CR/></Page>", "", false},
        {"<Page PageNum=\"70000\"><CR/></Page>", "4464: 3[]0,0,0,0\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        TestFolder::Write(folder / "c.xml", std::string("<OCRDocument GUID=\"g\">") + c.body + "</OCRDocument>");
        EXPECT_EQ(c.pages, SaxRead(folder / "c.xml", nullptr, &ok));
        EXPECT_EQ(c.ok, ok);
    }
    // Without a page list to fill, the parser refuses even though c.xml exists.
    EXPECT_FALSE(COCRDataSaxParser::Process(folder / "c.xml", nullptr, nullptr));
    EXPECT_FALSE(COCRDataSaxParser::Process(folder / "missing.xml", std::make_shared<OCRPages>(), nullptr));
}

TEST(OCRData, BuildingAndIteration)
{
    COCRData data("g");
    uint16_t number = 0;
    // With no pages there is nothing to step to, and with no open page neither EndPage nor AddCR
    // has anything to act on.
    EXPECT_FALSE(data.NextPage(number));
    EXPECT_FALSE(data.EndPage());
    EXPECT_FALSE(data.AddCR());
    ASSERT_TRUE(data.BeginPage(7));
    // Page 7 is still open; the refused call must not add a page, which the failing NextPage and
    // SelectPage(1) below confirm.
    EXPECT_FALSE(data.BeginPage(8));
    data.AddCR();
    data.AddPunc(std::string("."), Box(1, 1, 2, 2));
    data.AddWord(std::string("w"), Box(3, 3, 4, 4));
    data.EndPage();
    ASSERT_TRUE(data.NextPage(number));
    EXPECT_EQ(7, number);
    // Starts at 9 so that the 0 expected below can only have come from the call.
    uint16_t index = 9;
    ASSERT_TRUE(data.GetCurrentPageIndex(index));
    // The index counts pages from zero and is unrelated to the page number 7.
    EXPECT_EQ(0, index);
    SOCRObject item;
    ASSERT_TRUE(data.NextWordOrPunc(item)); // the line break is skipped
    EXPECT_EQ(SOCRObject::ePunc, item.m_nType);
    std::string text;
    RECT box;
    ASSERT_TRUE(data.NextWordText(text, box));
    EXPECT_EQ("w", text);
    // The three item calls share one cursor: after the punctuation and the word, nothing is left
    // on the page.
    EXPECT_FALSE(data.NextObject(item));
    EXPECT_FALSE(data.NextPage(number));
    // Running past the last page also leaves no page current.
    EXPECT_FALSE(data.GetCurrentPageIndex(index));
    // Takes an index, not a page number: 0 is page 7, and 1 is already past the end.
    EXPECT_TRUE(data.SelectPage(0));
    EXPECT_FALSE(data.SelectPage(1));
    EXPECT_EQ(1, data.CountWords());
}
