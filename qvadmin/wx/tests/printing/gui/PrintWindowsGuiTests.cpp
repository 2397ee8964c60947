// Our print dialog and the print progress window, driven with the mouse and keys on the private
// X server; each saves a screenshot.
#include "platform/gdi/CRecordingDC.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/IPrinterSystem.h"
#include "qvadmin/wx/printing/CPrintDialogWnd.h"
#include "qvadmin/wx/printing/CPrintProgressWnd.h"
#include "qvadmin/wx/printing/CPrintWindows.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// Two printers that differ in name and in duplex support. The default is the one without duplex,
// so a test that ends up with the other one has really changed the selection. CreateDC() keeps the
// mode it was given in lastMode.
class TwoPrinters : public IPrinterSystem {
public:
    std::vector<std::string> Printers() override { return {"Front Office", "Back Office Duplex"}; }
    bool GetDefaultPrinter(std::string& name) override
    {
        name = "Front Office";
        return true;
    }
    std::unique_ptr<gdi::DeviceContext> CreateIC(const std::string&, const print::DevMode*) override
    {
        return std::make_unique<gdi::CRecordingDC>(gdi::DeviceMetrics::ForPaper(8.5, 11, 100, 0.25));
    }
    bool OpenPrinter(const std::string&) override { return true; }
    bool GetCapabilities(const std::string& device, print::PrinterCapabilities& caps) override
    {
        caps = print::PrinterCapabilities{};
        // Decided by the name alone: "Back Office Duplex" contains the word and gets true, "Front
        // Office" does not and gets false.
        caps.duplex = device.find("Duplex") != std::string::npos;
        caps.maxCopies = 9999;
        caps.collate = true;
        caps.metrics = gdi::DeviceMetrics::ForPaper(8.5, 11, 100, 0.25);
        return true;
    }
    bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) override
    {
        mode = print::DevMode{};
        // A name longer than the array is cut; the last byte is not written and stays as the fresh
        // DevMode left it.
        std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
        return true;
    }
    std::unique_ptr<gdi::DeviceContext> CreateDC(const std::string&, const print::DevMode& mode,
                                                 const std::string&) override
    {
        lastMode = mode;
        return std::make_unique<gdi::CRecordingDC>(gdi::DeviceMetrics::ForPaper(8.5, 11, 100, 0.25));
    }
    unsigned LastError() override { return 0; }
    print::DevMode lastMode;
};

// The least engine that can be created: its page callback draws nothing and reports success. The
// dialog test needs it only for DoPrintDialog() and the duplex members which that sets.
class Engine : public CPrintEngine {
public:
    bool OnPrintPage(gdi::HDC, int, bool, int) override { return true; }
};

// Searches below the given parent only. The result is null when the id is not there and also when
// the window has another type.
template <typename T>
T* FindChild(wxWindow* parent, int id)
{
    return dynamic_cast<T*>(wxWindow::FindWindowById(id, parent));
}

// Finds a dialog that the code under test created itself, so the test holds no pointer to it. The
// first shown dialog with exactly this title wins; null when there is none.
wxDialog* OpenDialog(const wxString& title)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->GetTitle() == title)
            return d;
    return nullptr;
}

// Installs the two printers for each test and removes them afterwards. TearDown() runs even when
// an assertion ends the test body early, so the pointer to m_printers does not outlast the
// fixture.
class PrintWindowsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
        SetPrinterSystem(&m_printers);
    }
    void TearDown() override { SetPrinterSystem(nullptr); }
    TempHome m_home;
    TwoPrinters m_printers;
};

} // namespace

