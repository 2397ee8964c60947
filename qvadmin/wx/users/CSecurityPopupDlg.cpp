/*
 * Puts a yes-or-no question to the person and passes the answer to a logic object, together with
 * the state of the check box. Both buttons work alike: store the check box in the logic, call
 * OnYes or OnNo, then end the dialog with the result translated to a wx id. The logic is
 * referenced, not owned.
 */
#include "qvadmin/wx/users/CSecurityPopupDlg.h"

#include "qvadmin/base/AdminIds.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CSecurityPopupDlg::CSecurityPopupDlg(CSecurityPopupLogic& logic, wxWindow* parent)
    : wxDialog(parent, IDD, "Vorbex Tavrel Administration"), m_logic(logic)
{
    auto* lines = new wxBoxSizer(wxVERTICAL);
    for (const char* text : {"You have not set up any security question and answer pairs defined.",
                             "Security questions provide an alternative should your password be forgotten.",
                             "Would you like to create security question and answer pairs now?"})
        lines->Add(new wxStaticText(this, wxID_ANY, text), 0, wxBOTTOM, 8);
    m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW, "    Don't show me this again");
    lines->Add(m_dontShow, 0, wxTOP, 4);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, 12);
    body->Add(lines, 1, wxEXPAND);

    m_yes = new wxButton(this, IDC_YES, "Yes");
    m_no = new wxButton(this, IDC_NO, "No");
    m_yes->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_yes, 0, wxRIGHT, 8);
    buttons->Add(m_no);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 0, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    // The dialog has no wxID_CANCEL button for Esc to press. With this, Esc and the title bar's
    // close box act as a click on No, so they too pass through its handler and store the check
    // box.
    SetEscapeId(IDC_NO);
    CentreOnParent();

    m_yes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Stored before OnYes, so the logic already knows the choice when it acts on the answer.
        m_logic.m_bDontShowAgain = m_dontShow->GetValue();
        // The logic answers with the program's own ids and callers of ShowModal get wx ones;
        // anything other than kIdOk comes out as wxID_CANCEL.
        EndModal(m_logic.OnYes() == AdminIds::kIdOk ? wxID_OK : wxID_CANCEL);
    });
    m_no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_logic.m_bDontShowAgain = m_dontShow->GetValue();
        EndModal(m_logic.OnNo() == AdminIds::kIdOk ? wxID_OK : wxID_CANCEL);
    });
}
