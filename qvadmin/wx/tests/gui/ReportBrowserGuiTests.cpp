// The report browser on WebKit and the repository report dialog on the private X server: each
// report shown, Save offered by kind, a save through it and one through its file chooser, the
// print dialog's Print to File starting in the last folder used, a report printed to PDF without
// a dialog and read back with pdftotext, one printed to a printer of the test's print server
// (label cups), and the dialog's defaults. Each saves a screenshot.
#include "fileutil/files/ChooserFolder.h"
#include "foundation/files/ShellFolders.h"
#include "platform/pdfprinter/PdfPrinterKit.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/reports/CAdminPdfPrinter.h"
#include "qvadmin/reports/CHtmlUtils.h"
#include "qvadmin/reports/ReportDocuments.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/reports/BrowserDlg.h"
#include "qvadmin/wx/reports/CReportDlg.h"
#include "qvadmin/wx/reports/CReportHeadingView.h"
#include "qvadmin/wx/reports/CCaseReportView.h"
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/pdfprinter/tests/support/PdfFootCheck.h"
#include "platform/print/tests/support/CupsTestServer.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();
using guitest::WaitFor;

class CRecordingServices : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> boxes;
};

class ReportBrowserGui : public AdminFrameTest<CRecordingServices> {
protected:
    void SetUp() override
    {
        AdminFrameTest::SetUp();
        ::setenv("XDG_DATA_HOME", m_home.File("data").c_str(), 1);
        QVFC::InitShellFolderPaths();
    }
    // The audit report's browser, shown with its page loaded; null when the page did not load.
    BrowserDlg* ShowAuditBrowser()
    {
        auto* browser = new BrowserDlg(m_frame, "AuditReport", 1);
        browser->Show();
        if (!WaitFor([&] { return browser->IsPageLoaded(); }))
            return nullptr;
        guitest::Settle(300);
        return browser;
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        QVFC::InitShellFolderPaths();
        AdminFrameTest::TearDown();
    }
};

// The audit report of one row naming "Alice <Archer>", or of that many rows "User N" (which the
// one-row report's print test does not take for its own job on the shared queue).
void WriteAudit(int rows = 1)
{
    std::vector<QVDB::SAdminAuditEntry> entries;
    for (int i = 0; i < rows; ++i) {
        QVDB::SAdminAuditEntry row;
        row.m_modified = QVFC::LDate(126 - 0, 2, 5, 14, 7, i % 60);
        row.m_first = row.m_last = row.m_modified;
        row.m_strEvent = "User Added";
        row.m_strModified = CHtmlUtils::WrapCData(rows == 1 ? "Alice <Archer>" : "User " + std::to_string(i));
        row.m_strAffected = "<![CDATA[none]]>";
        row.m_strCaseName = CHtmlUtils::WrapCData("Managed One");
        row.m_strUserName = "Ada Admin";
        entries.push_back(row);
    }
    AuditCaseReportViewXML report;
    report.Build(entries);
    ASSERT_TRUE(report.WriteFile(Util::GetUserPath("AuditReport", "xml")));
}

} // namespace

