#pragma once
// The data validation question (CDataValidationDlgLogic): the message, Finish (default, ends
// with 2) and Modify (Escape too, ends with 1).
#include "wizard/pages/CDataValidationDlgLogic.h"

#include <wx/dialog.h>

class wxButton;

class CDataValidationDlg : public wxDialog {
public:
    CDataValidationDlg(wxWindow* parent, const std::string& message);
    CDataValidationDlgLogic& Logic() { return m_logic; }
    wxButton* FinishButton() const { return m_finish; }
    wxButton* ModifyButton() const { return m_modify; }

private:
    CDataValidationDlgLogic m_logic;
    wxButton* m_finish;
    wxButton* m_modify;
};
