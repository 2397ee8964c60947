#pragma once
// "Repository Report": which repository report (users by case or cases by user) and which
// relations it includes. All three boxes start checked; the detail box stays hidden.
#include "qvadmin/document/AdminServices.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;

class CReportDlg : public wxDialog {
public:
    enum { IDD = 243, IDC_TYPE = 1106, IDC_ASSIGNED = 1107, IDC_OFFLINE = 1108, IDC_OPEN = 1109, IDC_DETAILED = 1110 };
    explicit CReportDlg(wxWindow* parent);
    // What the person chose; read after OK.
    SReportChoice Choice() const;

private:
    wxChoice* m_pType = nullptr;
    wxCheckBox* m_pAssigned = nullptr;
    wxCheckBox* m_pOffline = nullptr;
    wxCheckBox* m_pOpen = nullptr;
};
