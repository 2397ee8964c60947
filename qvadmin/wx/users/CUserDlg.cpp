/*
 * Edits one user's names, password, type, state and permissions in a modal window over a logic
 * object. Data takes two paths: the five text boxes are loaded in ShowModal and read back by
 * FromControls, while the type, state, check boxes and permission list are handled by m_controls,
 * which works directly on the logic's m_rights. The constructor only builds and wires the
 * controls; they get their contents in ShowModal, after Init. The logic must outlive the dialog,
 * as both it and its m_rights are held by reference.
 */
#include "qvadmin/wx/users/CUserDlg.h"

#include "qvadmin/base/AdminIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The controls of the template.
constexpr int kIdCannotChange = 1082;
constexpr int kIdMustChange = 1081;
constexpr int kIdPermissions = 1027;
constexpr int kIdRightsBox = 1086;
constexpr int kIdSecurityQuestions = 1193;
constexpr int kIdUserState = 1024;
constexpr int kIdUserType = 1023;
} // namespace

using namespace AdminIds;

CUserDlg::CUserDlg(CUserDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "User", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE), m_logic(logic),
      m_controls(logic.m_rights)
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // Adds one label and text box to the grid. The box is passed as a reference to the member
    // pointer, so the call also sets that member. The order of the calls gives the order of the
    // rows and of the Tab key.
    auto addLine = [&](const char* label, wxTextCtrl*& box, int id, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        box = new wxTextCtrl(this, id, "", wxDefaultPosition, FromDIP(wxSize(220, -1)), style);
        box->SetMaxLength(100);
        grid->Add(box, 1, wxEXPAND);
    };
    addLine("&Username:", m_user, kIdcUserName, 0);
    addLine("&First Name:", m_first, kIdcFirstName, 0);
    addLine("&Last Name:", m_last, kIdcLastName, 0);
    addLine("&Password:", m_password, kIdcPassword, wxTE_PASSWORD);
    addLine("&Confirm Password:", m_confirm, kIdcConfirmPassword, wxTE_PASSWORD);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Please enter the user details."), 0, wxBOTTOM, 8);
    left->Add(grid, 0, wxEXPAND);
    m_cannot = new wxCheckBox(this, kIdCannotChange, "User cannot change password");
    m_must = new wxCheckBox(this, kIdMustChange, "User must change password at next logon");
    left->Add(m_cannot, 0, wxTOP, 8);
    left->Add(m_must, 0, wxTOP, 4);
    m_security = new wxButton(this, kIdSecurityQuestions, "Edit Security Questions");
    left->Add(m_security, 0, wxTOP, 8);

    m_box = new wxStaticBox(this, kIdRightsBox, "Default permissions");
    auto* right = new wxStaticBoxSizer(m_box, wxVERTICAL);
    auto* choices = new wxFlexGridSizer(2, 6, 8);
    // The controls inside the frame are children of the static box, not of the dialog, as wx
    // advises for a wxStaticBoxSizer.
    m_type = new wxChoice(m_box, kIdUserType);
    m_state = new wxChoice(m_box, kIdUserState);
    choices->Add(new wxStaticText(m_box, wxID_ANY, "User &Type:"), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_type, 1, wxEXPAND);
    choices->Add(new wxStaticText(m_box, wxID_ANY, "User &State:"), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_state, 1, wxEXPAND);
    choices->AddGrowableCol(1);
    right->Add(choices, 0, wxEXPAND | wxALL, 6);
    right->Add(new wxStaticText(m_box, wxID_ANY, "Additional User Permissions:"), 0, wxLEFT | wxRIGHT, 6);
    m_permissions = new CPermissionList(m_box, kIdPermissions, FromDIP(wxSize(260, 120)));
    right->Add(m_permissions, 1, wxEXPAND | wxALL, 6);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxALL, 10);
    body->Add(right, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault(); // Enter presses OK
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // Takes over from wxDialog's own OK handling, which would close the window whatever the logic
    // says.
    Bind(wxEVT_BUTTON, &CUserDlg::OnOK, this, wxID_OK);
    // A help event climbs from the focused control to its parents, so one handler on the dialog is
    // enough for all of them.
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { m_logic.OnHelp(); });
    Bind(wxEVT_BUTTON, &CUserDlg::OnSecurityQuestions, this, kIdSecurityQuestions);
    // Comes last because the controls must already exist. The callback lets m_controls have the
    // text boxes copied into the logic before it applies a choice or check box change.
    m_controls.Attach(m_type, m_state, m_cannot, m_must, m_permissions, [this] { FromControls(); });
}