TEST_F(ReportBrowserGui, EachKindShowsItsPageAndSaveOnlyForAuditAndTracking)
{
    WriteAudit();
    QVDB::SCaseEntry entry;
    entry.m_strName = "Managed One";
    CaseReportViewXML caseReport;
    caseReport.WriteHeader(false);
    CaseReportViewXML::UserMultimap users;
    QVDB::SUserEntryEx alice;
    alice.m_strDisplayName = "Alice <b>Archer</b>";
    users.emplace(QVFC::LIdent(1), alice);
    caseReport.AddCase(entry, {}, users, {}, {}, {"Privileged"}, {});
    ASSERT_TRUE(caseReport.WriteFile(Util::GetUserPath("CaseReport", "xml")));

    for (const auto& [name, kind] : {std::pair{"AuditReport", 1}, std::pair{"CaseReport", 0}}) {
        auto* browser = new BrowserDlg(m_frame, name, kind);
        browser->Show();
        ASSERT_TRUE(WaitFor([&] { return browser->IsPageLoaded(); })) << name;
        guitest::Settle(500);
        auto* save = wxDynamicCast(browser->FindWindow(BrowserDlg::IDC_SAVE), wxButton);
        ASSERT_TRUE(save);
        EXPECT_EQ(kind != 0, save->IsShown()) << name;
        // It starts as large as a printed page of the report above its buttons, or as the
        // screen allows: no fixed size.
        {
            const wxSize client = browser->GetClientSize();
            const wxRect screen = wxDisplay(0u).GetClientArea();
            const wxSize page = browser->FromDIP(wxSize(CBrowserDlgLogic::kPageWidth, CBrowserDlgLogic::kPageHeight));
            EXPECT_EQ(std::min(page.GetWidth() + 18, screen.GetWidth() - 40), client.GetWidth()) << name;
            EXPECT_GE(client.GetHeight(), std::min(page.GetHeight(), screen.GetHeight() - 80)) << name;
            EXPECT_LE(client.GetHeight(), screen.GetHeight() - 80) << name;
        }
        // Titled after its report, and every button whole inside the window.
        EXPECT_EQ(kind == 1 ? "Audit Report" : "Case Permissions Report", browser->GetTitle()) << name;
        for (int id : {int(wxID_OK), int(wxID_CANCEL), int(BrowserDlg::IDC_SAVE)})
            EXPECT_TRUE(wxRect(browser->GetClientSize()).Contains(browser->FindWindow(id)->GetRect())) << name << id;
        // The markup in a name is text on the page, never markup.
        std::string html;
        ASSERT_TRUE(browser->Logic().RenderPage(html));
        EXPECT_NE(std::string::npos, html.find(kind == 1 ? "Alice &lt;Archer&gt;" : "Alice &lt;b&gt;Archer&lt;/b&gt;"));
        guitest::SaveScreenshot(browser, kArtifacts, std::string("report-browser-") + name);
        if (kind == 1) {
            const std::string target = m_home.File("saved.xml");
            EXPECT_TRUE(browser->SaveTo(target, 2));
            EXPECT_EQ(ReadTestFile(Util::GetUserPath(name, "xml")), ReadTestFile(target));
            // Resized, the controls follow: the view above the buttons, however tall the
            // theme makes them.
            const int buttons = std::max({save->GetSize().GetHeight(), browser->FindWindow(wxID_OK)->GetSize().GetHeight(),
                                          browser->FindWindow(wxID_CANCEL)->GetSize().GetHeight()});
            browser->SetClientSize(700, 500);
            guitest::Settle();
            EXPECT_EQ(wxPoint(7, 5), browser->GetView()->GetPosition());
            EXPECT_EQ(wxSize(682, 500 - 22 - buttons), browser->GetView()->GetSize());
            EXPECT_EQ(500 - 12 - save->GetSize().GetHeight(), save->GetPosition().y);
        }
        browser->Destroy();
        guitest::Settle();
    }
    EXPECT_TRUE(m_services.boxes.empty());
}

namespace {

// The GTK file chooser that Save opens, answered while its modal loop runs: the names of its
// filters and the name it offers are kept, then the file is chosen in the folder under the name,
// in the filter of that position, and accepted.
class CChooserAnswer : public wxTimer {
public:
    CChooserAnswer(std::string folder, std::string name, int filter)
        : m_folder(std::move(folder)), m_name(std::move(name)), m_filter(filter)
    {
        Start(400);
    }
    void Notify() override
    {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            GtkWidget* window = GTK_WIDGET(item->data);
            if (!GTK_IS_FILE_CHOOSER(window) || !GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window))
                continue;
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(window);
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            for (GSList* f = filters; f; f = f->next)
                m_filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
            if (GtkFileFilter* current = gtk_file_chooser_get_filter(chooser))
                m_offeredFilter = gtk_file_filter_get_name(current);
            if (gchar* offered = gtk_file_chooser_get_current_name(chooser)) {
                m_offered = offered;
                g_free(offered);
            }
            if (gchar* folder = gtk_file_chooser_get_current_folder(chooser)) {
                m_startFolder = folder;
                g_free(folder);
            }
            // Picking the CSV filter puts its extension on the offered name.
            gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(filters->data));
            if (gchar* offered = gtk_file_chooser_get_current_name(chooser)) {
                m_offeredAsCsv = offered;
                g_free(offered);
            }
            if (GSList* chosen = g_slist_nth(filters, static_cast<guint>(m_filter)))
                gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(chosen->data));
            g_slist_free(filters);
            // The whole path in the name box, as a person may type it.
            gtk_file_chooser_set_current_name(chooser, (m_folder + "/" + m_name).c_str());
            Stop();
            GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
            if (accept)
                gtk_button_clicked(GTK_BUTTON(accept));
            break;
        }
        g_list_free(windows);
    }
    std::vector<std::string> m_filters;
    std::string m_offered, m_offeredFilter, m_offeredAsCsv, m_startFolder;

