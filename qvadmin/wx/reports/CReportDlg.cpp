/*
 * The constructor lays out the controls and sets the starting choice; Choice() later turns their
 * state into an SReportChoice. The member pointers do not own the controls: the dialog is their
 * parent window and deletes them, so Choice() has to be called while the dialog still exists.
 */
#include "qvadmin/wx/reports/CReportDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CReportDlg::CReportDlg(wxWindow* parent) : wxDialog(parent, IDD, "Repository Report")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* type = new wxBoxSizer(wxHORIZONTAL);
    type->Add(new wxStaticText(this, wxID_ANY, "Report Type:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pType = new wxChoice(this, IDC_TYPE);
    // The order of the two entries matters: Choice() reads index 1, the cases by user, as m_nType
    // 1.
    m_pType->Append("List Users by Case");
    m_pType->Append("List Cases by User");
    m_pType->SetSelection(0);
    type->Add(m_pType, 1);
    top->Add(type, 0, wxEXPAND | wxALL, 10);
    m_pAssigned = new wxCheckBox(this, IDC_ASSIGNED, "Assigned users/cases");
    m_pOffline = new wxCheckBox(this, IDC_OFFLINE, "Offline users/cases");
    m_pOpen = new wxCheckBox(this, IDC_OPEN, "Open users/cases");
    auto* detailed = new wxCheckBox(this, IDC_DETAILED, "Detailed user/case information");
    for (wxCheckBox* box : {m_pAssigned, m_pOffline, m_pOpen}) {
        box->SetValue(true);
        top->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    // Hidden before the sizer is fitted, so the box takes up no room in the dialog.
    detailed->Hide();
    top->Add(detailed, 0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

SReportChoice CReportDlg::Choice() const
{
    SReportChoice choice;
    // No selection (wxNOT_FOUND, -1) gives type 0, the same as the first entry.
    choice.m_nType = m_pType->GetSelection() == 1 ? 1 : 0;
    choice.m_bAssigned = m_pAssigned->GetValue();
    choice.m_bOffline = m_pOffline->GetValue();
    choice.m_bOpen = m_pOpen->GetValue();
    return choice;
}
