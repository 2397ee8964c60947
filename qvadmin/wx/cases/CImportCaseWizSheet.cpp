/*
 * Assembles the wizard window from the panels that fit the kind of import, single or batch, and
 * translates its modal result for the caller. The constructor lets the wizard object walk through
 * its steps and adds one panel for each, then the run's page if an adder was given. Step numbers
 * serve as page indexes later, so the pages have to be added in step order.
 */
#include "qvadmin/wx/cases/CImportCaseWizSheet.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/cases/CImportCaseWizPages.h"

#include <wx/button.h>

CImportCaseWizSheet::CImportCaseWizSheet(wxWindow* parent, CImportCaseWiz& wiz,
                                         const ImportCaseRunPageAdder& addRunPage)
    : CWizardFrame(parent, wxString::FromUTF8(wiz.GetCaption()), kPlacementName, wxSize(620, 380)), m_wiz(wiz)
{
    wxBitmap header;
    header.CopyFromIcon(AdminImages::ProgramIcon());
    ShowHeader(header);
    wxWindow* book = Book();
    const bool batch = wiz.IsBatch();
    // The callback refers to locals of this constructor, so it may be called only while SetupPages
    // runs.
    wiz.SetupPages(Model(), [&](int step, CImportCaseWizPage& page, const CImportCaseWiz::SPageInfo& info) {
        CWizardPanel* panel = nullptr;
        switch (step) {
        case CImportCaseWiz::eSourcePage:
            // The cast gives both arms of the conditional a common type; the owner step below
            // needs none, as one panel class serves both kinds.
            panel = batch ? static_cast<CWizardPanel*>(new CImportCaseWizPage1BatchPanel(book, wiz.Page1Batch()))
                          : new CImportCaseWizPage1SinglePanel(book, wiz.Page1Single());
            break;
        case CImportCaseWiz::eOwnerPage:
            panel = batch ? new CImportCaseWizPage2Panel(book, wiz.Page2Batch(), true)
                          : new CImportCaseWizPage2Panel(book, wiz.Page2Single(), false);
            break;
        default:
            panel = batch ? static_cast<CWizardPanel*>(new CImportCaseWizPage3BatchPanel(book, wiz.Page3Batch()))
                          : new CImportCaseWizPage3SinglePanel(book, wiz.Page3Single());
            break;
        }
        AddPage(panel, &page, info.caption, info.helpTopic, info.templateId);
    });
    if (addRunPage)
        addRunPage(*this, wiz.State());
    // A refused Next may ask for the focus in one of the destination page's boxes.
    NextButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Skip passes the click on to the wizard's own handling, and CallAfter waits until that
        // has turned the page or refused to.
        event.Skip();
        CallAfter([this] { AfterClick(); });
    });
}

void CImportCaseWizSheet::AfterClick()
{
    // Also reached when Next has just arrived at the destination page; without a pending request
    // FocusRequested then changes nothing.
    if (Model().Current() != CImportCaseWiz::eDestinationPage)
        return;
    // The panel's actual type tells single from batch.
    CWizardPanel* panel = PagePanel(CImportCaseWiz::eDestinationPage);
    if (auto* single = dynamic_cast<CImportCaseWizPage3SinglePanel*>(panel))
        single->FocusRequested();
    else if (auto* batch = dynamic_cast<CImportCaseWizPage3BatchPanel*>(panel))
        batch->FocusRequested();
}

int CImportCaseWizSheet::RunWizard()
{
    // Any result other than wxID_OK counts as cancelled.
    return Run() == wxID_OK ? AdminIds::kIdOk : AdminIds::kIdCancel;
}
