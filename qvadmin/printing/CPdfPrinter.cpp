/*
 * Makes PDF files through a printer kit in two ways. PrintPDF prepares a profile, registers a
 * window and returns with the kit still held; Print runs a whole job, from component and profile
 * through the page callback and the wait for the file to release and decorators. Both turn
 * exceptions into a message box, a log entry and false. Print and the named form of PrintPDF take
 * the output name from SetPdfPath or SaveAsDialog. ReleasePrinter, which the destructor also runs,
 * puts the former profile back.
 */
#include "qvadmin/printing/CPdfPrinter.h"

#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/gdi/CCairoDC.h"
#include "platform/win/WinProcess.h"
#include "qvadmin/printing/CFileDialogNoMFC.h"
#include "qvadmin/printing/CPreviewHandler.h"
#include "repositorydb/model/MachineIdentity.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kCaption = "Vorbex Tavrel Administration";
constexpr const char* kFirstText =
    "The PDF writer cannot print the document. Reinstalling the printer driver may resolve this issue.";

CPdfPrinter::KitFactory& Factory()
{
    static CPdfPrinter::KitFactory factory = [](std::unique_ptr<PdfPrinter::IPdfPrinterKit>& kit) {
        return PdfPrinter::CreateKit(kit);
    };
    return factory;
}

CPdfPrinter::Opener& TheOpener()
{
    // Folder and file are joined as they stand, so a folder that is not empty must end in a slash.
    // A started viewer answers 42, which DisplayPdf takes as success like any value above 32.
    static CPdfPrinter::Opener opener = [](const std::string& file, const std::string& folder) {
        std::string path = folder + file;
        if (access(path.c_str(), F_OK) != 0)
            return 2;
        if (access(path.c_str(), R_OK) != 0)
            return 5;
        DWORD error = 0;
        return StartDetachedProcess({"xdg-open", path}, error) ? 42 : 31;
    };
    return opener;
}

int g_pollMs = 1000;

std::string Hex(int result)
{
    return std::to_string(result);
}

// The PDF the kit's printer writes: a file at the active profile's place; its closing is the
// job's end, which the kit tells the event window and the file-saved event.
class KitSink : public gdi::IDocumentSink {
public:
    bool Open(const std::string& documentName) override
    {
        if (!PdfPrinter::ResolveActiveOutput(documentName, m_path))
            return false;
        m_file = std::fopen(m_path.c_str(), "wb");
        return m_file != nullptr;
    }
    bool Write(const unsigned char* data, size_t length) override
    {
        return m_file && std::fwrite(data, 1, length, m_file) == length;
    }
    bool Close(bool aborted) override
    {
        // The close comes before the test of aborted, so an aborted file is closed too. Clearing
        // the pointer afterwards keeps the destructor from closing it twice.
        bool ok = m_file && std::fclose(m_file) == 0 && !aborted;
        m_file = nullptr;
        if (aborted)
            std::remove(m_path.c_str());
        // The end is announced only after the file is closed or removed, so whoever waits for it
        // does not meet a file this sink still holds open.
        PdfPrinter::NotifyJobEnded(ok);
        return ok;
    }
    ~KitSink() override
    {
        if (m_file)
            std::fclose(m_file);
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
};

} // namespace

CPdfPrintException::CPdfPrintException(const std::string& message)
{
    // Longer messages are cut to 1023 characters and a closing NUL.
    std::snprintf(m_message, sizeof m_message, "%s", message.c_str());
}

void CPdfPrinter::SetKitFactory(KitFactory factory)
{
    Factory() = factory ? std::move(factory) : [](std::unique_ptr<PdfPrinter::IPdfPrinterKit>& kit) {
        return PdfPrinter::CreateKit(kit);
    };
}

void CPdfPrinter::SetOpener(Opener opener)
{
    // Captured on the first call, before the assignment below, so that an empty opener can bring
    // the default back at any later time.
    static const Opener original = TheOpener();
    TheOpener() = opener ? std::move(opener) : original;
}

