/*
 * Lets the person choose how to group a tracking report, an optional date range, and which
 * applications, cases and users it covers. Build makes the controls and ShowRows fills them from
 * the logic, both in the constructor; OnOK is the only place that writes back. The lists and the
 * logic's row vectors are matched by position alone, so both sides must keep the same order.
 * Cancel closes through wxDialog and leaves the logic as it was.
 */
#include "qvadmin/wx/users/CUserTrackingOptsDlg.h"

#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "fileutil/wx/WxWindowHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

wxDateTime ToWx(const QVFC::LDate& date)
{
    // Goes through a count of seconds, so the time of day is carried into the picker's value as
    // well.
    return wxDateTime(static_cast<time_t>(date.GetTime()));
}

// The pickers give days: the start from its midnight, the end to its last second.
QVFC::LDate FromWx(const wxDateTime& day, bool endOfDay)
{
    // The year is passed as an offset from 1900, and wxDateTime's month already counts from 0. The
    // 5th of March 2024 as an end day becomes 124, 2, 5, 23, 59, 59; as a start day it ends in 0,
    // 0, 0.
    return QVFC::LDate(day.GetYear() - 1900, day.GetMonth(), day.GetDay(), endOfDay ? 23 : 0, endOfDay ? 59 : 0,
                       endOfDay ? 59 : 0);
}

// The lists walk their records in the order they were added, which is the rows' order.
void TakeTicks(const std::vector<bool>& ticks, std::vector<CUserTrackingOpts::SRow>& rows)
{
    // Stops at the shorter of the two. With three rows and two ticks, the third row keeps the
    // value it had.
    for (size_t i = 0; i < rows.size() && i < ticks.size(); ++i)
        rows[i].checked = ticks[i];
}

} // namespace

// The order counts: the controls must exist before ShowRows fills them, and the saved placement is
// applied last so that the fitting done in Build does not undo it.
CUserTrackingOptsDlg::CUserTrackingOptsDlg(CUserTrackingOpts& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CUserTrackingOpts::kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    Build();
    ShowRows();
    RestoreWindowPlacement(this, CUserTrackingOpts::kPlacementSection);
}

// Saves the placement however the dialog was closed, by OK or by Cancel. It happens here because
// the window still exists while this destructor body runs.
CUserTrackingOptsDlg::~CUserTrackingOptsDlg() { SaveWindowPlacement(this, CUserTrackingOpts::kPlacementSection); }

