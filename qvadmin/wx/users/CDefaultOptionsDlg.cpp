/*
 * Lets the user edit the default options held by a logic object, which also decides whether the
 * dialog may close. The constructor only builds empty controls; ShowModal() starts the logic and
 * fills them. On OK, FromControls() writes the values back and the logic's answer either ends the
 * dialog or shows its state again. The logic is held by reference and must outlive the dialog.
 */
#include "qvadmin/wx/users/CDefaultOptionsDlg.h"

#include "fileutil/progress/IUIServices.h"
#include "qvadmin/base/AdminIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

using namespace AdminIds;

namespace {
// The controls of the template.
constexpr int kIdAutoRefresh = 1083;
constexpr int kIdManaged = 1068;
constexpr int kIdSecondsLabel = 1158;
constexpr int kIdTimeout = kIdcSessionTimeout;
constexpr int kIdTimeoutLabel = 1157;

// The whole number in the box, as the dialog's data exchange took it; false for anything else.
bool ReadInt(wxTextCtrl* box, int& value)
{
    // Blanks around the number are accepted, so " 30 " reads as 30.
    const std::string text = box->GetValue().Strip(wxString::both).utf8_string();
    // Needed because strtol() turns an empty text into 0 with nothing left over, which would pass
    // the checks below.
    if (text.empty())
        return false;
    // strtol() sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up: "30s" stops at the s and is refused. Where long is wider
    // than int, 2147483648 fits a long but fails the INT_MAX check. On failure the caller's value
    // is untouched.
    if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

CDefaultOptionsDlg::CDefaultOptionsDlg(CDefaultOptionsDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Default Options"), m_logic(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_managed = new wxCheckBox(this, kIdManaged, "Default New Cases to Managed");
    sizer->Add(m_managed, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    m_authDomain = new wxCheckBox(this, kIdcAuthDomain, "Authenticate users against Active Directory");
    sizer->Add(m_authDomain, 0, wxLEFT | wxRIGHT | wxTOP, 12);

    auto* timeout = new wxBoxSizer(wxHORIZONTAL);
    timeout->Add(new wxStaticText(this, kIdTimeoutLabel, "Sessions timeout after"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_timeout = new wxTextCtrl(this, kIdTimeout, "", wxDefaultPosition, FromDIP(wxSize(70, -1)), wxTE_RIGHT);
    timeout->Add(m_timeout, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    timeout->Add(new wxStaticText(this, kIdSecondsLabel, "seconds"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(timeout, 0, wxLEFT | wxRIGHT | wxTOP, 12);

    auto* refresh = new wxBoxSizer(wxHORIZONTAL);
    m_autoRefresh = new wxCheckBox(this, kIdAutoRefresh, "Automatically Refresh");
    refresh->Add(m_autoRefresh, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_period = new wxTextCtrl(this, kIdcRefreshPeriod, "", wxDefaultPosition, FromDIP(wxSize(70, -1)), wxTE_RIGHT);
    refresh->Add(m_period, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    refresh->Add(new wxStaticText(this, wxID_ANY, "seconds"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(refresh, 0, wxLEFT | wxRIGHT | wxTOP, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault(); // Enter presses OK
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &CDefaultOptionsDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { m_logic.OnHelp(); });
    // The logic decides what the click means for the period box; the dialog only applies the
    // enabled state it finds there afterwards.
    m_autoRefresh->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        m_logic.OnClickAutoRefresh(e.IsChecked());
        m_period->Enable(m_logic.m_bPeriodEnabled);
    });
}

// Starts the logic on each call. If that fails, the caller gets the same answer as for Cancel and
// no dialog appears.
int CDefaultOptionsDlg::ShowModal()
{
    if (!m_logic.Init())
        return wxID_CANCEL;
    // A hidden box takes no room: the time-out line moves up into its place.
    m_authDomain->Show(m_logic.m_bAuthDomainShown);
    m_authDomain->Enable(m_logic.m_bAuthDomainEnabled);
    const QVFC::LString tip = m_logic.GetToolTip(kIdcAuthDomain);
    if (!tip.empty())
        m_authDomain->SetToolTip(wxString::FromUTF8(tip));
    ToControls();
    // The size is worked out only now, because the directory box may just have been hidden, and
    // the dialog is centred once its size is known.
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    return wxDialog::ShowModal();
}

void CDefaultOptionsDlg::ToControls()
{
    m_managed->SetValue(m_logic.m_bManaged);
    m_authDomain->SetValue(m_logic.m_bAuthDomain);
    // ChangeValue() puts the number in without a text event.
    m_timeout->ChangeValue(wxString::Format("%d", m_logic.m_nTimeout));
    m_autoRefresh->SetValue(m_logic.m_bAutoRefresh);
    m_period->ChangeValue(wxString::Format("%d", m_logic.m_nRefreshPeriod));
    m_period->Enable(m_logic.m_bPeriodEnabled);
}

// The number boxes are read first and the first bad one ends the copy. With a good time-out and a
// bad period, the time-out is already in the logic while the check boxes are not. The period must
// be a whole number even while its box is disabled.
bool CDefaultOptionsDlg::FromControls()
{
    for (wxTextCtrl* box : {m_timeout, m_period}) {
        int value = 0;
        if (!ReadInt(box, value)) {
            if (IUIServices* ui = GetUIServices())
                ui->MessageBox("Please enter an integer.", XMB_OK, 0);
            box->SetFocus();
            box->SelectAll();
            return false;
        }
        (box == m_timeout ? m_logic.m_nTimeout : m_logic.m_nRefreshPeriod) = value;
    }
    m_logic.m_bManaged = m_managed->GetValue();
    m_logic.m_bAuthDomain = m_authDomain->GetValue();
    m_logic.m_bAutoRefresh = m_autoRefresh->GetValue();
    return true;
}

void CDefaultOptionsDlg::OnOK(wxCommandEvent&)
{
    // The event is not skipped, so the default OK handling does not run and the dialog stays open
    // for the correction.
    if (!FromControls())
        return;
    // Shift is read at the moment OK is handled, not when the dialog was opened.
    switch (m_logic.OnOK(wxGetKeyState(WXK_SHIFT))) {
    case CDefaultOptionsDlgLogic::eOk: EndModal(wxID_OK); break;
    case CDefaultOptionsDlgLogic::eCancel: EndModal(wxID_CANCEL); break;
    case CDefaultOptionsDlgLogic::eStay:
        // The logic may have changed values while refusing, so the controls are filled again
        // before the focus moves.
        ToControls();
        // Zero means that the logic names no control. Otherwise the control gets the focus, and a
        // text box also has its content selected so that typing replaces it.
        if (wxWindow* refused = m_logic.m_nRefusedControl ? FindWindow(m_logic.m_nRefusedControl) : nullptr) {
            refused->SetFocus();
            if (auto* box = dynamic_cast<wxTextCtrl*>(refused))
                box->SelectAll();
        }
        break;
    }
}
