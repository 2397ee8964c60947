/*
 * Shows the report windows modally over the application's top window and wires the PDF hooks into
 * a single set of report services. InstallReportServices may be called again: the objects stay the
 * same and only the hooks are replaced.
 */
#include "qvadmin/wx/reports/CReportWindows.h"

#include "platform/pdfprinter/PdfPrinterKit.h"
#include "qvadmin/wx/reports/BrowserDlg.h"
#include "qvadmin/wx/reports/CReportDlg.h"

#include <wx/app.h>

namespace {
// Null before the application object exists; the dialogs then open without a parent.
wxWindow* Parent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
} // namespace

void CWxReportWindows::ShowBrowser(const std::string& reportName, int kind, const std::string& xmlPath)
{
    BrowserDlg browser(Parent(), reportName, kind, m_pdfSetUp, xmlPath);
    browser.ShowModal();
}

// On Cancel the caller's choice is left as it was.
bool CWxReportWindows::ShowReportDialog(SReportChoice& choice)
{
    CReportDlg dialog(Parent());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    choice = dialog.Choice();
    return true;
}

IReportServices& InstallReportServices(std::function<bool()> pdfSetUp, std::function<void()> pdfEnded)
{
    // The order matters: services refers to windows, and function statics are destroyed in reverse
    // order, so windows outlives it.
    static CWxReportWindows windows;
    static CReportServices services(windows);
    windows.m_pdfSetUp = std::move(pdfSetUp);
    if (pdfEnded) {
        // The job's end may be told from inside the print operation: the frame hears of it
        // once that has returned.
        PdfPrinter::SetEventPoster([ended = std::move(pdfEnded)](uintptr_t window, PdfPrinter::EEvent) {
            // Jobs started for another window value are ignored; the kind of event is not looked
            // at.
            if (window == CWxReportWindows::kMainFrameWindow && wxTheApp)
                wxTheApp->CallAfter(ended);
        });
    } else {
        // Clears a poster left by an earlier call, which would otherwise go on calling the old
        // function.
        PdfPrinter::SetEventPoster({});
    }
    SetReportServices(&services);
    return services;
}
