#pragma once
// The reminder to set up security questions (template 1174) over its logic: three lines of
// text, "Don't show me this again", Yes and No.
#include "qvadmin/users/CSecurityPopupLogic.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;

class CSecurityPopupDlg : public wxDialog {
public:
    enum { IDD = 1174, IDC_DONT_SHOW = 1171, IDC_YES = 1194, IDC_NO = 1195 };

    CSecurityPopupDlg(CSecurityPopupLogic& logic, wxWindow* parent);
    wxCheckBox* DontShowAgain() const { return m_dontShow; }
    wxButton* YesButton() const { return m_yes; }
    wxButton* NoButton() const { return m_no; }

private:
    CSecurityPopupLogic& m_logic;
    wxCheckBox* m_dontShow = nullptr;
    wxButton* m_yes = nullptr;
    wxButton* m_no = nullptr;
};
