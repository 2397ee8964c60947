/*
 * Collects the host, instance, database and sign-in for installing a repository on SQL Server. The
 * fields travel between the controls and m_pLogic through ToLogic and FromLogic: each action
 * copies them in, lets the logic work, and copies back what it may have changed. UpdateControls
 * then asks the logic which controls apply to the current choice. The logic's outcome alone
 * decides whether Create closes the dialog.
 */
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include "qvadmin/base/AdminIds.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
// The controls of the template.
constexpr int kIdDatabase = 1166;
constexpr int kIdDatabaseLabel = 1165;
constexpr int kIdInstance = 1136;
constexpr int kIdServer = 1137;
constexpr int kIdUserAuth = 1105;
constexpr int kIdWindowsAuth = 1104;
constexpr int kIdBrowse = 1138;
constexpr int kIdHelpButton = 1135;

// Text in the logic is UTF-8; FromUTF8 returns an empty string if it is malformed.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

// A null logic is allowed: the dialog then makes its own, so m_pLogic is set from here on.
CCreateRepositoryDlg::CCreateRepositoryDlg(wxWindow* parent, std::unique_ptr<CCreateRepositoryDlgLogic> logic)
    : wxDialog(parent, wxID_ANY, "Install SQL Server Repository", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pLogic(logic ? std::move(logic) : std::make_unique<CCreateRepositoryDlgLogic>())
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Please select an existing SQL Server for Repository installation"), 0,
             wxALL, 10);
    // One grid, so that every edit starts at the same place; the credentials sit under their
    // radio button.
    auto* grid = new wxGridBagSizer(6, 6);
    // The current grid row, shared by the two lambdas below. A label is placed in the row without
    // moving on; edit() moves to the next one. So the host is in row 0, the instance in 1, the
    // database in 2, the radio buttons in 3 and 4, the username in 5 and the password in 6.
    int row = 0;
    auto label = [&](const char* text, int id = wxID_ANY, int indent = 0) {
        auto* l = new wxStaticText(this, id, text);
        grid->Add(l, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxLEFT, indent);
        return l;
    };
    // Finishes the row, so anything else that belongs in it has to be added before this call.
    auto edit = [&](wxTextCtrl* e) {
        grid->Add(e, wxGBPosition(row++, 1), wxDefaultSpan, wxEXPAND);
        return e;
    };
    label("SQL Server Host:");
    // Created before its browse button because wx takes the tab order from the order of creation.
    // It is added to the grid after the button, since edit() moves on to the next row.
    m_pServer = new wxTextCtrl(this, kIdServer, "", wxDefaultPosition, wxSize(260, -1));
    grid->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(36, -1)), wxGBPosition(row, 2));
    edit(m_pServer);
    label("SQL Server Instance:");
    m_pInstance = edit(new wxTextCtrl(this, kIdInstance, ""));
    m_pDatabaseLabel = label("Database Name:", kIdDatabaseLabel);
    m_pDatabase = edit(new wxTextCtrl(this, kIdDatabase, ""));
    // wxRB_GROUP starts the group and the next radio button joins it, so choosing one clears the
    // other.
    m_pWindowsAuth = new wxRadioButton(this, kIdWindowsAuth, "Use Windows Authentication", wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    grid->Add(m_pWindowsAuth, wxGBPosition(row++, 0), wxGBSpan(1, 3), wxTOP, 6);
    m_pUserAuth = new wxRadioButton(this, kIdUserAuth, "Use this User");
    grid->Add(m_pUserAuth, wxGBPosition(row++, 0), wxGBSpan(1, 3));
    label("&Username:", wxID_ANY, 24);
    m_pUser = edit(new wxTextCtrl(this, AdminIds::kIdcUserName, ""));
    label("&Password:", wxID_ANY, 24);
    m_pPassword = edit(new wxTextCtrl(this, AdminIds::kIdcPassword, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD));
    grid->AddGrowableCol(1);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* create = new wxButton(this, wxID_OK, "Create");
    create->SetDefault();
    buttons->Add(create, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelpButton, "Help"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    // Resizable in width only.
    SetMinSize(GetSize());
    // A width of -1 sets no limit. The height was measured with the database row visible, so there
    // is room for it whenever UpdateControls shows it.
    SetMaxSize(wxSize(-1, GetSize().GetHeight()));

    // Has to come before UpdateControls, which starts by copying the controls into the logic; the
    // other way round, the still empty edits would overwrite the logic's starting values.
    FromLogic();
    UpdateControls();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pLogic->OnHelp(); }, kIdHelpButton);
    // Bound without an id, so it catches both radio buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
}

