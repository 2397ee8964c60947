/*
 * Asks for a group name in a small modal window and hands the answer to a logic object. ShowModal
 * loads the controls from the logic; OnOK writes the name back and lets the logic's result decide
 * between closing and staying open. The logic is kept by reference and must outlive the dialog.
 */
#include "qvadmin/wx/users/CQuarrelDlg.h"

#include "qvadmin/base/AdminIds.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CQuarrelDlg::CQuarrelDlg(CQuarrelDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Group"), m_logic(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Please enter the name of the group."), 0, wxALL, 10);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(this, wxID_ANY, "&Group Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_name = new wxTextCtrl(this, AdminIds::kIdcGroupName, "", wxDefaultPosition, FromDIP(wxSize(260, -1)));
    m_name->SetMaxLength(CQuarrelDlgLogic::kMaxName);
    line->Add(m_name, 1, wxEXPAND);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault(); // Enter presses OK
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Takes the place of wxDialog's own handling of OK, which would end the dialog without asking
    // the logic.
    Bind(wxEVT_BUTTON, &CQuarrelDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); }, wxID_HELP);
}

int CQuarrelDlg::ShowModal()
{
    if (!m_logic.Init())
        return wxID_CANCEL;
    // Caption and name are read only once Init has succeeded; the caption replaces the title set
    // in the constructor.
    SetTitle(wxString::FromUTF8(m_logic.m_strCaption));
    m_name->ChangeValue(wxString::FromUTF8(m_logic.m_strName));
    CentreOnParent();
    return wxDialog::ShowModal();
}

void CQuarrelDlg::OnOK(wxCommandEvent&)
{
    // Copied before the logic's OnOK runs, so that it works with the typed text and not the name
    // loaded at opening.
    m_logic.m_strName = m_name->GetValue().utf8_string();
    switch (m_logic.OnOK()) {
    case CQuarrelDlgLogic::eOk: EndModal(wxID_OK); break;
    case CQuarrelDlgLogic::eCancel: EndModal(wxID_CANCEL); break;
    // The box takes whatever name the logic holds now, and gets the focus for another try.
    case CQuarrelDlgLogic::eStay:
        m_name->ChangeValue(wxString::FromUTF8(m_logic.m_strName));
        m_name->SetFocus();
        break;
    }
}
