// The print preview's logic on a scripted view: zoom list and settings, navigation and its
// status text, the wheel, the fixed sides of a sizing drag, page setup (command 51), printing.
#include "fileutil/files/XMessageBox.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CPreviewUI.h"
#include "qvadmin/printing/IPrinterSystem.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gdi;

namespace {

// Drives the preview without a real window or printer. The view object records what the preview
// tells it, such as status text, enabled commands and the zoom list, the document supplies page
// counts and numbers, and the printer system returns recording device contexts. A test shows the
// preview, sends it commands or scroll steps and then reads what was recorded. The printer system,
// the print dialog and the message box function are process-wide, so each must be installed before
// the preview uses it and removed before the object behind it goes away.
class OnePrinter : public IPrinterSystem {
public:
    std::vector<std::string> Printers() override { return {"office"}; }
    bool GetDefaultPrinter(std::string& name) override
    {
        name = "office";
        return true;
    }
    std::unique_ptr<DeviceContext> CreateIC(const std::string&, const print::DevMode*) override
    {
        return std::make_unique<CRecordingDC>(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    }
    bool OpenPrinter(const std::string&) override { return true; }
    bool GetCapabilities(const std::string&, print::PrinterCapabilities& caps) override
    {
        caps = print::PrinterCapabilities{};
        caps.maxCopies = 1;
        caps.metrics = DeviceMetrics::ForPaper(8.5, 11, 600, 0.25);
        return true;
    }
    bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) override
    {
        mode = print::DevMode{};
        std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
        return true;
    }
    std::unique_ptr<DeviceContext> CreateDC(const std::string&, const print::DevMode&, const std::string&) override
    {
        auto dc = std::make_unique<CRecordingDC>(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
        last = dc.get();
        return dc;
    }
    unsigned LastError() override { return 0; }
    CRecordingDC* last = nullptr;
};

class View : public IPreviewView {
public:
    bool windows = false;
    std::string status;
    std::map<int, bool> enabled;
    std::vector<std::string> zoomList;
    int selected = -1;
    int pageSetupKind = -99;
    // At 96 dots per inch the 8.5 by 11 page measures 816 by 1056, the sizes the scroll test
    // expects at 100%.
    CRecordingDC screen{DeviceMetrics::ForPaper(8.5, 11, 96, 0)};
    bool CreateWindows() override { return windows = true; }
    void DestroyWindows() override { windows = false; }
    bool HasWindows() const override { return windows; }
    void Repaint() override {}
    void SetStatusText(const std::string& text) override { status = text; }
    void EnableCommand(int command, bool on) override { enabled[command] = on; }
    void ShowZoomButtons(bool) override {}
    void SetZoomList(const std::vector<std::string>& entries, int sel) override
    {
        zoomList = entries;
        selected = sel;
    }
    void CheckBestFit(bool) override {}
    void ViewSize(int& w, int& h, int& hb, int& vb) const override
    {
        w = 600;
        h = 500;
        hb = vb = 15;
    }
    HDC ScreenDC() override { return &screen; }
    void SendPageSetup(int kind) override { pageSetupKind = kind; }
    void HideWindow(void*) override {}
};

class Doc : public CPreviewHandler {
public:
    int pages = 5;
    int kind = 1;
    std::vector<int> drawn;
    int Paginate(void*, HDC, HDC, bool) override { return pages; }
    bool DrawPage(HDC, HDC, int index, double, bool) override
    {
        drawn.push_back(index);
        return true;
    }
    int GetPrintSetupKind() const override { return kind; }
    const char* GetDocumentName() const override { return "Doc"; }
    // Numbers start at 11, so an index used in place of a page number shows up at once: index 2 is
    // page 13. GetPageIndex below is the inverse.
    uint16_t GetPageNumberForIndex(int index) const override { return static_cast<uint16_t>(index + 11); }
    int GetFirstPageNumber() const override { return 11; }
    // For five pages this gives 13, while index 4 has number 15; the printing test expects 15 and
    // so tells the two apart.
    int GetLastPageNumber(int count) const override { return 11 + count - 3; }  // short of the count
    int GetPageIndex(int number) const override { return number - 11; }
};

class Consumer : public CEventConsumer {
public:
    std::vector<std::pair<int, int>> events;
    void OnEvent(const CZelEvent& e) override
    {
        int v = 0;
        // Copies the first bytes of the payload into an int, so an event received here must carry
        // at least that many.
        std::memcpy(&v, e.m_payload.data(), sizeof v);
        events.emplace_back(e.GetEventClass(), v);
    }
    std::string GetName() const override { return "test"; }
};

struct Fixture {
    TempHome home;
    OnePrinter printers;
    // The global keeps a bare pointer to the member, so the destructor body clears it before the
    // members are destroyed. Declared first in a test, the fixture outlives the preview.
    Fixture() { SetPrinterSystem(&printers); }
    ~Fixture() { SetPrinterSystem(nullptr); }
};

} // namespace

TEST(Preview, ZoomSettingsAndTheList)
{
    Fixture f;
    PrinterState().printerName = "office";  // the settings are the printer's
    {
        View view;
        // A separate preview writes the settings and is gone before the next one reads them, so
        // they must be stored outside the object. On the scale of "PreviewZoom" 2.0 stands for
        // 100%, while "Zoom" holds the percentage itself.
        CPreviewUI preview(view);
        preview.WriteString("PreviewZoom", "2.0");
        preview.WriteInt("Zoom", 75);
    }
    View view;
    Doc doc;
    CPreviewUI preview(view);
    preview.ShowPreviewWithPrinter(RECT{0, 0, 600, 500}, &doc, 0, nullptr);
    EXPECT_EQ(view.zoomList[view.selected], "100%");
    preview.ClosePreview(false);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &doc, 0);  // takes "Zoom" instead
    EXPECT_EQ(view.zoomList[view.selected], "75%");
    // The new percentage joins the list between 100% and 125%, which keeps the entries in rising
    // order, and becomes the selected one.
    preview.SetZoomPercent(110);
    EXPECT_EQ(view.zoomList, (std::vector<std::string>{"50%", "75%", "87%", "100%", "110%", "125%", "150%", "200%"}));
    EXPECT_EQ(view.zoomList[view.selected], "110%");
    // Choosing the entry equal to the current percentage changes nothing.
    double before = preview.Zoom();
    preview.OnCommand(CPreviewUI::kZoomList, 110);
    EXPECT_DOUBLE_EQ(preview.Zoom(), before);
    // On the scale of 2.0 for 100%, the plain division 87/50 would give 1.74, not the 1.741
    // expected here.
    EXPECT_DOUBLE_EQ(CPreviewUI::ZoomFromPercent(87), 1.741);
}

