#pragma once
// The group dialog's window (template 154): copies CQuarrelDlgLogic's state into its controls
// and forwards OK, Cancel and Help.
#include "qvadmin/users/CQuarrelDlgLogic.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CQuarrelDlg : public wxDialog {
public:
    CQuarrelDlg(CQuarrelDlgLogic& logic, wxWindow* parent);
    // Runs Init first; Cancel without showing when it fails.
    int ShowModal() override;
    wxTextCtrl* GetNameBox() const { return m_name; }

private:
    void OnOK(wxCommandEvent& event);
    CQuarrelDlgLogic& m_logic;
    wxTextCtrl* m_name = nullptr;
};