void CUserTrackingOptsDlg::Build()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Group Results By:"), 0, wxALIGN_CENTER_VERTICAL);
    // The order of the entries carries meaning: index 0 is Cases and 1 is Users, the same numbers
    // m_nGroupBy uses.
    m_group = new wxChoice(this, CUserTrackingOpts::IDC_GROUP);
    m_group->Append("Cases");
    m_group->Append("Users");
    grid->Add(m_group, 1, wxEXPAND);
    m_filter = new wxCheckBox(this, CUserTrackingOpts::IDC_FILTER, "Filter by Dates:");
    grid->Add(m_filter, 0, wxALIGN_CENTER_VERTICAL);
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    m_startPicker = new wxDatePickerCtrl(this, CUserTrackingOpts::IDC_START);
    m_endPicker = new wxDatePickerCtrl(this, CUserTrackingOpts::IDC_END);
    dates->Add(m_startPicker, 1, wxEXPAND | wxRIGHT, 4);
    dates->Add(new wxStaticText(this, wxID_ANY, "to"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    dates->Add(m_endPicker, 1, wxEXPAND | wxLEFT, 4);
    grid->Add(dates, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);

    // The applications take a third of the growth, the cases and users side by side the rest.
    auto* appBox = new wxBoxSizer(wxVERTICAL);
    appBox->Add(new wxStaticText(this, wxID_ANY, "Applications:"), 0, wxBOTTOM, 4);
    m_apps = new CApplicationSelectionCtrl(this, CUserTrackingOpts::IDC_APPS, "UTAppSelectionCtrl");
    m_apps->SetMinSize(wxSize(-1, 110));
    m_apps->Initialize();
    appBox->Add(m_apps, 1, wxEXPAND);
    // Proportions 35 and 65 share the height left over by the fixed rows. Of 400 pixels the
    // applications get 140 and the lists below 260, as long as the minimum sizes allow it.
    top->Add(appBox, 35, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* caseBox = new wxBoxSizer(wxVERTICAL);
    caseBox->Add(new wxStaticText(this, wxID_ANY, "Cases:"), 0, wxBOTTOM, 4);
    m_cases = new CCaseSelectionCtrl(this, CUserTrackingOpts::IDC_CASES, "UTCaseSelectionCtrl");
    m_cases->SetShowStatus(false);
    m_cases->SetMinSize(wxSize(280, 180));
    m_cases->Initialize();
    caseBox->Add(m_cases, 1, wxEXPAND);
    auto* userBox = new wxBoxSizer(wxVERTICAL);
    userBox->Add(new wxStaticText(this, wxID_ANY, "Users:"), 0, wxBOTTOM, 4);
    m_users = new CUserSelectionCtrl(this, CUserTrackingOpts::IDC_USERS, "UTUserSelectionCtrl");
    m_users->SetMinSize(wxSize(280, 180));
    m_users->Initialize();
    userBox->Add(m_users, 1, wxEXPAND);
    // Equal proportions keep the two lists at the same width, with 5 pixels on each side making a
    // gap of 10.
    lists->Add(caseBox, 1, wxEXPAND | wxRIGHT, 5);
    lists->Add(userBox, 1, wxEXPAND | wxLEFT, 5);
    top->Add(lists, 65, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault(); // Enter presses OK
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Also sets the fitted size as the window's minimum, so resizing cannot squeeze the lists
    // below their minimum sizes.
    SetSizerAndFit(top);

    Bind(wxEVT_CHECKBOX, &CUserTrackingOptsDlg::OnFilter, this, CUserTrackingOpts::IDC_FILTER);
    // Replaces wxDialog's own OK handling, so that a refusal can keep the window open.
    Bind(wxEVT_BUTTON, &CUserTrackingOptsDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CUserTrackingOptsDlg::OnHelp, this, wxID_HELP);
}

void CUserTrackingOptsDlg::ShowRows()
{
    // Expects m_nGroupBy to be 0 or 1, the two indexes that Build added.
    m_group->SetSelection(m_logic.m_nGroupBy);
    m_filter->SetValue(m_logic.m_bFilterByDates);
    // At opening both pickers are enabled whatever the box shows, as they always were.
    m_startPicker->Enable();
    m_endPicker->Enable();
    m_startPicker->SetValue(ToWx(m_logic.m_start));
    m_endPicker->SetValue(ToWx(m_logic.m_end));
    // Each list follows the same steps: remove the old records, add one per row of the logic in
    // its order, then Populate to show them. The adding order is what OnOK later relies on to
    // match ticks to rows.
    m_apps->RemoveAllRecords();
    for (const auto& row : m_logic.Applications())
        m_apps->AddApp(row.text, row.checked);
    m_apps->Populate();
    m_cases->RemoveAllRecords();
    for (const auto& row : m_logic.Cases()) {
        // Only the identifier and the name are filled in; the other fields keep the defaults of a
        // new entry.
        QVDB::SCaseEntry entry;
        entry.m_ident = row.ident;
        entry.m_strName = row.text;
        m_cases->AddCase(entry, 0, true, row.checked);
    }
    m_cases->Populate();
    m_users->RemoveAllRecords();
    for (const auto& row : m_logic.Users()) {
        QVDB::SUserEntry entry;
        entry.m_ident = row.ident;
        entry.m_strName = row.text;
        m_users->AddUser(entry, row.checked);
    }
    m_users->Populate();
}

// Changes nothing but the enabling of the pickers. Their dates stay, and the logic learns of the
// check box only in OnOK.
void CUserTrackingOptsDlg::OnFilter(wxCommandEvent&)
{
    const bool on = m_filter->GetValue();
    m_startPicker->Enable(on);
    m_endPicker->Enable(on);
}

void CUserTrackingOptsDlg::OnOK(wxCommandEvent&)
{
    // Everything except the first entry counts as Users, including wxNOT_FOUND when nothing is
    // selected.
    m_logic.m_nGroupBy = m_group->GetSelection() == 0 ? 0 : 1;
    m_logic.m_bFilterByDates = m_filter->GetValue();
    // Both dates are stored even when the filter is off; m_bFilterByDates tells whether they were
    // asked for. An end on the same day as the start still covers that whole day, from 0:00:00 to
    // 23:59:59.
    m_logic.m_start = FromWx(m_startPicker->GetValue(), false);
    m_logic.m_end = FromWx(m_endPicker->GetValue(), true);
    std::vector<bool> apps, cases, users;
    // The ticks are first gathered into plain vectors, because the callbacks give the records one
    // after another without a row number.
    m_apps->ForEachApp([&](std::string&, bool selected) { apps.push_back(selected); });
    m_cases->ForEachCase([&](QVDB::SCaseEntry&, bool selected) { cases.push_back(selected); });
    m_users->ForEachUser([&](QVDB::SUserEntry&, bool selected) { users.push_back(selected); });
    TakeTicks(apps, m_logic.Applications());
    TakeTicks(cases, m_logic.Cases());
    TakeTicks(users, m_logic.Users());
    // Called once the logic holds all the choices. An empty string means accepted; otherwise the
    // text is the reason to show.
    const std::string refusal = m_logic.Accept();
    if (!refusal.empty()) {
        // Without UI services no message appears, but the dialog stays open all the same. The
        // logic keeps the values just written, and the next OK overwrites them.
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(refusal, XMB_ICONEXCLAMATION, 0);
        return;
    }
    EndModal(wxID_OK);
}

void CUserTrackingOptsDlg::OnHelp(wxCommandEvent&)
{
    // With no admin windows registered the Help button does nothing.
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(CUserTrackingOpts::kHelpTopic);
}
