#include "qvadmin/wx/reports/BrowserDlg.h"

#include "fileutil/files/ChooserFolder.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "fileutil/wx/WxFileChooser.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/pdfprinter/GObjectPtr.h"
#include "platform/pdfprinter/PdfPageStamp.h"
#include "platform/pdfprinter/PdfPrinterKit.h"
#include "platform/print/PrintSpooler.h"
#include "qvadmin/printing/CPrintEngine.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/webview.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The page's own address: nothing is ever loaded from it.
const char* const kPageBase = "about:blank";

struct WidgetDestroy {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};
using SettingsPtr = PdfPrinter::GObjectPtr<GtkPrintSettings>;
using PageSetupPtr = PdfPrinter::GObjectPtr<GtkPageSetup>;
using PrinterPtr = PdfPrinter::GObjectPtr<GtkPrinter>;
using DialogPtr = std::unique_ptr<GtkWidget, WidgetDestroy>;

struct SPrintJob {
    std::function<void(bool)> done;
    std::string file;  // the PDF written, finished with the title and page numbers
    std::string title;
    // Printing to a printer: the report is written as a PDF into a folder of its own, finished
    // like any printed PDF, and then sent to the printer as a job of its own. The dialog stays
    // (hidden) until then: its printer's backend is the dialog's.
    DialogPtr dialog;
    PrinterPtr printer;
    SettingsPtr sendSettings;
    PageSetupPtr pageSetup;
    std::unique_ptr<CTempFolder> scratch;
    // The paper's margins, where the foot line goes; the report leaves its band free.
    PdfPrinter::SPageMargins margins;
};

void EndJob(std::unique_ptr<SPrintJob> job, bool printed)
{
    PdfPrinter::NotifyJobEnded(printed);
    if (job->done)
        job->done(printed);
}

// A job that failed, not one the person cancelled: told as every print job's failure.
void FailJob(std::unique_ptr<SPrintJob> job)
{
    EndJob(std::move(job), false);
    CPrintEngine::ReportJobFailed();
}

// The page set-up the report is laid out on: the paper and margins chosen (else the default
// paper's), the bottom margin raised by the foot line's band, whose place it notes.
PageSetupPtr ReportPageSetup(GtkPageSetup* chosen, PdfPrinter::SPageMargins& margins)
{
    PageSetupPtr setup(chosen ? gtk_page_setup_copy(chosen) : gtk_page_setup_new());
    margins.left = gtk_page_setup_get_left_margin(setup.get(), GTK_UNIT_POINTS);
    margins.right = gtk_page_setup_get_right_margin(setup.get(), GTK_UNIT_POINTS);
    margins.bottom = gtk_page_setup_get_bottom_margin(setup.get(), GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup.get(), PdfPrinter::ReportBottomMargin(margins), GTK_UNIT_POINTS);
    return setup;
}

void OnJobSent(GtkPrintJob*, gpointer data, const GError* error)
{
    std::unique_ptr<SPrintJob> job(static_cast<SPrintJob*>(data));
    if (!error) {
        EndJob(std::move(job), true);
        return;
    }
    CXLogPPErrorF("The report could not be sent to %s: %s", gtk_printer_get_name(job->printer.get()), error->message);
    FailJob(std::move(job));
}

