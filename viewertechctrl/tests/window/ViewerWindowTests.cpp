// The viewer window over the real engine: loading, classification, pages and their capture, page
// moves, the content-window interface, content creation's road without a display and the
// page-and-word variant.
#include <chrono>
#include <functional>

#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/binding/VTErrorTexts.h"

#include "platform/docfilter/tests/support/TestPdf.h"
#include "viewertechctrl/window/CViewerTechWndEx.h"
#include "viewertechctrl/tests/support/ViewerTestSupport.h"

using namespace vttest;

namespace {

// An engine that never reports the end of loading.
class CSilentEngine : public IViewerTechEngine {
public:
    // Answering 0 makes ViewFile take the open request as accepted, so the viewer becomes busy;
    // with no notification handed out, nothing clears that state.
    intptr_t Send(uint32_t, uintptr_t, intptr_t) override { return 0; }
    bool NextNotification(VWNOTIFICATION&) override { return false; }
};

// Records the selection and page callbacks as text in the order they arrive, so a test can compare
// the whole sequence in one check. The other host events are ignored.
class CPageHost : public TvrAx::ITvrAxWindowHost {
public:
    void OnSelectionMade() override { calls.push_back("made"); }
    void OnSelectionCleared() override { calls.push_back("cleared"); }
    void OnHostEventA() override {}
    void OnHostEventB(uint32_t, uint32_t, std::shared_ptr<void>) override {}
    void OnHostEventC() override {}
    void OnPageChanged(int page) override { calls.push_back("page " + std::to_string(page)); }
    std::vector<std::string> calls;
};

class ViewerWindow : public ViewerTest {};

// Many of the numbers sit at range ends or exceptions: 1170 is cut out of the word processing
// range 1000 to 1199, 4001 is Generic between ASCII numbers, and 1999 and 4 lie in no range.
TEST_F(ViewerWindow, ClassifiesFileTypeNumbers)
{
    const struct {
        uint32_t type;
        int kind;
        const char* name;
    } cases[] = {{1000, 1, "Word Processing"}, {1170, 0, "Indeterminate"}, {1375, 1, "Word Processing"},
                 {1200, 2, "Database"},        {1493, 3, "SpreadSheet"},   {2243, 4, "Graphic"},
                 {1656, 5, "Other Type"},      {1728, 6, "MultiMedia"},    {1800, 7, "Special"},
                 {2050, 8, "XML"},             {2990, 9, "Reserved"},      {3999, 10, "OEM"},
                 {4000, 11, "ASCII"},          {4026, 11, "ASCII"},        {4001, 12, "Generic"},
                 {4132, 12, "Generic"},        {4038, 13, "HTML"},         {4044, 13, "HTML"},
                 {5015, 14, "Bitmap"},         {1999, 0, "Indeterminate"}, {4, 0, "Indeterminate"}};
    for (const auto& c : cases) {
        // Starts as null so that the name check fails if ClassifyFileType leaves the pointer
        // unset.
        const char* name = nullptr;
        EXPECT_EQ(c.kind, CViewerTechWnd::ClassifyFileType(c.type, &name)) << c.type;
        EXPECT_STREQ(c.name, name) << c.type;
    }
}

// One viewer per format goes through opening, classification and closing. Both 1100 and 1101 fall
// into the range 1000 to 1199, which is why PDF and mail come out as kind 1.
TEST_F(ViewerWindow, LoadsAndClassifiesEachFormatOfTheFilter)
{
    const struct {
        const char* name;
        std::string bytes;
        uint32_t type;
        int kind;
        bool pageInformation;
    } cases[] = {
        {"a.txt", "plain text\n", 4000, 11, true},
        {"a.html", "<html><body><p>hello</p></body></html>", 4038, 13, true},
        {"a.rtf", "{\\rtf1\\ansi hello\\par}", 1001, 1, true},
        {"a.pdf", docfiltertest::DrawTestPdf({{"one"}}), 1100, 1, true},
        {"a.eml", "From: a@example.com\r\nSubject: hi\r\n\r\nbody\r\n", 1101, 1, true},
    };
    for (const auto& c : cases) {
        CViewerTechWnd viewer;
        Open(viewer, c.name, c.bytes);
        EXPECT_FALSE(viewer.IsBusy()) << c.name;
        EXPECT_TRUE(viewer.IsReady()) << c.name;
        EXPECT_EQ(c.type, viewer.GetFileTypeNumber()) << c.name;
        EXPECT_EQ(c.kind, viewer.GetKind()) << c.name;
        EXPECT_EQ(c.pageInformation, viewer.UsesPageInformation()) << c.name;
        EXPECT_GT(viewer.GetDocumentEnd(), 0u) << c.name;
        viewer.CloseFile();
        // CloseFile puts back the values of a viewer without a document; 1999 lies in no range of
        // ClassifyFileType, so it matches kind 0.
        EXPECT_EQ(0, viewer.GetKind());
        EXPECT_EQ(1999u, viewer.GetFileTypeNumber());
        EXPECT_TRUE(viewer.GetFilePath().empty());
    }
    // The log gathers lines from the whole loop, and a.html is the sole case whose type, 4038, is
    // classified as HTML.
    EXPECT_EQ(1, Logged("VT File Type Name: HTML", CXLOG_INFO));
}

TEST_F(ViewerWindow, OpenFailuresRaiseTheFiltersTexts)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "x");
    try {
        // The length is given because the bytes start with a zero, at which a plain C string would
        // end and leave an empty file.
        viewer.ViewFile(Write("b.bin", std::string("\x00\x01\x02\x03", 4)).string());
        FAIL() << "no exception";
    } catch (const CVTNoFilterException& e) {
        EXPECT_EQ(2, e.Kind());
        EXPECT_EQ(GetVTErrorName(4), e.Text());
        EXPECT_EQ(GetVTErrorDescription(4), e.Detail());
    }
    // ViewFile clears the busy flag before it throws, so the same viewer can be used for the next
    // attempt.
    EXPECT_FALSE(viewer.IsBusy());
    try {
        // A missing file fails with another code than a missing filter, so it must come as a plain
        // CCXException; a CVTNoFilterException here fails the test.
        viewer.ViewFile((m_dir / "missing.txt").string());
        FAIL() << "no exception";
    } catch (const CVTNoFilterException&) {
        FAIL() << "not a missing filter";
    } catch (const CCXException& e) {
        EXPECT_EQ(2, e.Kind());
        EXPECT_EQ(GetVTErrorName(7), e.Text());
    }
}

