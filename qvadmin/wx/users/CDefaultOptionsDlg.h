#pragma once
// "Default Options" (template 235): copies CDefaultOptionsDlgLogic's state into its controls and
// back, and forwards the "Automatically Refresh" click, OK (with whether Shift is held) and
// help. In a hosted installation the directory box is hidden and the time-out line takes its
// place.
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CDefaultOptionsDlg : public wxDialog {
public:
    CDefaultOptionsDlg(CDefaultOptionsDlgLogic& logic, wxWindow* parent);
    int ShowModal() override;

private:
    void ToControls();
    // False (the person is told, the box focused) when a number box holds no whole number.
    bool FromControls();
    void OnOK(wxCommandEvent& event);

    CDefaultOptionsDlgLogic& m_logic;
    wxCheckBox *m_managed, *m_authDomain, *m_autoRefresh;
    wxTextCtrl *m_timeout, *m_period;
};