// Sends the finished file to the printer; the job ends when it has been handed over.
void SendToPrinter(std::unique_ptr<SPrintJob> job)
{
    // GTK's print job reports a job the queue refuses (taken out of service since the dialog
    // listed it) as sent: the queue is asked first.
    const char* name = gtk_printer_get_name(job->printer.get());
    if (name && print::IsRefusingJobs(name)) {
        CXLogPPErrorF("The report could not be sent to %s: the printer does not accept jobs", name);
        FailJob(std::move(job));
        return;
    }
    GtkPrintJob* printJob = gtk_print_job_new(job->title.c_str(), job->printer.get(), job->sendSettings.get(), job->pageSetup.get());
    GError* error = nullptr;
    if (!gtk_print_job_set_source_file(printJob, job->file.c_str(), &error)) {
        CXLogPPErrorF("The report could not be sent to %s: %s", gtk_printer_get_name(job->printer.get()),
                      error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
        g_object_unref(printJob);
        FailJob(std::move(job));
        return;
    }
    // The backend holds the print job until it is sent.
    gtk_print_job_send(printJob, &OnJobSent, job.release(), nullptr);
    g_object_unref(printJob);
}

void OnPrintFinished(WebKitPrintOperation* operation, gpointer data)
{
    std::unique_ptr<SPrintJob> job(static_cast<SPrintJob*>(data));
    const bool failed = g_object_get_data(G_OBJECT(operation), "tavrel-failed") != nullptr;
    g_object_unref(operation);
    std::string error;
    // The printed file stays as it is when the finishing pass fails: the report is in it.
    if (!failed && !job->file.empty() && !PdfPrinter::StampPages(job->file, job->title, job->margins, error))
        CXLogPPErrorF("The page numbers could not be added to %s: %s", job->file.c_str(), error.c_str());
    if (failed)
        FailJob(std::move(job));
    else if (job->printer)
        SendToPrinter(std::move(job));
    else
        EndJob(std::move(job), true);
}

// The name of GTK's print-to-file printer, as its file backend gives it.
const char* PrintToFilePrinter()
{
    return g_dgettext("gtk30", "Print to File");
}

// The PDF file the dialog's settings print to, or empty (a printer, or another file format).
std::string ChosenPdfFile(GtkPrintSettings* settings)
{
    if (!settings)
        return std::string();
    const gchar* printer = gtk_print_settings_get_printer(settings);
    const gchar* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    const gchar* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (!printer || std::string(printer) != PrintToFilePrinter() || !uri || (format && std::string(format) != "pdf"))
        return std::string();
    std::string chosen;
    if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr)) {
        chosen = path;
        g_free(path);
    }
    return chosen;
}

void SetOutputFile(GtkPrintSettings* settings, const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri)
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
}

// What the dialog chose for a printer, split in two: the PDF is written once, whole (every page,
// one copy, one page a sheet), so that its pages are numbered as the report's; the printer
// then takes the pages, copies, order and sheets the person chose.
void SplitForPrinter(GtkPrintSettings* chosen, GtkPrintSettings* render, GtkPrintSettings* send)
{
    gtk_print_settings_set_print_pages(render, GTK_PRINT_PAGES_ALL);
    gtk_print_settings_set_page_set(render, GTK_PAGE_SET_ALL);
    gtk_print_settings_set_n_copies(render, 1);
    gtk_print_settings_set_collate(render, FALSE);
    gtk_print_settings_set_reverse(render, FALSE);
    gtk_print_settings_set_number_up(render, 1);

    // The print job applies no page range or scale of its own to a file it sends: the ranges go
    // to the printer as its option, the scale was the rendering's.
    gtk_print_settings_set_scale(send, 100.0);
    if (gtk_print_settings_get_print_pages(chosen) == GTK_PRINT_PAGES_RANGES) {
        gint count = 0;
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(chosen, &count);
        std::vector<std::pair<int, int>> pages;
        for (gint i = 0; i < count; ++i)
            pages.emplace_back(ranges[i].start, ranges[i].end);
        g_free(ranges);
        const std::string option = CBrowserDlgLogic::PageRangesOption(pages);
        if (!option.empty())
            gtk_print_settings_set(send, "cups-page-ranges", option.c_str());
    }
    gtk_print_settings_set_print_pages(send, GTK_PRINT_PAGES_ALL);
    if (gtk_print_settings_get_number_up(chosen) > 1)
        gtk_print_settings_set_int(send, "cups-number-up", gtk_print_settings_get_number_up(chosen));
}