private:
    std::string m_folder, m_name;
    int m_filter;
};

} // namespace

TEST_F(ReportBrowserGui, SaveGoesThroughTheFileChooserInTheChosenFormat)
{
    WriteAudit();
    BrowserDlg* browser = ShowAuditBrowser();
    ASSERT_TRUE(browser) << "the audit report's page did not load";
    // The fourth filter, RTF, for a name without an extension: the extension follows the filter.
    // The accept button clicked in the chooser, the whole path in its name box (a folder set
    // apart is taken in the background, and the chooser never answered).
    const std::string folder = m_home.File("saved");
    std::filesystem::create_directories(folder);
    // The test's home has no documents folder, as a fresh machine's: the chooser starts in the
    // home itself.
    const std::string home = std::getenv("HOME");
    QVFC::LString documents;
    QVFC::GetMyDocumentsPath(documents);
    ASSERT_FALSE(std::filesystem::exists(std::string(documents))) << documents;
    ASSERT_EQ(home, ChooserFolder::DefaultFolder());
    CChooserAnswer answer(folder, "audit-saved", 3);
    // Save pressed with the pointer of the X server.
    wxWindow* save = browser->FindWindow(BrowserDlg::IDC_SAVE);
    ASSERT_TRUE(save && save->IsShown());
    wxUIActionSimulator sim;
    sim.MouseMove(save->GetScreenRect().GetPosition() + wxPoint(10, 8));
    guitest::Settle(100);
    sim.MouseClick();
    const std::string target = folder + "/audit-saved.rtf";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(target); })) << "the chooser's file";
    // The chooser's filters are the save filter's entries, and it offered the default name.
    const std::string wildcard = CAdminRptSaveAsFilter::ToWildcard(browser->Logic().SaveFilter());
    std::vector<std::string> descriptions; // the even parts of "description|pattern|..."
    std::stringstream parts(wildcard);
    for (std::string part; std::getline(parts, part, '|');) {
        std::string pattern;
        std::getline(parts, pattern, '|');
        descriptions.push_back(part);
    }
    EXPECT_EQ(descriptions, answer.m_filters);
    // It opens on HTML, and the offered name says so (GTK had given it the first filter's ".csv").
    EXPECT_EQ(descriptions.at(2), answer.m_offeredFilter);
    EXPECT_EQ(browser->Logic().DefaultFileName(QVFC::LDate()) + ".html", answer.m_offered);
    EXPECT_EQ("Audit Report " + std::string(QVFC::LDate().Format("%Y-%m-%d")) + ".html", answer.m_offered);
    EXPECT_EQ("Audit Report " + std::string(QVFC::LDate().Format("%Y-%m-%d")) + ".csv", answer.m_offeredAsCsv);
    // Nothing chosen before in this run: the home folder, not the working folder.
    EXPECT_EQ(home, answer.m_startFolder);
    EXPECT_EQ(0u, ReadTestFile(target).find("{\\rtf")) << ReadTestFile(target).substr(0, 80);
    EXPECT_NE(std::string::npos, ReadTestFile(target).find("User Added"));
    // Nothing was left beside it: the transform's temporary file went into place.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    guitest::SaveScreenshot(browser, kArtifacts, "report-browser-after-save");
    browser->Destroy();
    guitest::Settle();
    EXPECT_TRUE(m_services.boxes.empty());
}