// Copies every field, including those that are disabled or hidden at the moment. The sign-in
// choice becomes a number: 1 for the named user, 0 for Windows authentication.
void CCreateRepositoryDlg::ToLogic()
{
    CCreateRepositoryDlgLogic& l = *m_pLogic;
    l.m_strServer = m_pServer->GetValue().utf8_string();
    l.m_strInstance = m_pInstance->GetValue().utf8_string();
    l.m_strDatabase = m_pDatabase->GetValue().utf8_string();
    l.m_nAuthMode = m_pUserAuth->GetValue() ? 1 : 0;
    l.m_strUser = m_pUser->GetValue().utf8_string();
    l.m_strPassword = m_pPassword->GetValue().utf8_string();
}

// Sends no events: neither ChangeValue nor a radio button's SetValue does. Whoever changes the
// sign-in choice this way must call UpdateControls to bring the enabled state into line.
void CCreateRepositoryDlg::FromLogic()
{
    const CCreateRepositoryDlgLogic& l = *m_pLogic;
    m_pServer->ChangeValue(W(l.m_strServer));
    m_pInstance->ChangeValue(W(l.m_strInstance));
    m_pDatabase->ChangeValue(W(l.m_strDatabase));
    (l.m_nAuthMode == 1 ? m_pUserAuth : m_pWindowsAuth)->SetValue(true);
    // A mode other than 1 has selected Windows authentication above; a 2, for instance, would come
    // back from the next ToLogic() as 0.
    m_pUser->ChangeValue(W(l.m_strUser));
    m_pPassword->ChangeValue(W(l.m_strPassword));
}

// Copies the controls first, so the logic judges the radio button just chosen and not the previous
// one.
void CCreateRepositoryDlg::UpdateControls()
{
    ToLogic();
    const CCreateRepositoryDlgLogic::SControls controls = m_pLogic->UpdateControls();
    // Disabling keeps the text, so a typed username is still there when the person switches back.
    m_pUser->Enable(controls.credentialsEnabled);
    m_pPassword->Enable(controls.credentialsEnabled);
    m_pDatabase->Show(controls.databaseShown);
    m_pDatabaseLabel->Show(controls.databaseShown);
    // Showing or hiding a control does not move the others; the sizer has to be run again.
    Layout();
}

// Gives null for eNoField, which OnOK takes as leaving the focus alone. There is no default label,
// so a compiler that checks switches can point out a field added later.
wxTextCtrl* CCreateRepositoryDlg::Edit(CCreateRepositoryDlgLogic::EField field) const
{
    switch (field) {
    case CCreateRepositoryDlgLogic::eServerField: return m_pServer;
    case CCreateRepositoryDlgLogic::eInstanceField: return m_pInstance;
    case CCreateRepositoryDlgLogic::eDatabaseField: return m_pDatabase;
    case CCreateRepositoryDlgLogic::eUserField: return m_pUser;
    case CCreateRepositoryDlgLogic::ePasswordField: return m_pPassword;
    case CCreateRepositoryDlgLogic::eNoField: break;
    }
    return nullptr;
}

void CCreateRepositoryDlg::OnBrowse()
{
    ToLogic();
    if (m_pLogic->OnBrowseServer())
        FromLogic();
    // Runs whether or not a server was picked, after the edits hold their final texts.
    UpdateControls();
}

// Create has three endings: eCloseOK and eCloseCancelled close the dialog with the matching code,
// and with any other outcome it stays open for another try.
void CCreateRepositoryDlg::OnOK()
{
    ToLogic();
    CCreateRepositoryDlgLogic::EField focus = CCreateRepositoryDlgLogic::eNoField;
    const CCreateRepositoryDlgLogic::EOutcome outcome = m_pLogic->OnOK(focus);
    // Comes before the selection below, since setting the text again would undo it.
    FromLogic();
    if (wxTextCtrl* edit = Edit(focus)) {
        edit->SetFocus();
        edit->SelectAll();
    }
    if (outcome == CCreateRepositoryDlgLogic::eCloseOK)
        EndRepositoryWindow(this, wxID_OK);
    else if (outcome == CCreateRepositoryDlgLogic::eCloseCancelled)
        EndRepositoryWindow(this, wxID_CANCEL);
}
