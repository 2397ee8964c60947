#pragma once
// "Summary" (template 200): the names a bulk command could not handle, sorted, under one
// explaining sentence. The list takes no selection and scrolls sideways to its widest name.
#include "foundation/text/LString.h"

#include <wx/dialog.h>

#include <vector>

class wxListBox;

class CErrorsDlg : public wxDialog {
public:
    CErrorsDlg(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures,
               wxWindow* parent);
    wxListBox* GetList() const { return m_list; }

private:
    wxListBox* m_list = nullptr;
    unsigned m_nHelpContext;
};

// Shows the dialog modally over the parent; the program's document UI calls it for ShowSummary.
void ShowSummaryDialog(wxWindow* parent, unsigned messageId, unsigned helpContext,
                       const std::vector<QVFC::LString>& failures);
