#pragma once
// The administrator login (template 164) over its logic: user name, password, Login, Forgot
// Password, Cancel and Help in one row.
#include "qvadmin/users/CLoginLogic.h"

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class CLoginDlg : public wxDialog {
public:
    enum { IDD = 164, IDC_PASSWORD = 7093, IDC_USERNAME = 7094, IDC_FORGOT = 1168, IDC_HELP_BUTTON = 9 };

    CLoginDlg(CLoginLogic& logic, wxWindow* parent);
    CLoginLogic& Logic() { return m_logic; }
    wxTextCtrl* UserNameBox() const { return m_userName; }
    wxTextCtrl* PasswordBox() const { return m_password; }
    wxButton* LoginButton() const { return m_login; }
    wxButton* ForgotButton() const { return m_forgot; }

private:
    void ReadControls();
    void Finish(CLoginLogic::Outcome outcome);

    CLoginLogic& m_logic;
    wxTextCtrl* m_userName = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxButton* m_login = nullptr;
    wxButton* m_forgot = nullptr;
};
