/*
 * Asks where and with which sign-in a SQL Server repository is to be installed and leaves the work
 * to m_pLogic. ToLogic and FromLogic carry the fields across, and a handler that needs them copies
 * them in before it calls the logic. Which edits are enabled or shown comes from the logic's
 * UpdateControls, asked again after a radio button or a browse. Create closes the window only if
 * the logic's outcome says so.
 */
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
constexpr int kIdBrowse = 1138;
constexpr int kIdHelpButton = 1135;

// Expects UTF-8, as the logic stores it; malformed text gives an empty string.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

// Takes over the logic it is given, or makes one of its own when that is null; the methods below
// rely on m_pLogic being set.
CCreateRepositoryWindow::CCreateRepositoryWindow(wxWindow* parent, std::unique_ptr<CCreateRepositoryDlg> logic)
    : wxDialog(parent, wxID_ANY, "Install SQL Server Repository", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pLogic(logic ? std::move(logic) : std::make_unique<CCreateRepositoryDlg>())
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Please select an existing SQL Server for Repository installation"), 0,
             wxALL, 10);
    // One grid, so that every edit starts at the same place; the credentials sit under their
    // radio button.
    auto* grid = new wxGridBagSizer(6, 6);
    // Both lambdas use this row by reference: label() leaves it alone and edit() raises it after
    // placing the edit. The host label and its edit thus share row 0, and the instance label lands
    // in row 1.
    int row = 0;
    auto label = [&](const char* text, int id = wxID_ANY, int indent = 0) {
        auto* l = new wxStaticText(this, id, text);
        grid->Add(l, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxLEFT, indent);
        return l;
    };
    auto edit = [&](wxTextCtrl* e) {
        grid->Add(e, wxGBPosition(row++, 1), wxDefaultSpan, wxEXPAND);
        return e;
    };
    label("SQL Server Host:");
    m_pServer = new wxTextCtrl(this, 1137, "", wxDefaultPosition, wxSize(260, -1));
    // Placed while row is still 0; after edit(m_pServer) it would land beside the instance. The
    // edit already exists at this point, which puts it before the button in the tab order.
    grid->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(36, -1)), wxGBPosition(row, 2));
    edit(m_pServer);
    label("SQL Server Instance:");
    m_pInstance = edit(new wxTextCtrl(this, 1136, ""));
    m_pDatabaseLabel = label("Database Name:", 1165);
    m_pDatabase = edit(new wxTextCtrl(this, 1166, ""));
    // The group begins here and takes in the radio button created next; exactly one of the two is
    // to be on.
    m_pWindowsAuth = new wxRadioButton(this, 1104, "Use Windows Authentication", wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    grid->Add(m_pWindowsAuth, wxGBPosition(row++, 0), wxGBSpan(1, 3), wxTOP, 6);
    m_pUserAuth = new wxRadioButton(this, 1105, "Use this User");
    grid->Add(m_pUserAuth, wxGBPosition(row++, 0), wxGBSpan(1, 3));
    label("&Username:", wxID_ANY, 24);
    m_pUser = edit(new wxTextCtrl(this, 7094, ""));
    label("&Password:", wxID_ANY, 24);
    m_pPassword = edit(new wxTextCtrl(this, 7093, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD));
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
    // Fixes the height and leaves the width free (-1). UpdateControls has not hidden anything yet,
    // so the fixed height includes the database row.
    SetMaxSize(wxSize(-1, GetSize().GetHeight()));

    // Fills the controls from the logic before UpdateControls copies them back into it. In the
    // opposite order the logic's starting values would be lost to empty edits.
    FromLogic();
    UpdateControls();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pLogic->OnHelp(); }, kIdHelpButton);
    // Radio button events travel up to the window, so one binding without an id serves both
    // buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
}

