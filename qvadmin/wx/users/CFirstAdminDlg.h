#pragma once
// The first administrator of a repository that has no users: user name, first and last name,
// password and its confirmation. OK hands the boxes to the logic; while it refuses them the
// dialog stays open with the reason under the boxes.
#include "qvadmin/users/CFirstAdminSetup.h"

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class CFirstAdminDlg : public wxDialog {
public:
    CFirstAdminDlg(CFirstAdminDlgLogic& logic, wxWindow* parent);
    ~CFirstAdminDlg() override;

    wxTextCtrl* UserNameBox() const { return m_user; }
    wxTextCtrl* FirstNameBox() const { return m_first; }
    wxTextCtrl* LastNameBox() const { return m_last; }
    wxTextCtrl* PasswordBox() const { return m_password; }
    wxTextCtrl* ConfirmationBox() const { return m_confirm; }
    wxStaticText* ErrorLine() const { return m_error; }

private:
    void OnOK(wxCommandEvent& event);
    void ClearPasswordBoxes();

    CFirstAdminDlgLogic& m_logic;
    wxTextCtrl *m_user, *m_first, *m_last, *m_password, *m_confirm;
    wxStaticText* m_error;
};