TEST_F(ReportBrowserGui, PrintsToThePdfFileOfTheActiveProfileWithoutADialog)
{
    WriteAudit();
    // A profile that names its file, as the PDF printer's own would.
    std::unique_ptr<PdfPrinter::IPdfPrinterKit> kit;
    ASSERT_EQ(0, PdfPrinter::CreateKit(kit));
    ASSERT_EQ(0, kit->Initialize(PdfPrinter::kPrinterName));
    std::optional<std::string> profile;
    ASSERT_EQ(0, kit->AddProfile("Test", 0, profile));
    const std::string pdf = m_home.File("report.pdf");
    ASSERT_EQ(0, kit->LoadProfile(*profile));
    ASSERT_EQ(0, kit->SetOptionString(PdfPrinter::kOutputFile, pdf));
    ASSERT_EQ(0, kit->SaveProfile());
    ASSERT_EQ(0, kit->SetActiveProfile(profile));
    std::vector<PdfPrinter::EEvent> events;
    PdfPrinter::SetEventPoster([&](uintptr_t, PdfPrinter::EEvent event) { events.push_back(event); });
    ASSERT_EQ(0, kit->RegisterEventWindow(5));

    BrowserDlg* browser = ShowAuditBrowser();
    ASSERT_TRUE(browser) << "the audit report's page did not load";
    bool ended = false, printed = false;
    ASSERT_TRUE(browser->PrintPage([&](bool ok) {
        ended = true;
        printed = ok;
    }));
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60));
    EXPECT_TRUE(printed);
    EXPECT_EQ(std::vector<PdfPrinter::EEvent>{PdfPrinter::eFileSaved}, events);
    EXPECT_TRUE(browser->IsShown()) << "printing leaves the browser open";
    browser->Destroy();
    guitest::Settle();
    kit->SetActiveProfile(std::nullopt);
    kit->DeleteProfile(*profile);
    kit->UnregisterEventWindow();
    PdfPrinter::SetEventPoster({});

    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = m_home.File("report.txt");
    ASSERT_EQ(0, std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()));
    const std::string content = ReadTestFile(text);
    EXPECT_NE(std::string::npos, content.find("Audit Report")) << content;
    EXPECT_NE(std::string::npos, content.find("<Archer>")) << content;
    EXPECT_NE(std::string::npos, content.find("Managed")) << content;
    EXPECT_NE(std::string::npos, content.find("Page 1 of ")) << content;
    const std::string info = m_home.File("report.info");
    ASSERT_EQ(0, std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()));
    EXPECT_NE(std::string::npos, ReadTestFile(info).find("Audit Report")) << ReadTestFile(info);
}

// What the print dialog showed: its printer and the file its "Print to File" would write.
struct SShownPrintDialog {
    bool click = true;  // Print to File picked with the mouse, else left as preselected
    bool print = false; // the dialog's Print pressed, else Cancel
    std::string awaited; // the printer waited for as preselected (its backend lists it late)
    std::string paper; // the printer's paper chosen (GTK's paper name), else its default
    int copies = 1; // the dialog's number of copies, raised with the mouse
    int typed = 0;
    std::string name = "report-browser-print-dialog";
    int tries = 0;
    bool clicked = false, seen = false;
    std::string printer, uri, screenshot, chosenPaper;
    wxWindow* frame = nullptr;
};

// The first widget of the type on the screen below the widget, the widget itself included.
GtkWidget* FindWidget(GtkWidget* widget, GType type)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type) && gtk_widget_get_mapped(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = FindWidget(GTK_WIDGET(child->data), type);
        g_list_free(children);
    }
    return found;
}