void CPdfPrinter::SetPollInterval(int milliseconds)
{
    g_pollMs = milliseconds;
}

CPdfPrinter::CPdfPrinter(const char* printerName, const std::string& profileName, PageCallback callback,
                         std::shared_ptr<QvImage::CPDFDecoratorMgr> decorators, bool releasePrinter, CPreviewHandler* source)
    : m_decorators(std::move(decorators)), m_callback(std::move(callback)), m_releasePrinter(releasePrinter),
      m_profileName(profileName), m_source(source)
{
    if (printerName)
        m_printerName = printerName;
}

CPdfPrinter::~CPdfPrinter()
{
    // A virtual call from a destructor reaches this class's version, not an override in a derived
    // class.
    ReleasePrinter();
}

void CPdfPrinter::SetPdfPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // The folder keeps its closing slash: "/out/a.pdf" splits into "/out/" and "a.pdf", and
    // joining the two needs no separator. A bare name leaves the folder empty.
    m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1).substr(0, 257);
    m_fileName = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 510);
    m_path = path;
}

bool CPdfPrinter::SaveAsDialog(const std::string& initialName, void*)
{
    CFileDialogNoMFC dialog(false, ".pdf", initialName.c_str(),
                            OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER, "PDF Files (*.pdf)|*.pdf||");
    dialog.SetTitle("Save As PDF");
    // A cancelled dialog leaves the output path set before untouched.
    if (dialog.DoModal() != IDOK)
        return false;
    SetPdfPath(dialog.GetPathName());
    return true;
}

void CPdfPrinter::Check(int result, const char* call)
{
    // Positive results raise as well as negative ones; only 0 passes.
    if (result != 0)
        throw CPdfPrintException(std::string("Nova API ") + call + " returned " + Hex(result));
}

void CPdfPrinter::CreateComponent()
{
    m_kit.reset();
    m_initialized = false;
    int result = Factory()(m_kit);
    // After a negative result no kit is kept, because FileSaved and ReleasePrinter take a kit that
    // is present as usable.
    if (result < 0)
        m_kit.reset();
    Check(result, "CreateInstance");
    Check(m_kit->Initialize(m_printerName.value_or(PdfPrinter::kPrinterName)), "Initialize");
    // Set only once Initialize has succeeded, since ReleasePrinter gives the printer back only
    // when this flag is on.
    m_initialized = true;
}

void CPdfPrinter::ApplyOptions(bool prepare)
{
    auto& k = *m_kit;
    k.SetOptionNumber(14, 1);
    k.SetOptionBool(41, false);
    k.SetOptionNumber(101, 1);
    k.SetOptionNumber(260, 3);
    k.SetOptionString(103, m_folder);
    // The prepared profile carries the caller's literal file name; the profile of Print carries
    // the pattern "[N]" instead.
    k.SetOptionString(104, prepare ? m_fileName : "[N]");
    if (prepare)
        k.SetOptionString(66, m_fileName);
    k.SetOptionNumber(108, 3);
    k.SetOptionBool(9, true);
    k.SetOptionBool(54, true);
    k.SetOptionNumber(55, 1);
    k.SetOptionNumber(56, 75);
    k.SetOptionBool(63, true);
    k.SetOptionNumber(65, 9);
    k.SetOptionNumber(40, 1);
}

