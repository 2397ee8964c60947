#pragma once
// "Change Owner" (template 250): the current owners and the new owner as two drop-down lists
// over CChangeOwnershipDlgLogic; the lists stretch with the dialog's width. OK and Help are
// forwarded.
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"

#include <wx/dialog.h>

class CFindList;

class CChangeOwnershipDlg : public wxDialog {
public:
    CChangeOwnershipDlg(CChangeOwnershipDlgLogic& logic, wxWindow* parent);
    int ShowModal() override;

private:
    CChangeOwnershipDlgLogic& m_logic;
    CFindList *m_current, *m_new;
};
