#pragma once
// "User Tracking Report Options": the client applications, cases and users the report covers,
// the optional date range and the grouping. The logic (CUserTrackingOpts) fills the rows and
// decides OK; this window shows them and hands back the ticks.
#include "qvadmin/users/CUserTrackingOpts.h"

#include <wx/dialog.h>

class CApplicationSelectionCtrl;
class CCaseSelectionCtrl;
class CUserSelectionCtrl;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;

class CUserTrackingOptsDlg : public wxDialog {
public:
    // Shows the rows the logic holds (its caller loaded or filled them).
    CUserTrackingOptsDlg(CUserTrackingOpts& logic, wxWindow* parent);
    ~CUserTrackingOptsDlg() override;

    CUserTrackingOpts& Logic() { return m_logic; }
    // Shows the logic's rows again (after a later Fill).
    void ShowRows();

    wxChoice* GroupBy() const { return m_group; }
    wxCheckBox* FilterByDates() const { return m_filter; }
    wxDatePickerCtrl* StartPicker() const { return m_startPicker; }
    wxDatePickerCtrl* EndPicker() const { return m_endPicker; }
    CApplicationSelectionCtrl* ApplicationList() const { return m_apps; }
    CCaseSelectionCtrl* CaseList() const { return m_cases; }
    CUserSelectionCtrl* UserList() const { return m_users; }

private:
    void Build();
    void OnFilter(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CUserTrackingOpts& m_logic;
    wxChoice* m_group = nullptr;
    wxCheckBox* m_filter = nullptr;
    wxDatePickerCtrl* m_startPicker = nullptr;
    wxDatePickerCtrl* m_endPicker = nullptr;
    CApplicationSelectionCtrl* m_apps = nullptr;
    CCaseSelectionCtrl* m_cases = nullptr;
    CUserSelectionCtrl* m_users = nullptr;
};