gboolean AnswerPrintDialog(gpointer data)
{
    auto* shown = static_cast<SShownPrintDialog*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (std::string(G_OBJECT_TYPE_NAME(w->data)) == "GtkPrintUnixDialog" && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            dialog = GTK_WIDGET(w->data);
    g_list_free(windows);
    if (!dialog)
        return ++shown->tries < 100 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    // Let it list its printers, then pick "Print to File" as a person does, with the mouse.
    ++shown->tries;
    if (!shown->clicked && !shown->click) {
        shown->clicked = true;
        shown->tries = 0;
    }
    if (!shown->clicked) {
        if (shown->tries < 8)
            return G_SOURCE_CONTINUE;
        gint left = 0, top = 0;
        gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
        wxUIActionSimulator mouse;
        mouse.MouseMove(left + 80, top + 86);
        mouse.MouseClick();
        shown->clicked = true;
        shown->tries = 0;
        return G_SOURCE_CONTINUE;
    }
    if (shown->tries < 8)
        return G_SOURCE_CONTINUE;
    GtkPrintSettings* settings = nullptr;
    g_object_get(dialog, "print-settings", &settings, nullptr);
    if (settings) {
        if (const gchar* printer = gtk_print_settings_get_printer(settings))
            shown->printer = printer;
        if (const gchar* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI))
            shown->uri = uri;
        g_object_unref(settings);
    }
    if (!shown->awaited.empty() && shown->printer != shown->awaited && shown->tries < 100)
        return G_SOURCE_CONTINUE;
    if (!shown->paper.empty() && shown->chosenPaper != shown->paper) {
        // The paper taken from the printer's own list, with the margins its driver gives it, as
        // the dialog's paper box offers it.
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
        if ((!printer || !gtk_printer_has_details(printer)) && shown->tries < 100)
            return G_SOURCE_CONTINUE;
        GList* papers = printer ? gtk_printer_list_papers(printer) : nullptr;
        for (GList* p = papers; p; p = p->next) {
            auto* setup = GTK_PAGE_SETUP(p->data);
            if (shown->paper == gtk_paper_size_get_name(gtk_page_setup_get_paper_size(setup))) {
                gtk_print_unix_dialog_set_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), setup);
                shown->chosenPaper = shown->paper;
            }
        }
        g_list_free_full(papers, g_object_unref);
        if (shown->chosenPaper != shown->paper) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        }
        shown->tries = 0;
        return G_SOURCE_CONTINUE;
    }
    if (shown->copies > 1 && shown->typed < shown->copies - 1) {
        // The number of copies raised with the "+" at the right end of its box, one click a
        // step, each handled by the dialog before the next.
        GtkWidget* box = FindWidget(dialog, GTK_TYPE_SPIN_BUTTON);
        if (!box)
            return G_SOURCE_REMOVE;
        ++shown->typed;
        gint bx = 0, by = 0, left = 0, top = 0;
        gtk_widget_translate_coordinates(box, dialog, gtk_widget_get_allocated_width(box) - 16,
                                         gtk_widget_get_allocated_height(box) / 2, &bx, &by);
        gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
        wxUIActionSimulator mouse;
        mouse.MouseMove(left + bx, top + by);
        mouse.MouseClick();
        shown->tries = 0;
        return G_SOURCE_CONTINUE;
    }
    shown->seen = true;
    gint x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(dialog), &x, &y);
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    // The frame is moved under the dialog so that its screenshot shows the dialog.
    shown->frame->SetSize(x, y, width + 40, height + 60);
    guitest::Settle(300);
    shown->screenshot = guitest::SaveScreenshot(shown->frame, kArtifacts, shown->name + (shown->click ? "" : "-preselected"));
    if (shown->print) {
        // Its Print button pressed with the pointer.
        GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        gint bx = 0, by = 0;
        if (print && gtk_widget_translate_coordinates(print, dialog, 10, 8, &bx, &by)) {
            gint left = 0, top = 0;
            gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
            wxUIActionSimulator mouse;
            mouse.MouseMove(left + bx, top + by);
            mouse.MouseClick();
        } else {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        }
    } else {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    }
    return G_SOURCE_REMOVE;
}

// The dialog's answers that print to the test server's simplex queue, preselected.
SShownPrintDialog PrintingToSimplex(wxWindow* frame, const std::string& name)
{
    SShownPrintDialog shown;
    shown.frame = frame;
    shown.click = false;
    shown.print = true;
    shown.awaited = "tavrel-simplex";
    shown.name = name;
    return shown;
}

// The jobs the simplex queue has written.
std::set<std::string> SimplexJobs(const cupstest::Server& server)
{
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(server.out))
        if (entry.path().extension() == ".pdf" && entry.path().filename().string().rfind("simplex-", 0) == 0)
            found.insert(entry.path().string());
    return found;
}