// Takes all fields as they stand, even disabled or hidden ones, so it is up to the logic to pick
// those that count. m_nAuthMode is 1 when the named user is chosen and 0 otherwise.
void CCreateRepositoryWindow::ToLogic()
{
    CCreateRepositoryDlg& l = *m_pLogic;
    l.m_strServer = m_pServer->GetValue().utf8_string();
    l.m_strInstance = m_pInstance->GetValue().utf8_string();
    l.m_strDatabase = m_pDatabase->GetValue().utf8_string();
    l.m_nAuthMode = m_pUserAuth->GetValue() ? 1 : 0;
    l.m_strUser = m_pUser->GetValue().utf8_string();
    l.m_strPassword = m_pPassword->GetValue().utf8_string();
}

// Writes the logic's values without triggering text or radio button events, so the enabled state
// does not follow by itself.
void CCreateRepositoryWindow::FromLogic()
{
    const CCreateRepositoryDlg& l = *m_pLogic;
    m_pServer->ChangeValue(W(l.m_strServer));
    m_pInstance->ChangeValue(W(l.m_strInstance));
    m_pDatabase->ChangeValue(W(l.m_strDatabase));
    (l.m_nAuthMode == 1 ? m_pUserAuth : m_pWindowsAuth)->SetValue(true);
    // By now the radio button is set: only mode 1 picks the named user, and any other number picks
    // Windows authentication.
    m_pUser->ChangeValue(W(l.m_strUser));
    m_pPassword->ChangeValue(W(l.m_strPassword));
}

// Serves the first display, a change of radio button and the end of a browse. The copy at the
// start gives the logic the choice now on screen.
void CCreateRepositoryWindow::UpdateControls()
{
    ToLogic();
    const CCreateRepositoryDlg::SControls controls = m_pLogic->UpdateControls();
    // The edits are only disabled, not emptied, so their texts survive a change of sign-in.
    m_pUser->Enable(controls.credentialsEnabled);
    m_pPassword->Enable(controls.credentialsEnabled);
    m_pDatabase->Show(controls.databaseShown);
    m_pDatabaseLabel->Show(controls.databaseShown);
    // Lets the sizer place the controls again after the database row has come or gone.
    Layout();
}

// Turns the field named by the logic into its edit, or null for eNoField. Without a default label,
// compilers that check switches can report a missing case.
wxTextCtrl* CCreateRepositoryWindow::Edit(CCreateRepositoryDlg::EField field) const
{
    switch (field) {
    case CCreateRepositoryDlg::eServerField: return m_pServer;
    case CCreateRepositoryDlg::eInstanceField: return m_pInstance;
    case CCreateRepositoryDlg::eDatabaseField: return m_pDatabase;
    case CCreateRepositoryDlg::eUserField: return m_pUser;
    case CCreateRepositoryDlg::ePasswordField: return m_pPassword;
    case CCreateRepositoryDlg::eNoField: break;
    }
    return nullptr;
}

// The edits are rewritten only when the logic reports a chosen server, but the control states are
// refreshed in both cases.
void CCreateRepositoryWindow::OnBrowse()
{
    ToLogic();
    if (m_pLogic->OnBrowseServer())
        FromLogic();
    UpdateControls();
}

// The logic sets both the outcome and the field to correct. An outcome other than the two closing
// ones leaves the window open, with the named edit focused and its text selected.
void CCreateRepositoryWindow::OnOK()
{
    ToLogic();
    CCreateRepositoryDlg::EField focus = CCreateRepositoryDlg::eNoField;
    const CCreateRepositoryDlg::EOutcome outcome = m_pLogic->OnOK(focus);
    // Must precede SelectAll, because replacing the text would drop the selection.
    FromLogic();
    if (wxTextCtrl* edit = Edit(focus)) {
        edit->SetFocus();
        edit->SelectAll();
    }
    if (outcome == CCreateRepositoryDlg::eCloseOK)
        EndRepositoryWindow(this, wxID_OK);
    else if (outcome == CCreateRepositoryDlg::eCloseCancelled)
        EndRepositoryWindow(this, wxID_CANCEL);
}