void OnPrintFailed(WebKitPrintOperation* operation, GError* error, gpointer)
{
    CXLogPPErrorF("The report could not be printed: %s", error ? error->message : "unknown error");
    g_object_set_data(G_OBJECT(operation), "tavrel-failed", GINT_TO_POINTER(1));
}

} // namespace

BrowserDlg::BrowserDlg(wxWindow* parent, const std::string& reportName, int kind, PdfSetUp pdfSetUp,
                       const std::string& xmlPath)
    : wxDialog(parent, IDD, "Report", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxCLOSE_BOX),
      m_logic(reportName, kind, xmlPath),
      m_pdfSetUp(std::move(pdfSetUp))
{
    m_pPrint = new wxButton(this, wxID_OK, "Print", wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 14)));
    m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 14)));
    m_pSave = new wxButton(this, IDC_SAVE, "Save", wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 14)));
    m_pPrint->SetDefault();
    m_pSave->Show(m_logic.ShowsSave());

    if (wxWebView::IsBackendAvailable(wxWebViewBackendWebKit))
        m_pView = wxWebView::New(this, IDC_BROWSER, wxWebViewDefaultURLStr, wxDefaultPosition, wxDefaultSize,
                                 wxWebViewBackendWebKit, wxBORDER_SIMPLE);
    if (m_pView) {
        if (auto* native = static_cast<WebKitWebView*>(m_pView->GetNativeBackend())) {
            WebKitSettings* settings = webkit_web_view_get_settings(native);
            webkit_settings_set_enable_javascript(settings, FALSE);
            webkit_settings_set_auto_load_images(settings, FALSE);
        }
        m_pView->EnableContextMenu(false);
        m_pView->Bind(wxEVT_WEBVIEW_NAVIGATING, &BrowserDlg::OnNavigating, this);
        m_pView->Bind(wxEVT_WEBVIEW_LOADED, &BrowserDlg::OnLoaded, this);
        // A report or sheet that cannot be read leaves the page empty, as before.
        m_logic.RenderPage(m_html);
        m_pView->SetPage(wxString::FromUTF8(GuardedPage(m_html)), kPageBase);
    } else {
        m_logic.RenderPage(m_html);
    }
    SetTitle(wxString::FromUTF8(m_logic.WindowTitle(m_html)));
    // The buttons as large as their labels need in the theme's font, never smaller than the
    // dialog's own measure.
    for (wxButton* button : {m_pPrint, m_pCancel, m_pSave}) {
        wxSize size = button->GetSize();
        size.IncTo(button->GetBestSize());
        button->SetSize(size);
    }
    // The size comes from the contents: a printed page of the report above the row of buttons
    // as large as their labels make them, within the screen's work area; never smaller than
    // the buttons need.
    const wxSize button = m_pPrint->GetSize();
    SetMinClientSize(wxSize(3 * button.GetWidth() + 60, 4 * button.GetHeight() + 60));
    const wxSize page = FromDIP(wxSize(CBrowserDlgLogic::kPageWidth, CBrowserDlgLogic::kPageHeight));
    const CBrowserDlgLogic::SRect wanted = CBrowserDlgLogic::ClientSizeFor(page.GetWidth(), page.GetHeight(),
                                                                           SizeOf(m_pPrint), SizeOf(m_pSave), SizeOf(m_pCancel));
    const int display = wxDisplay::GetFromWindow(parent ? parent : this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxSize start(wanted.width, wanted.height);
    start.DecTo(screen.GetSize() - wxSize(40, 80));
    SetClientSize(start);
    Bind(wxEVT_SIZE, &BrowserDlg::OnSize, this);
    Bind(wxEVT_BUTTON, &BrowserDlg::OnPrint, this, wxID_OK);
    Bind(wxEVT_BUTTON, &BrowserDlg::OnSave, this, IDC_SAVE);
    Place();
}

BrowserDlg::~BrowserDlg() = default;