TEST_F(ViewerWindow, ContentCreationRoadWithoutADisplayWithinATimeLimit)
{
    // The spreadsheet is made by the office suite, which the filter converts it with as well.
    Write("sheet.csv", "alpha,beta\ngamma,delta\n");
    // A profile inside the test directory keeps the conversion apart from the user's own office
    // profile and from an instance that is already running.
    std::string command = "cd '" + m_dir.string() + "' && soffice -env:UserInstallation=file://" +
                          (m_dir / "profile").string() + " --headless --convert-to xlsx sheet.csv >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    const struct {
        const char* name;
        std::string bytes;
        int kind;
    } cases[] = {{"a.pdf", docfiltertest::DrawTestPdf({{"page one"}, {"page two"}}), 1},
                 {"a.txt", Lines(10), 11},
                 {"a.eml", "From: a@example.com\r\nSubject: hi\r\n\r\nbody\r\n", 1},
                 {"a.xlsx", ReadFile(m_dir / "sheet.xlsx"), 3}};
    for (const auto& c : cases) {
        auto started = std::chrono::steady_clock::now();
        CViewerTechWndEx viewer;  // never created: ViewFile makes the engine
        viewer.ViewFile(Write(c.name, c.bytes).string());
        viewer.WaitUntilDocumentLoaded();
        EXPECT_FALSE(viewer.IsBusy()) << c.name;
        EXPECT_EQ(c.kind, viewer.GetKind()) << c.name;
        EXPECT_TRUE(viewer.UsesPageInformation()) << c.name;
        EXPECT_TRUE(viewer.GetOwnPageInfo()) << c.name;
        EXPECT_TRUE(viewer.GetOwnWordInfo()) << c.name;
        viewer.CloseFile();
        EXPECT_FALSE(viewer.GetPageInfo());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(150)) << c.name;
    }
}

