#pragma once
// One PDF print job of a report: a temporary profile of the PDF printer, made active for the
// job, with the main frame registered for the job's end; destroying the object (when the job
// ended, failed to start or a new one replaces it) makes the previous profile active again and
// deletes the temporary one.
#include "platform/pdfprinter/PdfPrinterKit.h"
#include "qvadmin/document/AdminServices.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A failure of the kit: "Nova API <operation> returned <result>".
class CAdminPdfPrintException : public std::exception {
public:
    CAdminPdfPrintException(const char* operation, int result);
    const char* what() const noexcept override { return m_text; }

private:
    char m_text[1024];
};

class CAdminPdfPrinter : public IPdfPrintJob {
public:
    // Makes the kit object; the result as the kit's creation answers it.
    using KitFactory = std::function<int(std::unique_ptr<PdfPrinter::IPdfPrinterKit>&)>;
    static constexpr const char* kFirstMessage =
        "The PDF writer cannot print the document. Reinstalling the printer driver may resolve this issue.";

    CAdminPdfPrinter(std::string printer, std::string profile, uintptr_t window, KitFactory factory = {});
    ~CAdminPdfPrinter() override;
    CAdminPdfPrinter(const CAdminPdfPrinter&) = delete;
    CAdminPdfPrinter& operator=(const CAdminPdfPrinter&) = delete;

    // True when the kit is ready and the window registered; false (logged) after any failure.
    bool PrintPDF(uintptr_t window);
    // The clean-up, also run by the destructor.
    virtual void RestoreProfile();
    bool Start() override { return PrintPDF(m_window); }

private:
    void AddPrintProfile();

    KitFactory m_factory;
    std::unique_ptr<PdfPrinter::IPdfPrinterKit> m_pKit;
    std::string m_printer;
    std::string m_profile;
    uintptr_t m_window;
    bool m_bProfileAdded = false;
    std::optional<std::string> m_newProfile;
    std::optional<std::string> m_previousProfile;
};
