#pragma once
// The report services' windows: the report browser, the repository report dialog, and the
// main frame's part in PDF printing (its set-up before a print, and the end of a job).
#include "qvadmin/reports/CReportServices.h"

#include <functional>

class wxWindow;

class CWxReportWindows : public IReportWindows {
public:
    void ShowBrowser(const std::string& reportName, int kind, const std::string& xmlPath) override;
    bool ShowReportDialog(SReportChoice& choice) override;
    uintptr_t PdfEventWindow() override { return kMainFrameWindow; }

    // The main frame's PDF set-up, asked by the browser's Print.
    std::function<bool()> m_pdfSetUp;
    static constexpr uintptr_t kMainFrameWindow = 1;
};

// Makes the report services on the first call and installs them (SetReportServices): the
// browser's Print asks pdfSetUp first, and the end of every PDF job reaches pdfEnded on the
// user-interface thread. Empty functions take the hooks away again.
IReportServices& InstallReportServices(std::function<bool()> pdfSetUp, std::function<void()> pdfEnded);