TEST_F(ViewerWindow, WaitingEndsAtItsLimitWhenTheEngineNeverReports)
{
    CViewerTechWnd viewer;
    viewer.AttachEngine(std::make_unique<CSilentEngine>());
    // Replaces the limit read from the settings, so that the wait gives up after 50 ms.
    viewer.SetLoadTimeoutMs(50);
    viewer.ViewFile("/nothing");
    auto started = std::chrono::steady_clock::now();
    viewer.WaitUntilDocumentLoaded();
    EXPECT_TRUE(viewer.IsBusy());
    // Two seconds leave a slow machine room above the 50 ms limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(1, Logged("Exiting CViewerTechWnd::WaitUntilDocumentLoaded, m_bBusy = 1"));
    CViewerTechWnd none;
    none.WaitUntilDocumentLoaded();  // without an engine: at once
    EXPECT_EQ(1, Logged("m_bBusy = 0"));
}

TEST_F(ViewerWindow, PageSizesAreCachedAndCaptureDrawsUpToThePage)
{
    CViewerTechWnd viewer;
    Open(viewer, "six.txt", Lines(330));
    std::vector<int> drawn;
    m_counting->m_drawn = &drawn;
    SIZE size = viewer.GetPageSizeTwips(0);
    // 1440 units make an inch, so 12240 by 15840 is a page of 8.5 by 11 inches.
    EXPECT_EQ(12240, size.cx);
    EXPECT_EQ(15840, size.cy);
    viewer.GetPageSizeTwips(0);
    // The second request is answered from m_pageSizes. The count has to be taken before the
    // captures below, which ask the engine for further pages.
    EXPECT_EQ(1, Count(VW_PAGE_SIZE));

    GlobalBlockOwner third(viewer.DrawPageToBitmap(3, 96));
    ASSERT_TRUE(third.Get());
    // Nothing has been drawn yet, so the capture works its way up from page 0; the bitmap returned
    // holds page 3 alone.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), drawn);
    {
        GlobalLockScope lock(third.Get());
        const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.data);
        // 12240 * 96 / 1440 = 816 and 15840 * 96 / 1440 = 1056.
        EXPECT_EQ(816, header->biWidth);
        EXPECT_EQ(1056, header->biHeight);
        EXPECT_EQ(24, header->biBitCount);
    }
    drawn.clear();
    GlobalBlockOwner second(viewer.DrawPageToBitmap(2, 96));
    EXPECT_EQ((std::vector<int>{2}), drawn);
    drawn.clear();
    GlobalBlockOwner fifth(viewer.DrawPageToBitmap(5, 96));
    // The highest page drawn is still 3, as capturing page 2 does not lower it, so the run starts
    // again at 3.
    EXPECT_EQ((std::vector<int>{3, 4, 5}), drawn);
    EXPECT_EQ(1, Count(VW_PREPARE_DRAWING));

    // A page whose bitmap would pass the bound is refused before anything is allocated.
    EXPECT_EQ(nullptr, viewer.DrawPageToBitmap(0, 50000));
    // 50000 dots per inch would make the page 12240 * 50000 / 1440 = 425000 pixels wide, past
    // kMaxCaptureSide.
    EXPECT_EQ(1, Logged("Unable to create bitmap for VT image capture", CXLOG_ERROR));
    EXPECT_FALSE(viewer.GetPageSizeTwips(99).cx);
    EXPECT_EQ(1, Logged("Could not get page info - Page 99", CXLOG_ERROR));
    viewer.CloseFile();
    EXPECT_EQ(1, Count(VW_END_DRAWING));
}