TEST_F(ReportBrowserGui, PrintToFileOffersTheDatedNameInTheLastFolderUsed)
{
    WriteAudit();
    ChooserFolder::Remember(m_home.File("chosen.html"));
    const std::string dated = m_home.File(CBrowserDlgLogic("AuditReport", 1).DefaultFileName(QVFC::LDate()) + ".pdf");
    // Print to File picked with the mouse and cancelled; then preselected, as the program's PDF
    // profile (its file asked for) and a fresh desktop without printers have it, and printed.
    for (const bool preselected : {false, true}) {
        std::unique_ptr<CAdminPdfPrinter> profile;
        if (preselected) {
            profile = std::make_unique<CAdminPdfPrinter>(PdfPrinter::kPrinterName, "Admin Report", 5);
            ASSERT_TRUE(profile->Start());
        }
        BrowserDlg* browser = ShowAuditBrowser();
        ASSERT_TRUE(browser) << "the audit report's page did not load";
        SShownPrintDialog shown;
        shown.frame = m_frame;
        shown.click = !preselected;
        shown.print = preselected;
        g_timeout_add(100, &AnswerPrintDialog, &shown);
        bool ended = false, printed = false;
        EXPECT_EQ(preselected, browser->PrintPage([&](bool ok) {
            ended = true;
            printed = ok;
        })) << "printed, or the dialog was cancelled";
        ASSERT_TRUE(shown.seen) << "no print dialog came up";
        ASSERT_TRUE(WaitFor([&] { return ended; }, 60));
        EXPECT_EQ(preselected, printed);
        ASSERT_EQ("Print to File", shown.printer) << preselected;
        gchar* file = g_filename_from_uri(shown.uri.c_str(), nullptr, nullptr);
        ASSERT_TRUE(file) << shown.uri;
        EXPECT_EQ(dated, file) << preselected;
        g_free(file);
        EXPECT_FALSE(shown.screenshot.empty());
        browser->Destroy();
        guitest::Settle();
        profile.reset();
    }
    // The printed file carries the report's title and its page numbers.
    ASSERT_TRUE(std::filesystem::exists(dated));
    const std::string text = m_home.File("dated.txt");
    ASSERT_EQ(0, std::system(("pdftotext '" + dated + "' '" + text + "'").c_str()));
    EXPECT_NE(std::string::npos, ReadTestFile(text).find("Page 1 of 1")) << ReadTestFile(text);
    EXPECT_NE(std::string::npos, ReadTestFile(text).find("Audit Report")) << ReadTestFile(text);
    ChooserFolder::Forget();
}

// A printer of the test's print server, its default, preselected as on a desktop with a printer,
// two copies asked for with the mouse and printed with the dialog's Print button: the job the
// printer gets carries the report's title and page numbers, as a printed PDF does, in one copy
// numbered as the report's pages, the printer asked for the two.
TEST_F(ReportBrowserGui, PrintsToAPrinterWithTheTitleAndPageNumbers)
{
    const cupstest::Server& server = cupstest::TheServer();
    if (!server.Ready())
        GTEST_SKIP() << "no print server for this run";
    // Keys reach the print dialog through a window manager, as on a desktop.
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    const TempTmpDir tmp;
    WriteAudit();
    auto jobs = [&] { return SimplexJobs(server); };
    const std::set<std::string> before = jobs();
    BrowserDlg* browser = ShowAuditBrowser();
    ASSERT_TRUE(browser) << "the audit report's page did not load";
    SShownPrintDialog shown = PrintingToSimplex(m_frame, "report-browser-print-dialog-printer");
    shown.copies = 2;
    g_timeout_add(100, &AnswerPrintDialog, &shown);
    bool ended = false, printed = false;
    ASSERT_TRUE(browser->PrintPage([&](bool ok) {
        ended = true;
        printed = ok;
    }));
    ASSERT_TRUE(shown.seen) << "no print dialog came up";
    EXPECT_EQ("tavrel-simplex", shown.printer);
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60));
    EXPECT_TRUE(printed);
    EXPECT_TRUE(browser->IsShown()) << "printing leaves the browser open";
    browser->Destroy();
    guitest::Settle();

    // The queue's job: the report's page with its title and number. Another test's job on the
    // same queue is told apart by the report's rows.
    std::string content, job;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& file : jobs()) {
            if (before.count(file))
                continue;
            const std::string text = m_home.File("job.txt");
            if (std::system(("pdftotext '" + file + "' '" + text + "' 2>/dev/null").c_str()) == 0 &&
                ReadTestFile(text).find("<Archer>") != std::string::npos) {
                content = ReadTestFile(text);
                job = file;
                return true;
            }
        }
        return false;
    }, 30)) << "the printer got no job of the report";
    // One copy in the file, numbered as the report's pages; the printer makes the two.
    EXPECT_EQ(1u, std::count(content.begin(), content.end(), '\f')) << content;
    EXPECT_NE(std::string::npos, content.find("Page 1 of 1")) << content;
    const std::string args = ReadTestFile(job.substr(0, job.size() - 4) + ".args");
    EXPECT_NE(std::string::npos, args.find("copies=2\n")) << args;
    // The title twice: the report's heading, and the foot line every page has.
    const size_t heading = content.find("Audit Report");
    ASSERT_NE(std::string::npos, heading) << content;
    EXPECT_NE(std::string::npos, content.find("Audit Report", heading + 1)) << content;
    EXPECT_NE(std::string::npos, content.find("Managed")) << content;
    // The job's own PDF went with it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.Path()))
        EXPECT_NE(0u, entry.path().filename().string().rfind("cxtmp", 0)) << entry.path();
}