int CUserDlg::ShowModal()
{
    // A failed Init ends the call with Cancel before any window appears.
    if (!m_logic.Init())
        return wxID_CANCEL;
    // Fill empties and rebuilds the lists, which loses their selections and checks; ToControls
    // further down sets them, so it has to run later.
    m_controls.Fill();
    // ChangeValue, unlike SetValue, raises no text event while the boxes are being loaded.
    m_user->ChangeValue(wxString::FromUTF8(m_logic.m_strUsername));
    m_first->ChangeValue(wxString::FromUTF8(m_logic.m_strFirstName));
    m_last->ChangeValue(wxString::FromUTF8(m_logic.m_strLastName));
    m_password->ChangeValue(wxString::FromUTF8(m_logic.m_strPassword));
    m_confirm->ChangeValue(wxString::FromUTF8(m_logic.m_strConfirmPassword));
    SetTitle(wxString::FromUTF8(m_logic.m_strCaption));
    m_box->SetLabel(wxString::FromUTF8(m_logic.m_strPermissionsCaption));
    // Read-only covers the password boxes too. Their enabling below is a separate switch, so a
    // password box accepts typing only if both allow it.
    for (wxTextCtrl* box : {m_user, m_first, m_last, m_password, m_confirm})
        box->SetEditable(!m_logic.m_bNamesReadOnly);
    for (wxTextCtrl* box : {m_password, m_confirm}) {
        box->Enable(m_logic.m_bPasswordEnabled);
        // The logic picks the tip by control id, so the ids given to addLine must be the ones it
        // knows.
        box->SetToolTip(wxString::FromUTF8(m_logic.GetToolTip(box->GetId())));
    }
    m_security->Show(m_logic.m_bSecurityShown);
    m_security->Enable(m_logic.m_bSecurityEnabled);
    m_controls.ToControls();
    // Captions and the visibility of the security button have changed since the constructor fitted
    // the window, so the sizers run again.
    Layout();
    CentreOnParent();
    return wxDialog::ShowModal();
}

// Copies the text boxes only. The type, state, check boxes and permissions are absent because
// m_controls has already passed their changes to m_rights as they were made.
void CUserDlg::FromControls()
{
    m_logic.m_strUsername = m_user->GetValue().utf8_string();
    m_logic.m_strFirstName = m_first->GetValue().utf8_string();
    m_logic.m_strLastName = m_last->GetValue().utf8_string();
    m_logic.m_strPassword = m_password->GetValue().utf8_string();
    m_logic.m_strConfirmPassword = m_confirm->GetValue().utf8_string();
}

void CUserDlg::OnOK(wxCommandEvent&)
{
    // The logic's OnOK works on its own strings, so the boxes must be copied first.
    FromControls();
    switch (m_logic.OnOK()) {
    case CUserDlgLogic::eOk: EndModal(wxID_OK); break;
    case CUserDlgLogic::eCancel: EndModal(wxID_CANCEL); break;
    case CUserDlgLogic::eStay:
        // The logic names the control to return to by its id; if no such window is found the focus
        // stays where it is. The boxes keep what was typed.
        if (wxWindow* focus = FindWindow(m_logic.m_nFocus))
            focus->SetFocus();
        break;
    }
}

void CUserDlg::OnSecurityQuestions(wxCommandEvent&)
{
    // Only eCancel closes the user dialog; after any other result it stays open.
    if (m_logic.OnEditSecurityQuestions() == CUserDlgLogic::eCancel)
        EndModal(wxID_CANCEL);
}
