#pragma once
// The save-name dialog of the delimiter page (CLoadFileSaveMappingDlgLogic): "File Type Name:",
// Save File Type (default; a refused name keeps the dialog open) and Cancel.
#include "wizard/pages/CLoadFileSaveMappingDlgLogic.h"

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class CLoadFileSaveMappingDlg : public wxDialog {
public:
    explicit CLoadFileSaveMappingDlg(wxWindow* parent);
    CLoadFileSaveMappingDlgLogic& Logic() { return m_logic; }
    wxTextCtrl* NameBox() const { return m_name; }
    wxButton* SaveButton() const { return m_save; }

private:
    CLoadFileSaveMappingDlgLogic m_logic;
    wxTextCtrl* m_name;
    wxButton* m_save;
};
