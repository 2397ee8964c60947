#pragma once
// The print engine's windows over wx: our print dialog, the progress window, message pumping
// and the wait cursor; and the file chooser of the printing dialogs.
#include "qvadmin/printing/CFileDialogNoMFC.h"
#include "qvadmin/printing/CPrintEngine.h"

class wxWindow;

class CPrintWindows : public IPrintEngineUI {
public:
    explicit CPrintWindows(wxWindow* owner = nullptr) : m_owner(owner) {}
    bool ShowPrintDialog(CPrintDialogLogic& dialog) override;
    std::unique_ptr<IPrintProgressView> OpenProgress(const std::string& title, int* cancel) override;
    void PumpMessages() override;
    void SetWaitCursor(bool wait) override;

private:
    wxWindow* m_owner;
};

// Installs the print windows, the RTF stationery printer and the file chooser (empty: removes
// them).
void InstallPrintWindows(PrintFileChooser chooser);
