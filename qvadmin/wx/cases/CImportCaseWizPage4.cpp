#include "qvadmin/wx/cases/CImportCaseWizPage4.h"

#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CImportCaseWizPage4::CImportCaseWizPage4(CWizardFrame& frame, SImportCaseWizState& state)
    : CWizardPanel(frame.Book()), m_frame(frame), m_run(std::make_unique<CImportCaseRun>(state, *this))
{
    SetId(IDD);
    m_animation = new wxActivityIndicator(this, IDC_ANIMATION);
    m_progress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_status1 = new wxStaticText(this, IDC_STATUS1, "", wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_status2 = new wxStaticText(this, IDC_STATUS2, "", wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    auto* placeholder = new wxWindow(this, IDC_RESULTS);
    m_saveReport = new wxCheckBox(this, IDC_SAVE_REPORT, "Save the import report");
    m_saveReport->Disable();

    const int gap = FromDIP(8);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_animation, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, gap);
    top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    top->Add(m_status1, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    top->Add(m_status2, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    top->Add(placeholder, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    top->Add(m_saveReport, 0, wxALL, gap);
    SetSizer(top);

    m_results = new ProcInfoMgmt::CProcessInformationMgrCtrl(&m_run->Results(), kCaption);
    m_results->CreateInPlace(this, IDC_RESULTS);
    m_results->Hide();
    m_run->Results().RequestImagePrep(this);
    // The status lines keep the height of one line of text.
    const int line = m_status1->GetCharHeight() + FromDIP(2);
    m_status1->SetMinSize(wxSize(-1, line));
    m_status2->SetMinSize(wxSize(-1, line));
    Layout();
}

CImportCaseWizPage4::~CImportCaseWizPage4()
{
    // The result list keeps its column widths through the run's manager as it goes; then the
    // run stops and waits for its worker.
    DestroyChildren();
    m_results = nullptr;
    m_run.reset();
}

void CImportCaseWizPage4::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(0);
    wizard.SetCancelText("Stop Import");
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_animation->Start();
    m_run->Start();
}

bool CImportCaseWizPage4::OnWizardFinish()
{
    if (m_saveReport->IsEnabled() && m_saveReport->GetValue())
        m_run->SaveImportReport();
    return true;
}

void CImportCaseWizPage4::SetProgressRange(int upper)
{
    m_progress->SetRange(upper > 0 ? upper : 1);
}

void CImportCaseWizPage4::SetProgressPos(int position)
{
    m_progress->SetValue(std::min(std::max(position, 0), m_progress->GetRange()));
}

void CImportCaseWizPage4::SetStatusLines(const std::string& line1, const std::string& line2)
{
    m_status1->SetLabelText(wxString::FromUTF8(line1));
    m_status2->SetLabelText(wxString::FromUTF8(line2));
    m_status1->SetToolTip(wxString::FromUTF8(line1));
    m_status2->SetToolTip(wxString::FromUTF8(line2));
}

void CImportCaseWizPage4::ShowResults(bool shown)
{
    if (shown)
        m_results->List()->Refresh(nullptr);
    m_results->Show(shown);
    m_progress->Show(!shown);
    m_animation->Show(!shown);
    // At the end the two status lines stay to say how the import ended, above the list.
    Layout();
}

void CImportCaseWizPage4::StopAnimation()
{
    m_animation->Stop();
    m_animation->Hide();
    Layout();
}

void CImportCaseWizPage4::SetSheetTitle(const std::string& title)
{
    m_frame.SetTitle(wxString::FromUTF8(title));
}

void CImportCaseWizPage4::EnableCancel(bool enabled)
{
    m_frame.Model().EnableCancel(enabled);
}

void CImportCaseWizPage4::ShowFinishOnly()
{
    CWizardModel& wizard = m_frame.Model();
    wizard.EnableCancel(true);
    wizard.SetButtons(CWizardModel::kFinish);
    m_frame.BackButton()->Hide();
    m_frame.CancelButton()->Hide();
    m_frame.Layout();
}

void CImportCaseWizPage4::EnableReportCheck()
{
    m_saveReport->Enable();
}

bool CImportCaseWizPage4::AskCaseOwner(const CBatchImport1ALogic::UserMap& users, const std::string& caseTitle,
                                       QVFC::LIdent& owner, bool& applyToAll)
{
    CBatchImport1A dialog(users, caseTitle, &m_frame);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    owner = dialog.GetOwner();
    applyToAll = dialog.IsApplyToAll();
    return true;
}

void CImportCaseWizPage4::SetImageList(ProcInfoMgmt::EProcInfoImageList list, int)
{
    if (list == ProcInfoMgmt::eStandardIcons && m_icons.Initialize())
        m_results->SetListImageList(&m_icons);
}

size_t AddImportCaseRunPage(CWizardFrame& frame, SImportCaseWizState& state)
{
    auto* page = new CImportCaseWizPage4(frame, state);
    return frame.AddPage(page, page, CImportCaseWizPage4::kCaption, CImportCaseWizPage4::kHelpId,
                         CImportCaseWizPage4::IDD);
}