void CPdfPrinter::PrepareProfile(bool namedOutput)
{
    std::optional<std::string> id;
    if (namedOutput) {
        // The profile active until now is remembered first, so that ReleasePrinter can return to
        // it.
        m_kit->GetActiveProfile(m_previousId);
        int result = m_kit->AddProfile(m_profileName, 0, id);
        // A result of 1 with an id goes on, 1 without an id raises, and 0 without an id returns
        // below with the active profile unchanged.
        if (result < 0 || (!id && result != 0))
            Check(result, "AddProfile");
        if (!id)
            return;
        // Recorded before the kit calls that follow, so that ReleasePrinter can still remove the
        // profile if one of them throws.
        m_addedId = id;
        m_profileAdded = true;
        m_kit->LoadProfile(*id);
        ApplyOptions(true);
        m_kit->SaveProfile();
        m_kit->SetActiveProfile(id);
        return;
    }
    int result = m_kit->GetActiveProfile(m_previousId);
    // A profile that is already active serves as it is. No added id is recorded, so ReleasePrinter
    // leaves the profiles alone.
    if (result >= 0 && m_previousId)
        return;
    result = m_kit->AddProfile(m_profileName, 0, id);
    // A result that is not negative but brought no id is reported as -1, so the message does not
    // show a success code.
    if (result < 0 || !id)
        throw CPdfPrintException("Nova API AddProfile returned " + Hex(result < 0 ? result : -1));
    m_addedId = id;
    m_profileAdded = true;
    m_kit->LoadProfile(*id);
    m_kit->SetOptionString(66, "[F]");
    m_kit->SaveProfile();
    m_kit->SetActiveProfile(id);
}

void CPdfPrinter::Report(const std::string& box, const std::string& log)
{
    XMessageBox(box, kCaption, XMB_OK | XMB_ICONERROR);
    CXLOG_REPORT(CXLOG_ERROR, log);
}

bool CPdfPrinter::PrintPDF(uintptr_t window)
{
    try {
        CreateComponent();
        PrepareProfile(m_namedOutput);
        m_kit->RegisterEventWindow(window);
        if (m_namedOutput)
            m_kit->BeginNamedOutput();
        // Nothing is released on success: the profile, the event window and the named output stay
        // in force until ReleasePrinter runs.
        return true;
    } catch (const CPdfPrintException& e) {
        // The unnamed road's failing AddProfile is no silent success: it reaches here too.
        Report(std::string(kFirstText) + "\r\n\r\nFor technical support:  " + e.what() + ".", e.what());
    } catch (const CCXException& e) {
        // The box shows at most 2048 characters of the text; the log gets all of it.
        Report(std::string("The PDF writer cannot print the document.\r\n\r\n") + e.FullText().substr(0, 2048) + ".",
               e.FullText());
    } catch (const std::exception& e) {
        std::string text = std::string("Unexpected CException while printing as pdf: ") + e.what();
        Report(std::string(kFirstText) + "\r\n\r\nFor technical support:  " + text + ".", text);
    } catch (...) {
        Report(kFirstText, "Unexpected unknown exception while printing as pdf.");
    }
    return false;
}

void CPdfPrinter::CreateProfile()
{
    // Unlike the unnamed branch of PrepareProfile, this adds a profile even when one is already
    // active.
    m_kit->GetActiveProfile(m_previousId);
    std::optional<std::string> id;
    int result = m_kit->AddProfile(m_profileName, 0, id);
    if (result < 0 || (!id && result != 0))
        Check(result, "AddProfile");
    if (!id)
        return;
    m_addedId = id;
    m_profileAdded = true;
    m_kit->LoadProfile(*id);
    ApplyOptions(false);
    m_kit->SaveProfile();
    m_kit->SetActiveProfile(id);
}

void CPdfPrinter::StartPrint()
{
    std::string printer = m_printerName.value_or(PdfPrinter::kPrinterName);
    if (printer != PdfPrinter::kPrinterName)
        throw CPdfPrintException("Unable to open printer");
    m_printerOpen = true;
    // Registered before the document starts, because the sink signals the job's end when it
    // closes, which can be before FileSaved begins to wait.
    m_kit->RegisterFileSavedEvent();
    // The sink takes its path from the active profile, so CreateProfile has to run before the
    // document is opened.
    m_dc = gdi::CCairoDC::CreateDocument(gdi::CCairoDC::Kind::Pdf, gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0),
                                         std::make_unique<KitSink>());
    if (!m_dc)
        throw CPdfPrintException("Unable to create Print DC");
    CXLOG_REPORT(CXLOG_DEBUG, "Created PDF Print DC: " + std::to_string(reinterpret_cast<uintptr_t>(m_dc.get())));
    if (m_dc->StartDoc(m_fileName) <= 0)
        throw CPdfPrintException("Unable to StartDoc");
}