TEST(Preview, NavigationAndItsStatusText)
{
    Fixture f;
    View view;
    Doc doc;
    CPreviewUI preview(view);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &doc, 2);
    EXPECT_EQ(view.status, " Page 13 (3 of 5)");
    // Index 99 is past the end and is cut to the last index, 4, which is page 11 + 4 = 15.
    preview.GoToPage(99, false);
    EXPECT_EQ(preview.CurrentPage(), 4);
    EXPECT_EQ(view.status, " Page 15 (5 of 5)");
    EXPECT_FALSE(view.enabled[CPreviewUI::kNext]);
    EXPECT_FALSE(view.enabled[CPreviewUI::kLast]);
    EXPECT_TRUE(view.enabled[CPreviewUI::kPrevious]);
    preview.OnCommand(CPreviewUI::kFirst);
    EXPECT_FALSE(view.enabled[CPreviewUI::kFirst]);
    EXPECT_TRUE(view.enabled[CPreviewUI::kNext]);
    // No pages: the message and the close call-back.
    Doc none;
    none.pages = 0;
    std::vector<std::string> boxes;
    XSetMessageBoxFn([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return XID_OK;
    });
    bool closed = false;
    preview.SetOwner(nullptr, [&](void*) { closed = true; }, nullptr);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &none, 0);
    XSetMessageBoxFn(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Nothing to preview."}));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(view.windows);
}

