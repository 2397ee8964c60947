/*
 * Gives the print engine its wx windows through one CPrintWindows object, which
 * InstallPrintWindows registers or removes together with the stationery printer and the file
 * chooser. Windows opened here belong to m_owner, or to the application's top window when there is
 * none. The engine owns a ProgressHandle, while the progress window behind it destroys itself.
 */
#include "qvadmin/wx/printing/CPrintWindows.h"

#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CRTFPrintHandler.h"
#include "qvadmin/wx/printing/CPrintDialogWnd.h"
#include "qvadmin/wx/printing/CPrintProgressWnd.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace {

// The window is destroyed by its own Close; the engine's handle only forwards to it.
class ProgressHandle : public IPrintProgressView {
public:
    explicit ProgressHandle(CPrintProgressWnd* window) : m_window(window) {}
    ~ProgressHandle() override { Close(); }
    void Update(int done, int total) override
    {
        if (m_window)
            m_window->Update(done, total);
    }
    void Close() override
    {
        if (m_window)
            m_window->Close();
        // Close has destroyed the window, so the pointer is dropped; a later Update or the
        // destructor's Close then does nothing.
        m_window = nullptr;
    }

private:
    CPrintProgressWnd* m_window;
};

} // namespace

bool CPrintWindows::ShowPrintDialog(CPrintDialogLogic& dialog)
{
    CPrintDialogWnd window(m_owner ? m_owner : wxTheApp->GetTopWindow(), dialog);
    return window.ShowModal() == wxID_OK;
}

std::unique_ptr<IPrintProgressView> CPrintWindows::OpenProgress(const std::string& title, int* cancel)
{
    auto* window = new CPrintProgressWnd(m_owner ? m_owner : wxTheApp->GetTopWindow(), title, cancel);
    return std::make_unique<ProgressHandle>(window);
}

void CPrintWindows::PumpMessages()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void CPrintWindows::SetWaitCursor(bool wait)
{
    if (wait)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
}

void InstallPrintWindows(PrintFileChooser chooser)
{
    // Static, because the engine keeps the pointer after this function returns.
    static CPrintWindows windows;
    SetPrintEngineUI(chooser ? &windows : nullptr);
    CPrintUtil::SetRtfStationeryPrinter(chooser ? &PrintRtfStationery : nullptr);
    // Moved last, since the lines above still test chooser.
    SetPrintFileChooser(std::move(chooser));
}