void CPdfPrinter::EndPrint()
{
    if (!m_dc || m_dc->EndDoc() <= 0)
        throw CPdfPrintException("Unable to EndDoc");
}

void CPdfPrinter::SetPageCount(unsigned pages)
{
    int32_t perPage = ReadUserRegistryInt("Software\\Corvantis\\Corvantis Sorvet Manager\\Settings\\PDFPrinting",
                                          "MillisecondsPerPage", 1000);
    // A setting of -1 turns into 0xFFFFFFFF, the mark for a wait without a limit of its own.
    uint32_t value = static_cast<uint32_t>(perPage);
    if (value == 0xFFFFFFFFu) {
        m_timeout = 0xFFFFFFFFu;
        return;
    }
    // Capped: the wait blocks the user interface.
    uint64_t total = static_cast<uint64_t>(pages) * value;
    // With 1000 ms per page, 3 pages give 3000 and are raised to 10000, while 25 pages give 25000.
    // The product is formed in 64 bits so that it cannot wrap, and it stops one below 0xFFFFFFFF
    // so that it is not taken for the no-limit mark.
    m_timeout = static_cast<uint32_t>(std::max<uint64_t>(10000, std::min<uint64_t>(total, 0xFFFFFFFEu)));
}

bool CPdfPrinter::FileSaved()
{
    if (!m_kit)
        return false;
    bool timedOut = false;
    // Without a page count the wait has no limit of its own: it is capped at ten minutes.
    uint32_t timeout = m_timeout == 0xFFFFFFFFu ? 600000u : m_timeout;
    m_kit->WaitForFileSaved(timeout, timedOut);
    // A timeout is only logged; the polls below still decide the answer.
    if (timedOut)
        CXLOG_REPORT(CXLOG_ERROR, "Nova API WaitForNovaEvent timed out.");
    std::this_thread::sleep_for(std::chrono::milliseconds(g_pollMs));
    std::string path = m_folder + m_fileName;
    // Mode "r+b" opens only an existing file that can be written and never creates one. At the
    // default interval the first pause and ten failed tries add about 11 seconds to the wait.
    for (int left = 10; left >= 1; --left) {
        if (FILE* f = std::fopen(path.c_str(), "r+b")) {
            std::fclose(f);
            return true;
        }
        CXLOG_REPORT(CXLOG_DEBUG, "File is not available yet: " + std::to_string(left));
        std::this_thread::sleep_for(std::chrono::milliseconds(g_pollMs));
    }
    CXLOG_REPORT(CXLOG_ERROR, "Failed to open PDF file: " + path);
    return false;
}