TEST(Preview, WheelAndScrollRanges)
{
    CZelMouseWheel wheel;
    EXPECT_EQ(wheel.OnWheel(120), 2);   // one notch: two lines
    EXPECT_EQ(wheel.OnWheel(60), 1);    // half a notch: one
    // A quarter notch yields no line yet, but the remainder is kept: the second -30 makes -60,
    // which is one line back.
    EXPECT_EQ(wheel.OnWheel(-30), 0);
    EXPECT_EQ(wheel.OnWheel(-30), -1);
    Fixture f;
    View view;
    Doc doc;
    CPreviewUI preview(view);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &doc, 0);  // 100 %: the page is 816 × 1056 on the screen
    EXPECT_EQ(preview.PageRect().right, 816);
    // The page height less the view height from ViewSize, plus 32 and the bar of 15, makes 603.
    // The width gives 263 in the same way.
    EXPECT_EQ(preview.VerticalRange(), 1056 - 500 + 32 + 15);
    EXPECT_EQ(preview.HorizontalRange(), 816 - 600 + 32 + 15);
    // The position stays between 0 and the range: a step above the top does nothing and a huge
    // step stops at the end.
    preview.ScrollVertically(-3);
    EXPECT_EQ(preview.VerticalPosition(), 0);
    preview.ScrollVertically(1000);
    EXPECT_EQ(preview.VerticalPosition(), preview.VerticalRange());
}

TEST(Preview, FixedSidesOfASizingDrag)
{
    struct Case {
        // The sides not fixed are those that follow the drag: 10 frees only the left, 13 the left
        // and top, 17 the right and bottom. 1 and 4 answer like 17.
        int hit;
        FixedSides fixed;
    } cases[] = {
        {10, {false, true, true, true}}, {11, {true, true, false, true}}, {12, {true, false, true, true}},
        {15, {true, true, true, false}}, {13, {false, false, true, true}}, {14, {true, false, false, true}},
        {16, {false, true, true, false}}, {17, {true, true, false, false}}, {1, {true, true, false, false}},
        {4, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        FixedSides s = FixedSidesForHitTest(c.hit);
        EXPECT_EQ(s.left, c.fixed.left) << c.hit;
        EXPECT_EQ(s.top, c.fixed.top) << c.hit;
        EXPECT_EQ(s.right, c.fixed.right) << c.hit;
        EXPECT_EQ(s.bottom, c.fixed.bottom) << c.hit;
    }
}

TEST(Preview, PageSetupStoresTheZoomAndRaisesTheEventOfItsKind)
{
    Fixture f;
    View view;
    Doc doc;
    Consumer consumer;
    consumer.Subscribe(14100, 21);
    consumer.Subscribe(14200, 21);
    CPreviewUI preview(view);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &doc, 0);
    preview.SetZoomPercent(150);
    preview.OnCommand(CPreviewUI::kPageSetup);
    EXPECT_EQ(view.pageSetupKind, 1);
    // Kind 1 raised 14100; kind 4 must raise 14200. The payload is 1 in both cases, so only the
    // event class tells them apart.
    doc.kind = 4;
    preview.OnCommand(CPreviewUI::kPageSetup);
    EXPECT_EQ(consumer.events, (std::vector<std::pair<int, int>>{{14100, 1}, {14200, 1}}));
    char zoom[32] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string. The
    // 150% set above is stored as 3.0, on the same scale as 2.0 for 100%.
    preview.ReadStringToBuffer("PreviewZoom", zoom, "", sizeof zoom - 1);
    EXPECT_STREQ(zoom, "3.0");
    consumer.UnsubscribeAll();
}

TEST(Preview, PrintingTheWholeDocument)
{
    Fixture f;
    View view;
    Doc doc;
    struct OkUI : IPrintEngineUI {
        int maxPage = 0;
        bool ShowPrintDialog(CPrintDialogLogic& d) override
        {
            // Notes the upper limit, then accepts the dialog unchanged, so the print covers its
            // default choice.
            maxPage = d.maxPage;
            d.Accept();
            return true;
        }
        std::unique_ptr<IPrintProgressView> OpenProgress(const std::string&, int*) override { return nullptr; }
        void PumpMessages() override {}
        void SetWaitCursor(bool) override {}
    } ui;
    SetPrintEngineUI(&ui);
    CPreviewUI preview(view);
    preview.ShowPreview(RECT{0, 0, 600, 500}, &doc, 0);
    // Showing the preview may have drawn pages already, and only those drawn by printing are to be
    // compared.
    doc.drawn.clear();
    preview.OnCommand(CPreviewUI::kPrint);
    // The last page number is first + count - 1, not + 1.
    EXPECT_EQ(ui.maxPage, 15);
    EXPECT_EQ(doc.drawn, (std::vector<int>{0, 1, 2, 3, 4}));
    SetPrintEngineUI(nullptr);
}
