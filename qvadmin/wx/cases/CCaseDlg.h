#pragma once
// The case properties dialog (template 153): shows CCaseDlgLogic's state and forwards typing
// of the name, Browse, OK and Help. In a hosted installation the prompt, the path row and the
// Help button are hidden through the sizer, so the rows below move up into their place.
#include "qvadmin/cases/CCaseDlgLogic.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CCaseDlg : public wxDialog {
public:
    CCaseDlg(CCaseDlgLogic& logic, wxWindow* parent);
    int ShowModal() override;

private:
    void ToControls();
    void FromControls();
    void OnChangeName(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CCaseDlgLogic& m_logic;
    wxStaticText* m_prompt;
    wxTextCtrl *m_name, *m_path, *m_fileName, *m_clientMatter, *m_comments;
    wxCheckBox* m_managed;
    bool m_bInChange = false;
};