std::string BrowserDlg::GuardedPage(const std::string& html)
{
    static const std::string policy =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">";
    // The policy goes first in the head; a page without one gets a head of its own.
    const size_t head = html.find("<head>");
    if (head != std::string::npos)
        return html.substr(0, head + 6) + policy + html.substr(head + 6);
    return "<html><head>" + policy + "</head><body>" + html + "</body></html>";
}

CBrowserDlgLogic::SRect BrowserDlg::SizeOf(wxWindow* window)
{
    const wxSize size = window->GetSize();
    return CBrowserDlgLogic::SRect{0, 0, size.GetWidth(), size.GetHeight()};
}

void BrowserDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    Place();
}

void BrowserDlg::Place()
{
    // A top-level window's size event carries the size with the window manager's frame: the
    // controls go by the client area, or the buttons fall below its bottom edge.
    const wxSize client = GetClientSize();
    const CBrowserDlgLogic::SLayout layout =
        CBrowserDlgLogic::Layout(client.GetWidth(), client.GetHeight(), SizeOf(m_pPrint), SizeOf(m_pSave), SizeOf(m_pCancel));
    auto place = [](wxWindow* w, const CBrowserDlgLogic::SRect& r) {
        if (w)
            w->SetSize(r.x, r.y, r.width, r.height);
    };
    place(m_pPrint, layout.print);
    place(m_pSave, layout.save);
    place(m_pCancel, layout.cancel);
    place(m_pView, layout.browser);
}

void BrowserDlg::OnNavigating(wxWebViewEvent& event)
{
    // Only the page set from the report is shown; a link goes nowhere.
    if (event.GetURL() != kPageBase && !event.GetURL().StartsWith("data:"))
        event.Veto();
}

void BrowserDlg::OnLoaded(wxWebViewEvent&)
{
    m_bLoaded = true;
}