TEST_F(ViewerWindow, PageMovesWithinTheCount)
{
    CViewerTechWnd viewer;
    std::string text = Lines(180);
    fs::path doc = Write("three.txt", text);
    // The page list from the file's own PageML.
    CViewerTechWndEx pages;
    pages.ViewFile(doc.string());
    pages.WaitUntilDocumentLoaded();
    fs::path pageMl = m_dir / "pages.xml";
    {
        std::string xml;
        CViewerTechPageInfoCreator creator(false);
        creator.CreatePageInfoXml(doc.string(), pageMl.string());
    }
    auto engine = CViewerTechEngine::Make();
    viewer.AttachEngine(std::make_unique<CCountingEngine>(std::move(engine), &m_counts));
    viewer.ViewFileWithPageList(doc.string(), pageMl.string());
    viewer.GoToPage(2);  // while busy: nothing
    EXPECT_EQ(0, Count(VW_MOVE_VIEW));
    viewer.WaitUntilDocumentLoaded();
    ASSERT_EQ(3, viewer.GetPageCount());
    EXPECT_EQ(1, viewer.GetCurrentPage());
    EXPECT_EQ("Enter a number between 1 and 3.", ThrownText([&] { viewer.GoToPage(0); }));
    EXPECT_EQ("Enter a number between 1 and 3.", ThrownText([&] { viewer.GoToPage(4); }));
    EXPECT_EQ("Cannot move to previous page, current page is 1.", ThrownText([&] { viewer.PrevPage(); }));
    EXPECT_EQ(1, viewer.GetCurrentPage());
    viewer.GoToPage(3);
    EXPECT_EQ(3, viewer.GetCurrentPage());
    // Asks the engine itself, to show that the view has moved and not just the viewer's own
    // number.
    EXPECT_EQ(3, static_cast<int>(viewer.GetEngine()->Send(VW_CURRENT_PAGE, 0, 0)));
    EXPECT_EQ("There are no more pages to view.", ThrownText([&] { viewer.NextPage(); }));
    EXPECT_EQ(3, viewer.GetCurrentPage());
    viewer.PrevPage();
    EXPECT_EQ(2, viewer.GetCurrentPage());

    // The engine's own move reaches the host as a page change.
    auto host = std::make_shared<CPageHost>();
    viewer.SetHost(host);
    EXPECT_EQ(0, viewer.MoveCommand6());  // a page down
    // The viewer learns of the engine's move when the notification is handled, so the page number
    // changes here and not in MoveCommand6.
    viewer.PumpNotifications();
    EXPECT_EQ(3, viewer.GetCurrentPage());
    // GoToPage sets the page without calling the host. Notifications left from earlier moves ask
    // for the page shown now, which gives one change in all.
    EXPECT_EQ((std::vector<std::string>{"page 3"}), host->calls);
}

TEST_F(ViewerWindow, WindowInterfaceOperations)
{
    CViewerTechWnd viewer;
    const struct {
        std::function<void()> call;
        const char* text;
        const char* detail;
    } cases[] = {
        {[&] { viewer.ScrollToExhibitLink("x"); }, "This method is not implemented for this content type.",
         "ScrollToExhibitLink()"},
        {[&] { viewer.PrevReportItem(); }, "This method is not implemented for this content type.", "PrevReportItem()"},
        {[&] { viewer.CopySelectionToClipboardWithCitation(); }, "This method must be implemented by a derived class.",
         "CViewerTechWnd::CopySelectionToClipboardWithCitation()"},
        {[&] { viewer.CopyOCRSelectionToClipboard(); }, "This method should not be called for a viewer tech window.",
         "CViewerTechWnd::CopyOCRSelectionToClipboard()"},
        {[&] { viewer.CopyOCRSelectionToClipboard(true); },
         "This method should not be called for a native document types.",
         "CViewerTechWnd::CopyOCRSelectionToClipboard()"},
        {[&] { viewer.SetActiveReportItem(1); }, "This method is not implemented for this content type.",
         "SetActiveReportItem()"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE lets the loop go on with the remaining calls, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.detail;
        } catch (const CCXException& e) {
            EXPECT_EQ(0, e.Kind());
            EXPECT_EQ(c.text, e.Text());
            EXPECT_EQ(c.detail, e.Detail());
        }
    }
    viewer.SetZoom(1.25f);
    EXPECT_FLOAT_EQ(1.25f, viewer.GetZoom());
}

