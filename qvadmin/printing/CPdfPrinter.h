#pragma once
// The PDF printer: printed output made into a PDF file by the PDF printer kit. The report road
// prepares a profile that writes the caller's file and registers the caller's window for the
// kit's events; the page-callback road prints pages drawn by a callback into the kit's printer,
// waits for the file and lets decorators finish it. Everything the kit changed is undone at
// release.
#include "images/objects/PDFDecoratorMgr.h"
#include "platform/gdi/CDeviceContext.h"
#include "platform/pdfprinter/PdfPrinterKit.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CPreviewHandler;
class IPreviewListener;

class CPdfPrintException : public std::exception {
public:
    explicit CPdfPrintException(const std::string& message);
    const char* what() const noexcept override { return m_message; }

private:
    char m_message[1024];
};

class CPdfPrinter {
public:
    using PageCallback = std::function<bool(gdi::HDC)>;

    CPdfPrinter(const char* printerName, const std::string& profileName, PageCallback callback,
                std::shared_ptr<QvImage::CPDFDecoratorMgr> decorators, bool releasePrinter, CPreviewHandler* source);
    CPdfPrinter(const CPdfPrinter&) = delete;
    CPdfPrinter& operator=(const CPdfPrinter&) = delete;
    virtual ~CPdfPrinter();

    void SetPdfPath(const std::string& path);
    void SetNamedOutput(bool named) { m_namedOutput = named; }
    virtual bool SaveAsDialog(const std::string& initialName, void* owner);
    bool PrintPDF(uintptr_t window);
    virtual bool Print();
    virtual void DisplayPdf();
    virtual void SetPageCount(unsigned pages);
    virtual void CreateProfile();
    virtual void StartPrint();
    virtual void EndPrint();
    virtual void ReleasePrinter();
    bool FileSaved();
    void PrepareProfile(bool namedOutput);

    uint32_t WaitTimeout() const { return m_timeout; }
    const std::string& OutputFolder() const { return m_folder; }
    const std::string& OutputFileName() const { return m_fileName; }
    const std::string& OutputPath() const { return m_path; }
    bool ProfileAdded() const { return m_profileAdded; }

    // How the component is made (the kit by default); tests give a scripted one.
    using KitFactory = std::function<int(std::unique_ptr<PdfPrinter::IPdfPrinterKit>&)>;
    static void SetKitFactory(KitFactory factory);
    // How a file is opened with its viewer: the shell's answer (above 32 success; 2 missing, 5
    // refused, 31 no viewer).
    using Opener = std::function<int(const std::string& file, const std::string& folder)>;
    static void SetOpener(Opener opener);
    // The pause between the wait and the polls, and between polls (1000 ms).
    static void SetPollInterval(int milliseconds);
    // The reason text of a shell answer of 32 or less.
    static std::string OpenFailureText(int code);

private:
    void CreateComponent();
    void Check(int result, const char* call);
    void ApplyOptions(bool prepare);
    void Report(const std::string& box, const std::string& log);

    uint32_t m_timeout = 0xFFFFFFFFu;
    // The post-processors of the finished file, in order; may be empty.
    std::shared_ptr<QvImage::CPDFDecoratorMgr> m_decorators;
    std::unique_ptr<PdfPrinter::IPdfPrinterKit> m_kit;
    PageCallback m_callback;
    bool m_releasePrinter;
    std::optional<std::string> m_printerName;
    std::string m_profileName;
    bool m_initialized = false;
    bool m_printerOpen = false;
    std::unique_ptr<gdi::DeviceContext> m_dc;
    bool m_profileAdded = false;
    std::optional<std::string> m_addedId;
    std::optional<std::string> m_previousId;
    std::string m_folder;
    std::string m_fileName;
    std::string m_path;
    bool m_namedOutput = false;
    CPreviewHandler* m_source;
};