// A report of several pages printed to a printer (a quarter inch unprintable at each edge) on
// US Letter, A4 and US Legal: on every page the foot line lies below every word of the report,
// inside the printable area, as the job's PDF shows by its words' boxes.
TEST_F(ReportBrowserGui, PrintsToAPrinterTheFootLineClearOfTheReportOnEveryPaper)
{
    const cupstest::Server& server = cupstest::TheServer();
    if (!server.Ready())
        GTEST_SKIP() << "no print server for this run";
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    const TempTmpDir tmp;
    WriteAudit(160);
    auto jobs = [&] { return SimplexJobs(server); };
    const struct {
        const char* paper;
        double width, height;
    } papers[] = {{"na_letter", 612, 792}, {"iso_a4", 595, 842}, {"na_legal", 612, 1008}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.paper);
        const std::set<std::string> before = jobs();
        BrowserDlg* browser = ShowAuditBrowser();
        ASSERT_TRUE(browser) << "the audit report's page did not load";
        SShownPrintDialog shown = PrintingToSimplex(m_frame, std::string("report-browser-print-") + paper.paper);
        shown.paper = paper.paper;
        g_timeout_add(100, &AnswerPrintDialog, &shown);
        bool ended = false, printed = false;
        ASSERT_TRUE(browser->PrintPage([&](bool ok) {
            ended = true;
            printed = ok;
        }));
        ASSERT_TRUE(WaitFor([&] { return ended; }, 90));
        ASSERT_EQ(shown.paper, shown.chosenPaper) << "the printer does not offer the paper";
        EXPECT_TRUE(printed);
        browser->Destroy();
        guitest::Settle();

        // This report's job, several pages long, told so from another test's one-page report
        // on the same queue.
        std::vector<pdftest::SPageWords> pages;
        ASSERT_TRUE(WaitFor([&] {
            for (const std::string& file : jobs()) {
                if (before.count(file))
                    continue;
                pages = pdftest::ReadWords(file);
                if (pages.size() > 2)
                    return true;
            }
            return false;
        }, 30)) << "the printer got no job of the report's pages";
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_NEAR(paper.width, pages[i].width, 1.0);
            EXPECT_NEAR(paper.height, pages[i].height, 1.0);
            EXPECT_EQ("", pdftest::FootProblem(pages[i], static_cast<int>(i + 1), static_cast<int>(pages.size()),
                                               "Audit Report", 18, 18, 18))
                << "page " << i + 1;
        }
    }
}

TEST_F(ReportBrowserGui, RepositoryReportDialogStartsWithEverythingIncluded)
{
    auto* dialog = new CReportDlg(m_frame);
    dialog->Show();
    guitest::Settle();
    guitest::SaveScreenshot(dialog, kArtifacts, "repository-report-dialog");
    const SReportChoice choice = dialog->Choice();
    EXPECT_EQ(0, choice.m_nType);
    EXPECT_TRUE(choice.m_bAssigned && choice.m_bOffline && choice.m_bOpen);
    EXPECT_FALSE(dialog->FindWindow(CReportDlg::IDC_DETAILED)->IsShown());
    wxDynamicCast(dialog->FindWindow(CReportDlg::IDC_TYPE), wxChoice)->SetSelection(1);
    wxDynamicCast(dialog->FindWindow(CReportDlg::IDC_OFFLINE), wxCheckBox)->SetValue(false);
    EXPECT_EQ(1, dialog->Choice().m_nType);
    EXPECT_FALSE(dialog->Choice().m_bOffline);
    dialog->Destroy();
    guitest::Settle();
}

