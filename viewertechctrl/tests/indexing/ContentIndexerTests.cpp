// The line table and the content indexer: lines cut from paragraphs, fillers, page starts, the
// gap check, lines around a position, words with page, position and line, and a PEX file made
// from our filter's output read back word by word, also after a recreation stored in it.
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "viewertechctrl/indexing/CViewerTechCaseContentIndexer.h"
#include "viewertechctrl/indexing/CViewerTechContentIndexer.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

using namespace vttest;

namespace {

struct SWord {
    std::string text;
    uint16_t page;
    uint32_t position;
    uint8_t line;
    bool operator==(const SWord& o) const
    {
        return text == o.text && page == o.page && position == o.position && line == o.line;
    }
};

std::ostream& operator<<(std::ostream& out, const SWord& w)
{
    return out << "{" << w.text << " p" << w.page << " @" << w.position << " l" << int(w.line) << "}";
}

using Lines = std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>>;

Lines Of(const std::vector<ParagraphLine>& lines)
{
    Lines out;
    for (const ParagraphLine& l : lines)
        out.emplace_back(l.text, l.start, l.end, l.page);
    return out;
}

std::string Pages(const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    std::string out = "<pageml>";
    int n = 0;
    for (const auto& [s, e] : ranges) {
        ++n;
        out += "<page ordinal=\"" + std::to_string(n) + "\" name=\"" + std::to_string(n) + "\"><body><b startoffset=\"" +
               std::to_string(s) + "\" endoffset=\"" + std::to_string(e) + "\"/></body></page>";
    }
    return out + "</pageml>";
}

std::string Search(const std::string& paragraphs) { return "<searchml><document type=\"t\">" + paragraphs + "</document></searchml>"; }

std::string P(uint32_t offset, const std::string& text) { return "<p offset=\"" + std::to_string(offset) + "\">" + text + "</p>"; }

class LineTable : public TextLayerTest {
protected:
    // Opens page and word information beside the line table and parses all of it.
    void Parse(const std::string& pageML, const std::string& searchML, bool trim = false)
    {
        CViewerTechLines& lines = m_indexer.Lines();
        ASSERT_TRUE(lines.PageInfo().Open(Write("pm.xml", pageML).string(), true));
        ASSERT_TRUE(lines.WordInfo().Open(Write("ocr.xml", searchML).string(), true));
        uint32_t first = lines.PageInfo().GetFirstTextPosition(), last = lines.PageInfo().GetLastTextPosition();
        ASSERT_TRUE(lines.ParseParagraphs(first, last, trim));
    }
    Lines All() const
    {
        Lines out;
        auto& lines = const_cast<CViewerTechContentIndexer&>(m_indexer).Lines();
        for (size_t i = 0; i < lines.GetLineCount(); ++i) {
            ParagraphLine l = lines.GetLine(i);
            out.emplace_back(l.text, l.start, l.end, l.page);
        }
        return out;
    }
    std::vector<SWord> Words()
    {
        std::vector<SWord> words;
        SWord w;
        while (m_indexer.GetNextWord(w.text, w.page, w.position, w.line))
            words.push_back(w);
        return words;
    }
    CViewerTechContentIndexer m_indexer;
};

TEST_F(LineTable, CutsParagraphsIntoLines)
{
    Parse(Pages({{0, 203}}), Search(P(0, std::string(200, 'x'))));
    Lines lines = All();
    ASSERT_EQ(6u, lines.size()); // 80, 80, 40 and three fillers up to the last text position
    EXPECT_EQ(std::make_tuple(std::string(80, 'x'), 0u, 79u, 1u), lines[0]);
    EXPECT_EQ(std::make_tuple(std::string(80, 'x'), 80u, 159u, 1u), lines[1]);
    EXPECT_EQ(std::make_tuple(std::string(40, 'x'), 160u, 199u, 1u), lines[2]);
    EXPECT_EQ(std::make_tuple(std::string("\n"), 200u, 200u, 1u), lines[3]);
}

TEST_F(LineTable, CutsAfterTheLastBlankAndAtThePageEnd)
{
    std::string text = std::string(59, 'a') + " " + std::string(40, 'b');
    Parse(Pages({{0, 100}}), Search(P(0, text)));
    Lines lines = All();
    EXPECT_EQ(std::make_tuple(text.substr(0, 60), 0u, 59u, 1u), lines[0]);
    EXPECT_EQ(std::make_tuple(std::string(40, 'b'), 60u, 99u, 1u), lines[1]);
}

TEST_F(LineTable, APageEndSplitsTheLine)
{
    Parse(Pages({{0, 99}, {100, 199}}), Search(P(50, std::string(100, 'y'))));
    Lines lines = All();
    EXPECT_EQ(std::make_tuple(std::string(50, 'y'), 50u, 99u, 1u), lines[0]);
    EXPECT_EQ(std::make_tuple(std::string(50, 'y'), 100u, 149u, 2u), lines[1]);
    const auto& starts = m_indexer.Lines().GetPageStarts();
    EXPECT_EQ(0u, starts.at(1));
    EXPECT_EQ(1u, starts.at(2));
    EXPECT_EQ(lines.size(), starts.at(3)); // the sentinel
    EXPECT_EQ(1u, m_indexer.Lines().GetIndexByPageNum(2));
    EXPECT_EQ("Unable to locate the requested page number.",
              ThrownText([&] { m_indexer.Lines().GetIndexByPageNum(9); }));
}

TEST_F(LineTable, FillersSameStartsAndFillerCharacters)
{
    Parse(Pages({{0, 12}}), Search(P(0, "abc") + P(8, "def")));
    EXPECT_EQ((Lines{{"abc", 0, 2, 1}, {"\n", 3, 3, 1}, {"\n", 4, 4, 1}, {"\n", 5, 5, 1}, {"\n", 6, 6, 1}, {"\n", 7, 7, 1},
                     {"def", 8, 10, 1}, {"\n", 11, 11, 1}}),
              All());
    m_indexer.Close();
    CViewerTechContentIndexer other;
    CViewerTechLines& lines = other.Lines();
    ASSERT_TRUE(lines.PageInfo().Open(Write("a.xml", Pages({{0, 8}})).string(), true));
    ASSERT_TRUE(lines.WordInfo().Open(
        Write("b.xml", Search(P(0, "first") + P(0, "second") + "<p offset=\"7\">ab<offset value=\"11\"/>cd</p>")).string(), true));
    uint32_t first = 0, last = 8;
    ASSERT_TRUE(lines.ParseParagraphs(first, last, false));
    ASSERT_GE(lines.GetLineCount(), 2u);
    EXPECT_EQ("second", lines.GetLine(0).text); // the first of two at one start gives no line
    ParagraphLine marked = lines.GetLine(2);
    EXPECT_EQ("abcd", marked.text); // the fillers are gone: the line ends two before the text's span
    EXPECT_EQ(7u, marked.start);
    EXPECT_EQ(10u, marked.end);
}

TEST_F(LineTable, WordsWithPositionsAndLines)
{
    Parse(Pages({{0, 99}, {100, 200}}), Search(P(100, "Hello, world.") + P(114, "again;here")));
    EXPECT_EQ((std::vector<SWord>{{"Hello", 2, 100, 0}, {"world", 2, 107, 0}, {"again", 2, 114, 2}, {"here", 2, 120, 2}}),
              Words());
    EXPECT_EQ(1, Logged("The maximum line has been reached from PEX file  at line number ", CXLOG_DEBUG));
}

TEST_F(LineTable, NoLinesAndNothingOpen)
{
    std::string word;
    uint16_t page;
    uint32_t position;
    uint8_t line;
    EXPECT_FALSE(m_indexer.GetNextWord(word, page, position, line)); // nothing open
    uint32_t a = 0, b = 0;
    EXPECT_FALSE(m_indexer.Lines().ParseParagraphs(a, b, false));
    EXPECT_EQ(1, Logged("The Page.xml or OCR.xml file has not been opened.  Unable to parse paragraphs.", CXLOG_ERROR));
    Parse(Pages({{0, 0}}), Search(""));
    EXPECT_FALSE(m_indexer.GetNextWord(word, page, position, line));
    EXPECT_EQ(1, Logged("The maximum line has been reached from PEX file  at line number 0.", CXLOG_DEBUG));
    EXPECT_EQ("Unable to return the requested line line.", ThrownText([&] { m_indexer.Lines().GetLine(0); }));
}

TEST_F(LineTable, GapCheckWithItsMessage)
{
    uitest::CScriptedUIServices ui;
    SetViewerSetting("VerifyParseParagraphs", 1);
    SetViewerSetting("VerifyParseParagraphsAndMessage", 1);
    // Fillers pass; position 9 lies outside the first body (its end is exclusive), so a gap.
    Parse(Pages({{0, 9}, {20, 29}}), Search(P(0, "abcde") + P(20, "xyz")));
    EXPECT_EQ(1, Logged("File  contains a gap at page 1 at offset 8 where text starts with \n.", CXLOG_DEBUG));
    ASSERT_EQ(1u, ui.CallsOf("MessageBox").size());
    EXPECT_EQ("File  contains a gap.", ui.CallsOf("MessageBox")[0].text);
    EXPECT_FALSE(m_indexer.Lines().VerifyParseParagraphs(false, false));
    EXPECT_EQ(1u, ui.CallsOf("MessageBox").size());
}

TEST_F(LineTable, LinesAroundAPosition)
{
    std::string paragraphs;
    for (uint32_t i = 0; i < 10; ++i)
        paragraphs += P(i * 10, "line" + std::to_string(i) + "xxxx");
    Parse(Pages({{0, 49}, {50, 99}}), Search(paragraphs));
    CViewerTechLines& lines = m_indexer.Lines();
    Lines around = Of(lines.GetTextLines(41, 41, 2));
    // One line before, one after; position 49 lies outside the first body and has no filler.
    EXPECT_EQ((Lines{{"\n", 39, 39, 1}, {"line4xxxx", 40, 48, 1}, {"line5xxxx", 50, 58, 2}}), around);
    Lines page2 = Of(lines.GetTextPage(55, 55, false));
    ASSERT_FALSE(page2.empty());
    EXPECT_EQ(std::make_tuple(std::string("line5xxxx"), 50u, 58u, 2u), page2.front());
    EXPECT_TRUE(lines.GetTextLines(10, 5, 2).empty());
    EXPECT_EQ(1, Logged("Invalid arguments: start position cannot be greater than the end position.", CXLOG_ERROR));
    EXPECT_EQ("Unable to locate the requested search string in .", ThrownText([&] { lines.GetIndexByWordPos(5000, 0); }));
}

// A text of 150 lines: three pages of our filter's layout.
std::string ThreePageText(std::vector<SWord>& expected)
{
    std::string text;
    uint32_t position = 0;
    for (int i = 0; i < 150; ++i) {
        const std::string a = "alpha" + std::to_string(i), b = "b\xC3\xA9ta" + std::to_string(i);
        const std::string line = a + ", " + b + ".";
        const uint16_t page = static_cast<uint16_t>(i / 60 + 1);
        const uint8_t lineOnPage = static_cast<uint8_t>(2 * (i % 60)); // each paragraph's break is a filler line
        expected.push_back({a, page, position, lineOnPage});
        expected.push_back({"b\xE9ta" + std::to_string(i), page, position + static_cast<uint32_t>(a.size()) + 2, lineOnPage});
        position += static_cast<uint32_t>(a.size() + 2 + b.size() - 1 + 1) + 1; // é is one position
        text += line + "\n";
    }
    return text;
}

class ContentIndexer : public TextLayerTest {
protected:
    void SetUp() override
    {
        TextLayerTest::SetUp();
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        ASSERT_TRUE(ViewerTechAddRef());
    }
    void TearDown() override
    {
        ViewerTechRelease();
        SetViewerTechFolder("");
        TextLayerTest::TearDown();
    }
    // The document as a PEX file with the page and word information our filter writes for it
    // (or the given texts in their place).
    std::string MakePex(const std::string& name, const std::string& text, const char* pageML = nullptr,
                        const char* ocr = nullptr)
    {
        const fs::path document = Write(name + ".txt", text);
        fs::path pm = m_dir / (name + "-pm.xml"), wi = m_dir / (name + "-wi.xml");
        if (pageML)
            WriteFile(pm, pageML);
        else
            CViewerTechPageInfoCreator(false).CreatePageInfoXml(document.string(), pm.string());
        if (ocr)
            WriteFile(wi, ocr);
        else
            CViewerTechWordInfoCreator(false).CreateWordOffsetXml(document.string(), wi.string());
        const std::string pex = (m_dir / (name + ".pex")).string();
        EXPECT_EQ(0, CPEXFileFactory::ConstructFilterPEXFile(pex.c_str(), document.c_str(), 3, "G-1", name.c_str(), 1,
                                                             pm.c_str(), wi.c_str()));
        return pex;
    }
    static std::vector<SWord> Drain(KestrinCaseUpgrade::ICaseContentIndexer& indexer)
    {
        std::vector<SWord> words;
        SWord w;
        while (indexer.GetNextWord(w.text, w.page, w.position, w.line))
            words.push_back(w);
        return words;
    }
};

TEST_F(ContentIndexer, EveryWordOfAThreePageDocumentWithItsPageAndLine)
{
    std::vector<SWord> expected;
    const std::string pex = MakePex("doc", ThreePageText(expected));
    CViewerTechCaseContentIndexer indexer;
    ASSERT_TRUE(indexer.Open(pex, false, false));
    EXPECT_EQ(3, indexer.GetNumPages());
    EXPECT_EQ(3, indexer.Indexer().GetMaxPage());
    std::vector<SWord> words = Drain(indexer);
    // The seam hands words out as UTF-8.
    for (SWord& w : expected)
        if (w.text[0] == 'b')
            w.text = "b\xC3\xA9" + w.text.substr(2);
    EXPECT_EQ(expected, words);
    EXPECT_FALSE(indexer.Indexer().IsUpdated());
    EXPECT_TRUE(indexer.Indexer().IsPositionIndexable(0));
    EXPECT_EQ(2, indexer.Indexer().GetPageNum(expected[120].position));
    EXPECT_EQ("Unable to locate the requested search string in " + pex + ".",
              ThrownText([&] { indexer.Indexer().Lines().GetIndexByWordPos(999999, 0); }));
}

TEST_F(ContentIndexer, OpenFailures)
{
    CViewerTechContentIndexer indexer;
    // No page information in the file.
    const fs::path document = Write("n.txt", "text\n");
    const std::string bare = (m_dir / "bare.pex").string();
    ASSERT_EQ(0, CPEXFileFactory::ConstructFilterPEXFile(bare.c_str(), document.c_str(), 1, "G", "N", 1, nullptr, nullptr));
    EXPECT_FALSE(indexer.Open(bare, false, false));
    EXPECT_EQ(1, Logged("Unable to open the PEX file " + bare + ".", CXLOG_ERROR));

    // Page information, then word information that does not load.
    const std::string brokenPage = MakePex("bp", "text\n", "<pageml", nullptr);
    EXPECT_FALSE(indexer.Open(brokenPage, false, false));
    EXPECT_EQ(1, Logged("Unable to open the PEX file " + brokenPage + ".", CXLOG_ERROR));
    auto unableToOpen = [&](const std::string& entry) {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            if (line.level == CXLOG_ERROR && line.text.rfind("Unable to open /", 0) == 0 &&
                line.text.find("/" + entry + ".\t") != std::string::npos)
                ++n;
        return n;
    };
    EXPECT_EQ(1, unableToOpen("PAGEML.xml"));
    const std::string brokenWords = MakePex("bw", "text\n", nullptr, "<searchml");
    EXPECT_FALSE(indexer.Open(brokenWords, false, false));
    EXPECT_EQ(1, Logged("Unable to open the PEX file " + brokenWords + ".", CXLOG_ERROR));
    EXPECT_EQ(1, unableToOpen("OCR.xml"));
    EXPECT_FALSE(indexer.Lines().PageInfo().IsOpen());

    // An image PEX: the factory's exception passes through.
    const fs::path image = Write("i.tif", "image");
    const std::string imagePex = (m_dir / "image.pex").string();
    CPexAuxData data;
    ASSERT_EQ(0, CPEXFileFactory::ConstructImagePEXFile(imagePex.c_str(), image.c_str(), &data, 1, nullptr));
    EXPECT_EQ("Could not open PEX file '" + imagePex + "'. It did not contain a valid text file.",
              ThrownText([&] { indexer.Open(imagePex, false, false); }));
}

TEST_F(ContentIndexer, RecreationStoresNewPageAndWordInformation)
{
    // A temporary folder of this test's own: the programs running beside it make files of the
    // same names in the user's shared one.
    TempTmpDir tmp;
    std::vector<SWord> expected;
    // A PEX whose page and word information are stale: one page, no words.
    const std::string pex = MakePex("old", ThreePageText(expected), "<pageml><page ordinal=\"1\" name=\"1\"><body><b "
                                                                    "startoffset=\"0\" endoffset=\"5\"/></body></page></pageml>",
                                    "<searchml/>");
    {
        CViewerTechCaseContentIndexer indexer;
        ASSERT_TRUE(indexer.Open(pex, false, false));
        EXPECT_EQ(1, indexer.GetNumPages());
    }
    {
        // The upgrade's page markup pass: Open(path, true, false) regenerates.
        CViewerTechCaseContentIndexer indexer;
        ASSERT_TRUE(indexer.Open(pex, true, false));
        EXPECT_TRUE(indexer.Indexer().IsUpdated());
        EXPECT_EQ(3, indexer.GetNumPages());
        EXPECT_EQ(expected.size(), Drain(indexer).size());
    }
    {
        CViewerTechCaseContentIndexer indexer; // stored in the file
        ASSERT_TRUE(indexer.Open(pex, false, false));
        EXPECT_EQ(3, indexer.GetNumPages());
        EXPECT_EQ(expected.size(), Drain(indexer).size());
    }
    {
        CViewerTechCaseContentIndexer indexer; // a second regeneration changes nothing
        ASSERT_TRUE(indexer.Open(pex, true, false));
        EXPECT_FALSE(indexer.Indexer().IsUpdated());
    }
    // No temporary file of the recreation stays behind.
    for (const auto& entry : fs::directory_iterator(fs::path(CreatePrivateTempXml("~ZZ")).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("~EV", 0) != 0 && name.rfind("~EO", 0) != 0) << name;
    }
}

} // namespace
