#pragma once
// The report services of the program: the report commands (each builds its document, writes
// it to the user's report folder and shows it in the browser), the case-list export, the
// repository report dialog and the PDF print jobs. The windows come through IReportWindows, so
// the commands run headless in the tests.
#include "qvadmin/document/AdminServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IReportWindows {
public:
    virtual ~IReportWindows() = default;
    // The browser of the report file at the path (with the style sheet of the report's name),
    // modally; kind 0, 1 or 2.
    virtual void ShowBrowser(const std::string& reportName, int kind, const std::string& xmlPath) = 0;
    // The repository report dialog; false when cancelled.
    virtual bool ShowReportDialog(SReportChoice& choice) = 0;
    // The window told of the end of a PDF job (the main frame's).
    virtual uintptr_t PdfEventWindow() = 0;
};

class CReportServices : public IReportServices {
public:
    static constexpr const char* kNotWritten = "The report could not be written to ";
    explicit CReportServices(IReportWindows& windows) : m_windows(windows) {}

    void ShowReport(const std::string& reportName, int kind, const std::string& xmlPath) override;
    bool ExportCaseList(CAdminDoc& doc, const std::string& path, int filterType) override;
    bool ShowReportDialog(SReportChoice& choice) override;
    void ShowAuditReport(CAdminDoc& doc) override;
    void ShowCasePermissionsReport(CAdminDoc& doc, const QVDB::SCaseEntry& entry) override;
    void ShowOfflineUsersReport(CAdminDoc& doc) override;
    void ShowUserTrackingReport(CAdminDoc& doc, const QVDB::IWebSessionFactory::SAuditSessionOptions& options) override;
    std::unique_ptr<IPdfPrintJob> NewPdfPrintJob(const std::string& printer, const std::string& profile) override;

private:
    // The browser once the file is there; a file that could not be written is said so.
    void Show(bool written, const std::string& path, const char* name, int kind);
    IReportWindows& m_windows;
};
