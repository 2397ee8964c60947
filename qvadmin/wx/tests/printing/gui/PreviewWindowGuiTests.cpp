// The print preview's windows showing a three-page RTF document: the page painted, the page
// buttons clicked, the zoom chosen; screenshots of the first and the second page.
#include "platform/gdi/CCairoDC.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CRTFPrintHandler.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "qvadmin/printing/IPrinterSystem.h"
#include "qvadmin/wx/printing/CPreviewWnd.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Registered during static initialisation, so the environment is known before the test asks
// WxEnvironment::Ok().
auto* const g_wx = guitest::WxEnvironment::Register();

// A printer system with a single Letter printer. The lookups succeed, but CreateDC() gives no
// device context: this test previews and never prints a page, so an information context is enough.
class LetterPrinter : public IPrinterSystem {
public:
    std::vector<std::string> Printers() override { return {"Letter"}; }
    bool GetDefaultPrinter(std::string& name) override
    {
        name = "Letter";
        return true;
    }
    std::unique_ptr<gdi::DeviceContext> CreateIC(const std::string&, const print::DevMode*) override
    {
        // The same metrics that GetCapabilities() reports, so the page that is measured and the
        // page that is described agree. Change the two together.
        return gdi::CCairoDC::CreateInformation(gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    }
    bool OpenPrinter(const std::string&) override { return true; }
    bool GetCapabilities(const std::string&, print::PrinterCapabilities& caps) override
    {
        caps = print::PrinterCapabilities{};
        caps.metrics = gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25);
        return true;
    }
    bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) override
    {
        mode = print::DevMode{};
        // At most one byte less than the array is copied. A longer name is cut, and the last byte
        // keeps the value that the fresh DevMode gave it, which serves as the terminator.
        std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
        return true;
    }
    std::unique_ptr<gdi::DeviceContext> CreateDC(const std::string&, const print::DevMode&, const std::string&) override
    {
        return nullptr;
    }
    unsigned LastError() override { return 0; }
};

// The 110 paragraphs are what makes the document three pages long on the printer above. Changing
// the text, the font size or the paper metrics can move the page count that the test expects.
std::string Rtf()
{
    // RTF counts font sizes in half points, so \fs24 is 12 point text.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int i = 1; i <= 110; ++i)
        rtf += "Preview paragraph " + std::to_string(i) + " of the deposition summary, a line long enough.\\par ";
    return rtf + "}";
}

} // namespace

TEST(PreviewWindowGui, ShowsPagesAndFollowsTheButtonsAndTheZoom)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    TempHome home;
    LetterPrinter printers;
    // The printer system and the cover page are locals handed over by pointer, so both settings
    // are put back to null before the test ends.
    SetPrinterSystem(&printers);
    CHdrFtr hdrFtr(nullptr, nullptr, nullptr);
    CCoverPagePS cover(&hdrFtr, nullptr, nullptr, nullptr);
    cover.SetInt("BorderCover", 0);
    SetPrintObjects(nullptr, nullptr, nullptr, &cover, nullptr, nullptr, nullptr);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview Host", wxPoint(20, 20), wxSize(1000, 760));
    frame->Show();
    guitest::Settle(300);
    CRTFPrintHandler document(nullptr, nullptr, nullptr, &cover, false);
    std::string rtf = Rtf();
    document.SetText(rtf.data(), static_cast<long>(rtf.size()), false, 7, "Summary");
    {
        // The block ends the preview's life before the print objects are reset and before its
        // parent frame is destroyed.
        CPreviewWnd preview(frame);
        // Set before the preview is shown, so the first page is painted at 75 percent and the zoom
        // list is expected to read "75%" further down.
        preview.Preview().SetZoomPercent(75);
        preview.Preview().ShowPreviewWithPrinter(RECT{0, 0, 1000, 760}, &document, 0, nullptr);
        ASSERT_TRUE(preview.HasWindows());
        guitest::Settle(500);
        EXPECT_EQ(preview.Preview().PageCount(), 3);
        // The cast gives null both for a missing window and for one of another type; the assertion
        // stops the test before the pointer is used.
        auto* status = dynamic_cast<wxStatusBar*>(wxWindow::FindWindowById(501, preview.Container()));
        ASSERT_TRUE(status);
        EXPECT_EQ(status->GetStatusText(0), " Page 1 (1 of 3)");
        EXPECT_FALSE(preview.CommandButton(CPreviewUI::kPrevious)->IsEnabled());
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "preview-page-1").empty());

        xdriver::ClickCentre(preview.CommandButton(CPreviewUI::kNext));
        // CurrentPage() counts from zero while the status text counts from one: index 1 is "Page 2
        // (2 of 3)".
        EXPECT_EQ(preview.Preview().CurrentPage(), 1);
        EXPECT_EQ(status->GetStatusText(0), " Page 2 (2 of 3)");
        xdriver::ClickCentre(preview.CommandButton(CPreviewUI::kLast));
        EXPECT_EQ(status->GetStatusText(0), " Page 3 (3 of 3)");
        // On the last page Next is disabled, as Previous was on the first.
        EXPECT_FALSE(preview.CommandButton(CPreviewUI::kNext)->IsEnabled());
        // Goes back from page 3 to page 2, the page that the second screenshot is named for.
        xdriver::ClickCentre(preview.CommandButton(CPreviewUI::kPrevious));

        // The zoom list: 100 % from its menu by keys.
        wxChoice* zoom = preview.ZoomChoice();
        EXPECT_EQ(zoom->GetStringSelection(), "75%");
        int hundred = zoom->FindString("100%");
        zoom->SetSelection(hundred);
        // SetSelection() sends no event, so the choice event is built and processed by hand;
        // without it the preview would not hear of the new zoom. The event's own index is not
        // filled in, so the selection has to be read from the list.
        wxCommandEvent change(wxEVT_CHOICE, zoom->GetId());
        change.SetEventObject(zoom);
        zoom->GetEventHandler()->ProcessEvent(change);
        guitest::Settle(300);
        EXPECT_EQ(preview.Preview().ZoomPercent(), 100);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "preview-page-2").empty());
        xdriver::ClickCentre(preview.CommandButton(CPreviewUI::kClose));
        // The Close button takes the windows down while the preview object itself still exists.
        EXPECT_FALSE(preview.HasWindows());
    }
    SetPrintObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    SetPrinterSystem(nullptr);
    // Destroy() only queues a top-level window for deletion; the wait after it gives the event
    // loop time to carry that out.
    frame->Destroy();
    guitest::Settle(100);
}
