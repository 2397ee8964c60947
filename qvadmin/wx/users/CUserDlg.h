#pragma once
// The user dialog's window (template 152): copies CUserDlgLogic's state into its controls and
// back, and forwards the type and state choices, the two password boxes, the permission checks,
// "Edit Security Questions", OK and Help. The permission list is a check list whose items can be
// disabled.
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/wx/users/CUserRightsControls.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxStaticBox;
class wxTextCtrl;
class wxButton;

class CUserDlg : public wxDialog {
public:
    CUserDlg(CUserDlgLogic& logic, wxWindow* parent);
    int ShowModal() override;
    CPermissionList* GetPermissionList() const { return m_permissions; }

private:
    void FromControls();
    void OnOK(wxCommandEvent& event);
    void OnSecurityQuestions(wxCommandEvent& event);

    CUserDlgLogic& m_logic;
    wxTextCtrl *m_user, *m_first, *m_last, *m_password, *m_confirm;
    wxCheckBox *m_cannot, *m_must;
    wxChoice *m_type, *m_state;
    wxStaticBox* m_box;
    CPermissionList* m_permissions;
    CUserRightsControls m_controls;
    wxButton* m_security;
};