TEST_F(PrintWindowsGui, PrintDialogChoosesPrinterManualDuplexAndRange)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Print Host", wxPoint(30, 30), wxSize(300, 200));
    frame->Show();
    guitest::Settle(300);
    CPrintWindows windows(frame);
    SetPrintEngineUI(&windows);
    Engine engine;
    PrintDialogRecord record;
    record.minPage = 1;
    record.maxPage = 12;
    bool reverseWasDisabled = false, reverseEnabledAfter = false;
    std::string shot;
    // DoPrintDialog() blocks while its dialog is open, so these steps are handed over beforehand
    // and run inside the modal loop. They only note what they see in locals captured by reference;
    // the expectations come after the dialog has closed.
    guitest::WhenModal([&] {
        wxDialog* dialog = OpenDialog("Print");
        if (!dialog)
            return;
        xdriver::Activate(dialog);
        auto* reverse = FindChild<wxCheckBox>(dialog, CPrintDialogWnd::kReverse);
        auto* manual = FindChild<wxCheckBox>(dialog, CPrintDialogWnd::kManualDuplex);
        auto* pages = FindChild<wxWindow>(dialog, CPrintDialogWnd::kPages);
        auto* printer = FindChild<wxChoice>(dialog, CPrintDialogWnd::kPrinter);
        // The second printer from the name box: its menu opened by a click, the entry by keys.
        xdriver::ClickCentre(printer);
        xdriver::Key("Down");
        xdriver::Key("Return");
        // Index 1 is the second printer. If the keys did not reach it, the entry is set directly,
        // and the event is sent by hand because SetSelection() sends none.
        if (printer->GetSelection() != 1) {
            printer->SetSelection(1);
            wxCommandEvent change(wxEVT_CHOICE, printer->GetId());
            change.SetEventObject(printer);
            printer->GetEventHandler()->ProcessEvent(change);
        }
        // Has to be read before the manual duplex box is clicked, since that click is what enables
        // the reverse box.
        reverseWasDisabled = !reverse->IsEnabled();
        // Clicks 8 pixels from the left edge at half height, where the box itself is drawn,
        // because the centre of a wide control can lie beyond its label.
        xdriver::Click(manual, wxPoint(8, manual->GetSize().y / 2));
        reverseEnabledAfter = reverse->IsEnabled();
        xdriver::Click(reverse, wxPoint(8, reverse->GetSize().y / 2));
        xdriver::Click(pages, wxPoint(8, pages->GetSize().y / 2));
        // Taken before OK is clicked, while the dialog is still on the screen.
        shot = guitest::SaveScreenshot(dialog, kArtifacts, "print-dialog");
        xdriver::ClickCentre(wxWindow::FindWindowById(wxID_OK, dialog));
        // If the click on OK did not close the dialog, it is ended with Cancel. DoPrintDialog()
        // then returns and the test can fail instead of waiting for ever.
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(engine.DoPrintDialog(frame, record, false));
    EXPECT_TRUE(reverseWasDisabled);
    EXPECT_TRUE(reverseEnabledAfter);
    EXPECT_FALSE(shot.empty());
    EXPECT_EQ(engine.m_manualDuplex, 1);
    EXPECT_EQ(engine.m_manualDuplexReverse, 1);
    // The click on the pages button must arrive in the caller's record as the page range flag.
    EXPECT_TRUE(record.flags & PD_PAGENUMS);
    // The chosen printer is expected in two places: the record given to the dialog and the shared
    // printer state.
    EXPECT_STREQ(record.devNames.device, "Back Office Duplex");
    EXPECT_EQ(PrinterState().printerName, "Back Office Duplex");
    // The windows object is a local of this test, so the engine's pointer to it is cleared before
    // it goes out of scope.
    SetPrintEngineUI(nullptr);
    frame->Destroy();
    guitest::Settle(100);
}

TEST_F(PrintWindowsGui, ProgressWindowPaintsAndCancels)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Progress Host", wxPoint(30, 30), wxSize(400, 240));
    frame->Show();
    guitest::Settle(300);
    // The progress window gets the address of this variable and reports a cancel through it, so it
    // must live as long as the window.
    int cancel = 0;
    auto* window = new CPrintProgressWnd(frame, "Printing Progress", &cancel);
    guitest::Settle(300);
    // The parent is disabled while the progress window is open and is expected to be enabled again
    // once it has closed.
    EXPECT_FALSE(frame->IsEnabled());
    // Three of eight leaves the bar partly filled, so both colours are there for the pixel checks
    // below.
    window->Update(3, 8);
    guitest::Settle(300);
    std::string shot = guitest::SaveScreenshot(window, kArtifacts, "print-progress");
    EXPECT_FALSE(shot.empty());
    // The bar's left part is grey, its right part white.
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG));
    // Both positions are screen coordinates, so their difference is the bar's place inside the
    // window, which is also its place in the window's screenshot.
    wxPoint bar = window->Bar()->GetScreenPosition() - window->GetScreenPosition();
    // A row just above the bar's lower edge, away from the edge itself and from the middle. A bar
    // at y 40 that is 20 high covers rows 40 to 59, and row 57 is read.
    int y = bar.y + window->Bar()->GetClientSize().y - 3;
    auto at = [&](int x) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    EXPECT_EQ(at(bar.x + 3), wxColour(128, 128, 128));
    // The last column of a bar of width w is w - 1, so w - 4 lies three pixels inside the right
    // edge, just as + 3 lies three inside the left one.
    EXPECT_EQ(at(bar.x + window->Bar()->GetClientSize().x - 4), *wxWHITE);
    auto* cancelButton = wxWindow::FindWindowById(wxID_CANCEL, window);
    ASSERT_TRUE(cancelButton);
    xdriver::ClickCentre(cancelButton);
    // The click is expected only to set the caller's variable; the test closes the window itself
    // afterwards.
    EXPECT_EQ(cancel, 1);
    window->Close();
    guitest::Settle(200);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    guitest::Settle(100);
}