bool BrowserDlg::PrintPage(std::function<void(bool)> done)
{
    if (!m_pView || m_bPrinting)
        return false;
    auto* native = static_cast<WebKitWebView*>(m_pView->GetNativeBackend());
    if (!native)
        return false;
    SettingsPtr settings(gtk_print_settings_new());
    std::string file;
    const bool pdf = PdfPrinter::GetActiveOutput(file);
    if (pdf) {
        // The PDF printer is GTK's print-to-file backend in PDF form.
        gtk_print_settings_set_printer(settings.get(), PrintToFilePrinter());
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    }
    // "Print to File", chosen or preselected, offers the profile's file, else the report's dated
    // name in the last folder used: GTK's own offer is output.pdf in the working folder.
    SetOutputFile(settings.get(), file.empty() ? m_logic.PrintFilePath(QVFC::LDate()) : file);
    // The job may end after the browser has gone: it is told through a weak reference.
    wxWeakRef<BrowserDlg> self(this);
    auto job = std::make_unique<SPrintJob>();
    job->done = [self, done = std::move(done)](bool ok) {
        if (self)
            self->m_bPrinting = false;
        if (done)
            done(ok);
    };
    job->title = m_logic.WindowTitle(m_html);
    m_bPrinting = true;
    PageSetupPtr pageSetup;
    if (pdf && !file.empty()) {
        job->file = file;
    } else {
        // GTK's print dialog with what WebKit's own would offer; its choice is printed here, as
        // a PDF file chosen there and a printer both get the title and the page numbers.
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(native));
        DialogPtr dialog(gtk_print_unix_dialog_new(nullptr, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr));
        auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog.get());
        gtk_print_unix_dialog_set_settings(chooser, settings.get());
        gtk_print_unix_dialog_set_manual_capabilities(
            chooser, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                                       GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                                       GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
                                                       GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
        gtk_print_unix_dialog_set_embed_page_setup(chooser, TRUE);
        const gint response = gtk_dialog_run(GTK_DIALOG(dialog.get()));
        gtk_widget_hide(dialog.get());
        if (response != GTK_RESPONSE_OK) {
            EndJob(std::move(job), false);
            return false;
        }
        settings.reset(gtk_print_unix_dialog_get_settings(chooser));
        if (GtkPageSetup* chosen = gtk_print_unix_dialog_get_page_setup(chooser))
            pageSetup.reset(GTK_PAGE_SETUP(g_object_ref(chosen)));
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chooser);
        if (printer && !gtk_printer_is_virtual(printer)) {
            job->scratch = std::make_unique<CTempFolder>();
            if (job->scratch->m_strPath.empty()) {
                CXLogPPErrorF("The report could not be printed: no temporary folder for its pages");
                FailJob(std::move(job));
                return false;
            }
            job->file = job->scratch->m_strPath + "/" + m_logic.DefaultFileName(QVFC::LDate()) + ".pdf";
            SettingsPtr render(gtk_print_settings_copy(settings.get()));
            gtk_print_settings_set_printer(render.get(), PrintToFilePrinter());
            gtk_print_settings_set(render.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            SetOutputFile(render.get(), job->file);
            job->sendSettings.reset(gtk_print_settings_copy(settings.get()));
            SplitForPrinter(settings.get(), render.get(), job->sendSettings.get());
            job->pageSetup.reset(pageSetup ? GTK_PAGE_SETUP(g_object_ref(pageSetup.get())) : gtk_page_setup_new());
            job->printer.reset(GTK_PRINTER(g_object_ref(printer)));
            job->dialog = std::move(dialog);
            settings = std::move(render);
        } else {
            job->file = ChosenPdfFile(settings.get());
            if (!job->file.empty())
                ChooserFolder::Remember(job->file);
        }
    }
    // WebKit prints no header or footer of its own: the PDF gets the report's title and the
    // page numbers once it is written (OnPrintFinished).
    WebKitPrintOperation* operation = webkit_print_operation_new(native);
    webkit_print_operation_set_print_settings(operation, settings.get());
    const PageSetupPtr reportSetup = ReportPageSetup(pageSetup.get(), job->margins);
    webkit_print_operation_set_page_setup(operation, reportSetup.get());
    g_signal_connect(operation, "failed", G_CALLBACK(OnPrintFailed), nullptr);
    g_signal_connect(operation, "finished", G_CALLBACK(OnPrintFinished), job.release());
    webkit_print_operation_print(operation);
    return true;
}

void BrowserDlg::OnPrint(wxCommandEvent&)
{
    if (m_pdfSetUp)
        m_pdfSetUp();
    // The browser stays open after printing, to print again or save; Print waits for the job,
    // whose view must live until it has ended.
    m_pPrint->Disable();
    wxWeakRef<BrowserDlg> self(this);
    const bool started = PrintPage([self](bool) {
        if (self)
            self->m_pPrint->Enable();
    });
    if (!started)
        m_pPrint->Enable();
}

bool BrowserDlg::SaveTo(const std::string& path, int filterIndex)
{
    const std::string error = m_logic.SaveByIndex(path, filterIndex);
    if (error.empty())
        return true;
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(error, XMB_OK | XMB_ICONERROR, 0);
    return false;
}

void BrowserDlg::OnSave(wxCommandEvent&)
{
    const std::string wildcard = CAdminRptSaveAsFilter::ToWildcard(m_logic.SaveFilter());
    const std::string defaultName = m_logic.DefaultFileName(QVFC::LDate());
    CWxFileChooser chooser(this, "Save As", defaultName + "." + CBrowserDlgLogic::kDefaultExtension, wildcard,
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT, CBrowserDlgLogic::kDefaultExtension);
    // HTML first, as the default extension says; the chooser keeps the shown name's extension
    // in step with the filter the person picks.
    chooser.SetFilterIndex(2);
    chooser.SetFilename(wxString::FromUTF8(defaultName + "." + CBrowserDlgLogic::kDefaultExtension));
    if (chooser.ShowModal() != wxID_OK)
        return;
    SaveTo(chooser.ChosenPath(), chooser.GetFilterIndex() + 1);
}