bool CPdfPrinter::Print()
{
    bool decorate = m_decorators && m_decorators->GetCount() > 0;
    try {
        CreateComponent();
        CreateProfile();
        StartPrint();
        if (!m_callback)
            throw std::bad_function_call();
        // The document is ended whatever the callback answers. A false verdict then skips the wait
        // for the file and the decorators.
        bool verdict = m_callback(m_dc.get());
        EndPrint();
        // A file that never became readable is a failed job.
        if (verdict && !FileSaved())
            verdict = false;
        // The printer and the former profile are given back before the decorators work on the
        // finished file.
        ReleasePrinter();
        if (verdict && decorate) {
            if (m_source) {
                m_source->NotifyStatusText("Finalizing PDF Transcript Bundle...");
                // Each listener of the source is a document entry every decorator is offered.
                for (const auto& listener : m_source->Listeners())
                    if (listener)
                        m_decorators->Decorate(*listener);
            }
            verdict = m_decorators->Finish(m_path.c_str());
            // Sent after a failed Finish too, so the listeners learn of the end in either case.
            if (m_source)
                m_source->NotifyFinished();
        } else if (verdict) {
            // Without decorators the plain PDF is the result and the verdict stays true; a missing
            // manager is logged as debug, an empty one as an error.
            if (!m_decorators)
                CXLOG_REPORT(CXLOG_DEBUG, "PDF Printer Has no DecoratorMgr");
            else
                CXLOG_REPORT(CXLOG_ERROR, "PDF Printer DecoratorMgr is empty");
        }
        if (!verdict)
            CXLOG_REPORT(CXLOG_ERROR, "PDF Printer Error -- " + m_fileName);
        return verdict;
    } catch (const CPdfPrintException& e) {
        Report(std::string(kFirstText) + "\r\n\r\nFor technical support:  " + e.what() + ".", e.what());
    } catch (const CCXException& e) {
        Report(std::string("The PDF writer cannot print the document.\r\n\r\n") + e.FullText().substr(0, 2048) + ".",
               e.FullText());
    } catch (const std::bad_function_call&) {
        // This type derives from std::exception, so it has to be caught ahead of that handler to
        // get the text for unknown exceptions.
        Report(kFirstText, "Unexpected unknown exception while printing as pdf.");
    } catch (const std::exception& e) {
        std::string text = std::string("Unexpected CException while printing as pdf: ") + e.what();
        Report(std::string(kFirstText) + "\r\n\r\nFor technical support:  " + text + ".", text);
    } catch (...) {
        Report(kFirstText, "Unexpected unknown exception while printing as pdf.");
    }
    // After an exception nothing has been undone here; that is left to a later ReleasePrinter or
    // the destructor.
    return false;
}

// Can run more than once, as after Print and again in the destructor: ids and flags are cleared
// along the way, so profile, printer and named output are each undone once.
void CPdfPrinter::ReleasePrinter()
{
    if (m_dc) {
        // A document never ended is abandoned: its file goes.
        m_dc.reset();
    }
    m_printerOpen = false;
    if (m_kit && m_addedId) {
        // The former profile becomes active before the added one is deleted, so the profile being
        // deleted is no longer the active one.
        m_kit->SetActiveProfile(m_previousId);
        if (m_profileAdded) {
            m_kit->DeleteProfile(*m_addedId);
            m_profileAdded = false;
        }
    }
    m_addedId.reset();
    m_previousId.reset();
    if (m_kit && m_initialized && m_releasePrinter) {
        m_kit->ReleasePrinter(m_printerName.value_or(PdfPrinter::kPrinterName));
        m_initialized = false;
    }
    if (m_kit && m_namedOutput) {
        m_kit->EndNamedOutput();
        m_namedOutput = false;
    }
    if (m_kit)
        m_kit->UnregisterEventWindow();
}

std::string CPdfPrinter::OpenFailureText(int code)
{
    switch (code) {
    case 0: return "Insufficient system resources to open";
    case 2:
    case 3: return "Unable to locate";
    case 5: return "Access denied opening";
    case 8: return "Insufficient memory to open";
    case 27:
    case 31: return "A viewer is not associated with opening";
    default: return "Error " + std::to_string(code) + " attempting to open";
    }
}

void CPdfPrinter::DisplayPdf()
{
    if (XMessageBox("Would you like to view the created PDF file now?", kCaption, XMB_YESNO | XMB_ICONQUESTION) !=
        XID_YES)
        return;
    int code = TheOpener()(m_fileName, m_folder);
    if (code > 32)
        return;
    std::string folder = m_folder;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // With "/out/" and "a.pdf", code 2 reads "Unable to locate PDF file /out/a.pdf." and code 7
    // reads "Error 7 attempting to open PDF file /out/a.pdf."
    std::string text = OpenFailureText(code) + " PDF file " + folder + "/" + m_fileName + ".";
    CXLOG_REPORT(CXLOG_DEBUG, "ShellExecute Error " + std::to_string(code) + ". " + text);
    XMessageBox(text, kCaption, XMB_OK | XMB_ICONERROR);
}
