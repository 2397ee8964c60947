/*
 * Builds the permission page and moves its values between the controls and m_logic, which holds
 * and judges them. CreateControls() has to succeed before RefreshControls() is used, because the
 * control pointers are null until then. FromControls() copies only the two passwords; type, state,
 * permissions and check boxes go through m_controls, which works directly on the rights inside
 * m_logic. The value getters and ValidatePassword() call FromControls() first, so the logic
 * answers for what is in the boxes now.
 */
#include "qvadmin/wx/users/CBaseUserChildDlg.h"

#include "qvadmin/base/AdminDialogIds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace AdminDialogIds;

// m_controls is bound to a member of m_logic, so m_logic must stay declared before it in the
// class.
CBaseUserChildDlg::CBaseUserChildDlg(CAdminDoc& doc) : m_logic(doc), m_controls(m_logic.m_rights) {}

bool CBaseUserChildDlg::CreateControls()
{
    // When the logic cannot start, the page fails before any control has been made.
    if (!m_logic.Init())
        return false;

    auto* box = new wxStaticBox(this, 1086, "Default permissions");
    auto* rights = new wxStaticBoxSizer(box, wxVERTICAL);
    auto* choices = new wxFlexGridSizer(2, 6, 8);
    m_type = new wxChoice(box, 1023);
    m_state = new wxChoice(box, 1024);
    choices->Add(new wxStaticText(box, wxID_ANY, "User &type:"), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_type, 1, wxEXPAND);
    choices->Add(new wxStaticText(box, wxID_ANY, "User &state:"), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_state, 1, wxEXPAND);
    choices->AddGrowableCol(1);
    rights->Add(choices, 0, wxEXPAND | wxALL, 6);
    rights->Add(new wxStaticText(box, wxID_ANY, "Additional user permissions:"), 0, wxLEFT | wxRIGHT, 6);
    m_permissions = new CPermissionList(box, 1027, FromDIP(wxSize(300, 110)));
    rights->Add(m_permissions, 1, wxEXPAND | wxALL, 6);

    auto* passwords = new wxFlexGridSizer(2, 6, 8);
    // The labels get ids of their own so that they can be found and hidden together with their
    // boxes. The edit pointer is taken by reference, so the call sets the member itself.
    auto addLine = [&](int labelId, const char* label, wxTextCtrl*& edit, int id) {
        passwords->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        edit = new wxTextCtrl(this, id, "", wxDefaultPosition, FromDIP(wxSize(180, -1)), wxTE_PASSWORD);
        passwords->Add(edit, 1, wxEXPAND);
    };
    addLine(1123, "&Default password:", m_password, kIdcPassword);
    addLine(1124, "&Confirm password:", m_confirm, kIdcConfirmPassword);
    m_cannot = new wxCheckBox(this, 1082, "User cannot change password");
    m_must = new wxCheckBox(this, 1081, "User must change password at next logon");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rights, 1, wxEXPAND);
    sizer->Add(passwords, 0, wxTOP, 10);
    sizer->Add(m_cannot, 0, wxTOP, 8);
    sizer->Add(m_must, 0, wxTOP, 4);
    SetSizer(sizer);

    // The password controls are created even when they are not wanted and then hidden. The members
    // stay valid for the copying code, and the sizer gives hidden windows no room.
    if (m_logic.IsHidePassword())
        for (int id : {int(kIdcPassword), int(kIdcConfirmPassword), 1082, 1081, 1123, 1124})
            if (wxWindow* control = FindWindow(id))
                control->Hide();

    // The controls must be attached before they can be filled, and the lists filled before
    // RefreshControls() selects the current values in them.
    m_controls.Attach(m_type, m_state, m_cannot, m_must, m_permissions, [this] { FromControls(); });
    m_controls.Fill();
    RefreshControls();
    return true;
}

void CBaseUserChildDlg::RefreshControls()
{
    // ChangeValue() sends no text event, so filling the boxes does not look like typing.
    m_password->ChangeValue(wxString::FromUTF8(m_logic.m_strPassword));
    m_confirm->ChangeValue(wxString::FromUTF8(m_logic.m_strConfirmPassword));
    m_controls.ToControls();
}

void CBaseUserChildDlg::FromControls()
{
    // Before the controls exist there is nothing to read, and the logic keeps the passwords it
    // has.
    if (!m_password)
        return;
    m_logic.m_strPassword = m_password->GetValue().utf8_string();
    m_logic.m_strConfirmPassword = m_confirm->GetValue().utf8_string();
}

bool CBaseUserChildDlg::ValidatePassword()
{
    FromControls();
    if (m_logic.ValidatePassword())
        return true;
    // After a refusal the logic names the control to correct by its id; when no such window is
    // found the focus stays where it is.
    if (wxWindow* focus = FindWindow(m_logic.m_nFocus))
        focus->SetFocus();
    return false;
}

QVFC::LString CBaseUserChildDlg::GetPassword()
{
    FromControls();
    return m_logic.GetPassword();
}

char CBaseUserChildDlg::GetUserState()
{
    FromControls();
    return m_logic.GetUserState();
}

int CBaseUserChildDlg::GetRoleId()
{
    FromControls();
    return m_logic.GetRoleId();
}

void CBaseUserChildDlg::GetPermissions(std::vector<QVDB::SPermissionEntry>& list)
{
    FromControls();
    m_logic.GetPermissions(list);
}
