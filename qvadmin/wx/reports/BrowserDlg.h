#pragma once
// The report browser: the report's page in an embedded WebKit view that runs no scripts and
// loads nothing, titled after its report; Print, which leaves it open (through the PDF printer
// when its profile is set up, else GTK's print dialog; every page printed, to a file or a
// printer, carries the report's title and its page number) and,
// for the audit and user-tracking reports, Save as CSV, XML, HTML or RTF. Resizable; the
// controls keep their places as the logic lays them out.
#include "qvadmin/reports/CBrowserDlgLogic.h"

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxButton;
class wxWebView;
class wxWebViewEvent;

class BrowserDlg : public wxDialog {
public:
    enum { IDD = 236, IDC_BROWSER = 1074, IDC_SAVE = 1169 };
    // Asked before a print: the main frame's set-up of the PDF printer (true when its profile
    // is active).
    using PdfSetUp = std::function<bool()>;

    // The report file is xmlPath, or "<reportName>.xml" in the user's report folder when empty.
    BrowserDlg(wxWindow* parent, const std::string& reportName, int kind, PdfSetUp pdfSetUp = {},
               const std::string& xmlPath = {});
    ~BrowserDlg() override;

    const CBrowserDlgLogic& Logic() const { return m_logic; }
    // Whether the report's page has finished loading into the view.
    bool IsPageLoaded() const { return m_bLoaded; }
    wxWebView* GetView() const { return m_pView; }
    // The save of the chosen file and one-based filter index; a failure is shown.
    bool SaveTo(const std::string& path, int filterIndex);
    // Prints the page (the Print button without closing the dialog); false when it could not
    // start or the dialog was cancelled. The end of the job (for a printer, once the job was
    // handed to it) is told to the PDF printer's window and then to done.
    bool PrintPage(std::function<void(bool printed)> done = {});
    // The page's HTML as given to the view: the transform's with a policy that allows no load
    // and no script.
    static std::string GuardedPage(const std::string& html);

private:
    static CBrowserDlgLogic::SRect SizeOf(wxWindow* window);
    void OnSize(wxSizeEvent& event);
    // Lays the view and the buttons out in the client area.
    void Place();
    void OnPrint(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnNavigating(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);

    CBrowserDlgLogic m_logic;
    PdfSetUp m_pdfSetUp;
    wxWebView* m_pView = nullptr;
    wxButton* m_pPrint = nullptr;
    wxButton* m_pCancel = nullptr;
    wxButton* m_pSave = nullptr;
    std::string m_html; // the page shown
    bool m_bLoaded = false;
    bool m_bPrinting = false;
};