TEST_F(ViewerWindow, PageAndWordVariantKeepsAndDropsItsInformation)
{
    CViewerTechWndEx viewer;
    Open(viewer, "a.txt", Lines(10));
    IViewerTechWordInfo* words = viewer.GetWordInfo();
    ASSERT_TRUE(words);
    ASSERT_TRUE(viewer.GetPageInfo());
    EXPECT_EQ("line 1", viewer.GetText(7, 13));
    // A second ViewFile without CloseFile keeps the first word information.
    viewer.ViewFile(Write("b.txt", "other").string());
    viewer.WaitUntilDocumentLoaded();
    // Compares the addresses: the same object must still be in place after the second load.
    EXPECT_EQ(words, viewer.GetWordInfo());
    // A word information that cannot be read removes the page information too.
    viewer.CloseInfo();
    viewer.LoadPageInfo(Write("p.xml", "<nonsense").string(), false);
    EXPECT_FALSE(viewer.GetPageInfo());
    viewer.CloseFile();
    // After CloseFile the text comes from the engine again.
    viewer.ViewFile(Write("c.txt", "engine text").string());
    viewer.WaitUntilDocumentLoaded();
    viewer.CloseInfo();
    EXPECT_EQ("engine", viewer.GetText(0, 6));
}

TEST(TvrAxWindow, IdentityAndFlags)
{
    CViewerTechWnd first;
    CViewerTechWnd second;
    CViewerTechWnd third;
    // Compares relative to the first window, because windows made by earlier tests in the same
    // process may have used up identifiers.
    EXPECT_EQ(first.GetWindowUID() + 2, third.GetWindowUID());
    EXPECT_GE(first.GetWindowUID(), 1000u);
    EXPECT_TRUE(second.IsWindowWithUID(first.GetWindowUID() + 1));

    TvrAx::CTvrAxId id(42, TvrAx::kContentDocument);
    id.m_fileType = TvrAx::kFileNative;
    first.SetId(id);
    EXPECT_EQ("Id = 42, Type = Document, FileType = Native", first.GetIdText());
    // The file type differs here, native against unknown, and the two still count as the same
    // item.
    EXPECT_TRUE(first.IsSameId(TvrAx::CTvrAxId(42, 4)));
    EXPECT_EQ(TvrAx::CTvrAxId(std::wstring(L"42"), 4), id);
    TvrAx::CTvrAxId odd(1, 99);
    odd.m_fileType = 9;
    first.SetId(odd);
    EXPECT_EQ("Id = 1, Type = Error, FileType = Error", first.GetIdText());

    // The lower-case name is accepted although the display name is "Outline", and sets type 12.
    EXPECT_EQ(0, first.ParseContentType("outline"));
    EXPECT_EQ(12, first.GetId().m_contentType);
    // ContentTypeName returns "Key Fact" for 7, yet this text is not taken: the result is -1 and
    // the stored type becomes unknown.
    EXPECT_EQ(-1, first.ParseContentType("Key Fact"));
    EXPECT_EQ(-1, first.GetId().m_contentType);

    first.SetAllFlags(0x5);
    first.SetFlags(0x4, true);
    first.SetFlags(0x1, false);
    // 0x5 already contains 0x4, so setting it changes nothing; clearing 0x1 leaves 0x4.
    EXPECT_EQ(0x4u, first.GetFlags());

    std::string joined = "x";
    TvrAx::JoinLines({"a", "b", "c"}, joined);
    // The lines are added to what the string already holds, with a line end between them and none
    // before or after.
    EXPECT_EQ("xa\r\nb\r\nc", joined);
}

}  // namespace