TEST_F(ReportBrowserGui, HeadingNamesTheShownEntityWithItsIcon)
{
    struct CFrame : IEntityFrame {
        CEntity& GetCurrentEntity() override { return entity; }
        void ShowEntity(const CEntity& e) override { entity = e; }
        CEntity entity;
    } frame;
    CAdminDoc doc;
    QVDB::SCaseEntry open;
    open.m_ident = QVFC::LIdent(4);
    open.m_strName = "Open Matter";
    open.m_nState = 2;
    doc.m_mapCases[open.m_ident] = open;
    auto* heading = new CReportHeadingView(m_frame, &doc, &frame);
    heading->SetSize(0, 0, 500, 28);
    frame.entity = CEntity(open);
    heading->OnUpdate(nullptr, eHintShownEntity, &frame.entity);
    guitest::Settle();
    EXPECT_EQ("Active Case View : Open Matter", heading->Logic().Text());
    EXPECT_EQ(1, heading->Logic().Icon());
    guitest::SaveScreenshot(heading, kArtifacts, "report-heading");
    heading->Destroy();
    guitest::Settle();
}

TEST_F(ReportBrowserGui, CaseTreeLoadsInTheBackgroundAndTakesDropsOnUsers)
{
    CAdminDoc doc;
    std::atomic<int> loads{0};
    auto load = [&loads](const CEntity& entity, const std::atomic<bool>&, SCaseReportData& data) {
        ++loads;
        data = SCaseReportData();
        data.entry.m_ident = entity.m_id;
        data.entry.m_strName = entity.m_strName;
        data.entry.m_strLocation = "/cases/alpha";
        QVDB::SQuarrelEntry group;
        group.m_ident = QVFC::LIdent(1);
        group.m_strName = "Litigation";
        data.groups.emplace(group.m_ident, group);
        QVDB::SUserEntryEx user;
        user.m_ident = QVFC::LIdent(2);
        user.m_strDisplayName = "Alice Archer";
        user.m_strUserName = "alice";
        data.users.emplace(user.m_ident, user);
        data.openUsers.emplace(user.m_ident, user);
        data.categories = {"Privileged"};
        return true;
    };
    using LIdent = QVFC::LIdent;
    struct CCommands : IAdminListCommands {
        bool DeleteCases(CEntitySelection&) override { return false; }
        bool AddQuarrelCases(const LIdent&, CEntitySelection&) override { return false; }
        bool AddUserCases(const LIdent&, CEntitySelection&) override { return false; }
        bool DeleteQuarrels(CEntitySelection&) override { return false; }
        bool CopyQuarrels(CEntitySelection&) override { return false; }
        bool AddCaseQuarrels(const LIdent&, CEntitySelection&, bool) override { return false; }
        bool AddUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
        bool SetUsersState(CEntitySelection&, char) override { return false; }
        bool DeleteUsers(CEntitySelection&) override { return false; }
        bool AddCaseUsers(const LIdent&, CEntitySelection& users, bool) override
        {
            added += static_cast<int>(users.size());
            return true;
        }
        bool AddQuarrelUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
        bool SetUserRole(const LIdent&, int) override { return false; }
        bool RemoveUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
        bool RemoveUserCases(const LIdent&, CEntitySelection&) override { return false; }
        bool ForceCasesOnline(const LIdent&, CEntitySelection&) override { return false; }
        bool ForceCasesOffline(const LIdent&, CEntitySelection&) override { return false; }
        int added = 0;
    } commands;
    auto* view = new CCaseReportView(m_frame, &doc, load, &commands);
    view->SetSize(0, 0, 400, 400);
    view->ShowReportOf(CEntity(CEntity::eCase, QVFC::LIdent(9), "Alpha"));
    ASSERT_TRUE(WaitFor([&] { return view->Model().ShowsCase(); }));
    view->ExpandAll();
    guitest::Settle();
    EXPECT_EQ("Alpha", view->GetItemText(wxTreeItemId(reinterpret_cast<void*>(view->Model().Root()))).utf8_string());
    const wxTreeItemId users(reinterpret_cast<void*>(view->Model().FolderItem(CCaseReportModel::eUsers)));
    EXPECT_EQ("Case: Alpha\nPath: /cases/alpha\nClient-Matter: ",
              view->TipOf(wxTreeItemId(reinterpret_cast<void*>(view->Model().Root()))));
    guitest::SaveScreenshot(view, kArtifacts, "case-report-tree");

    const int before = loads;
    CEntitySelection dropped{{QVFC::LIdent(3), CEntity(CEntity::eUser, QVFC::LIdent(3), "Bea")}};
    view->OnDropEntities(dropped, users);
    EXPECT_EQ(1, commands.added);
    EXPECT_EQ(before + 1, loads.load()) << "a drop that added loads the report again, once";
    view->Destroy();
    guitest::Settle();
}
