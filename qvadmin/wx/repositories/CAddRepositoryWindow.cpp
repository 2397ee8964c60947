/*
 * Runs the windows for adding a repository server and for changing a repository's name, leaving
 * each decision to an m_logic member. An action first copies the edits into the logic and then
 * calls it; in the add window the logic's texts are copied back afterwards. A window ends with OK
 * only when its logic reports success, while Locate ends the add window at once with a code of its
 * own. EndRepositoryWindow does the closing for both.
 */
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
constexpr int kIdBrowse = 1029;
// One value for the button and for the return code, which lets Run() pass it to the caller as it
// is.
constexpr int kIdLocate = CAddRepositoryDlg::kResultLocate;
constexpr int kIdHelpButton = 9;

// Turns the logic's UTF-8 text into a wx string; invalid UTF-8 comes out empty.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

// Closes a dialog whether it was opened with ShowModal or with Show. EndModal is only valid in the
// first case; in the second the return code is set by hand and the window is hidden. The object
// itself stays alive, so callers can go on using it.
void EndRepositoryWindow(wxDialog* dialog, int code)
{
    if (dialog->IsModal()) {
        dialog->EndModal(code);
    } else {
        dialog->SetReturnCode(code);
        dialog->Hide();
    }
}

// Hands the caller's references to the logic first, because the edits below are filled from its
// members.
CAddRepositoryWindow::CAddRepositoryWindow(wxWindow* parent, QVDB::SConnect& connect, QVFC::LString& name,
                                           QVFC::LIdent& id, bool legacy)
    : wxDialog(parent, wxID_ANY, "Add Repository Server"), m_logic(connect, name, id, legacy)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter a server name or IP address to locate the Repository"), 0,
             wxALL, 10);
    // Label, edit and button form the three columns; the second one takes the extra width.
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Server:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pHost = new wxTextCtrl(this, 1049, W(m_logic.m_strHost), wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_pHost, 1, wxEXPAND);
    grid->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(36, -1)), 0);
    m_pDatabaseLabel = new wxStaticText(this, 1164, "Database Name:");
    grid->Add(m_pDatabaseLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_pDatabase = new wxTextCtrl(this, 1050, W(m_logic.m_strDatabase));
    grid->Add(m_pDatabase, 1, wxEXPAND);
    // An empty cell in place of the button that the server row has.
    grid->AddSpacer(0);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdLocate, "&Locate"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelpButton, "&Help"), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);

    // Must come before SetSizerAndFit, which leaves out hidden controls; this way no gap remains
    // where the database row would be.
    const bool shown = m_logic.IsDatabaseFieldShown();
    m_pDatabase->Show(shown);
    m_pDatabaseLabel->Show(shown);
    SetSizerAndFit(top);
    m_pHost->SetFocus();

    // A bound handler that does not skip the event keeps wxDialog from closing on OK by itself.
    // The Cancel button is left to wxDialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLocate(); }, kIdLocate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); }, kIdHelpButton);
}

// Brings the logic up to date with the edits; OnOK and OnBrowse call it before anything else.
void CAddRepositoryWindow::ToLogic()
{
    m_logic.m_strHost = m_pHost->GetValue().utf8_string();
    m_logic.m_strDatabase = m_pDatabase->GetValue().utf8_string();
}

// The counterpart of ToLogic(). ChangeValue sets the text without sending a text event.
void CAddRepositoryWindow::FromLogic()
{
    m_pHost->ChangeValue(W(m_logic.m_strHost));
    m_pDatabase->ChangeValue(W(m_logic.m_strDatabase));
}

// Runs the window modally and maps its end to three results: OK, Locate, or Cancel for every other
// code. A window closed by its close box is therefore reported as kIdCancel.
int CAddRepositoryWindow::Run()
{
    const int code = ShowModal();
    return code == wxID_OK ? RepositoryDialogs::kIdOk : code == kIdLocate ? kIdLocate : RepositoryDialogs::kIdCancel;
}

// One attempt to connect with the typed values. If it fails, the window stays open and the focus
// moves to the field the logic named; with eNoField the focus is left alone.
void CAddRepositoryWindow::OnOK()
{
    ToLogic();
    // Lasts to the end of the method and so covers the whole attempt.
    wxBusyCursor busy;
    CAddRepositoryDlg::EField focus = CAddRepositoryDlg::eNoField;
    const bool connected = m_logic.OnOK(focus);
    // Done before the focus is set and also after a failure, so the person sees the texts as the
    // logic left them.
    FromLogic();
    if (focus == CAddRepositoryDlg::eHostField)
        m_pHost->SetFocus();
    else if (focus == CAddRepositoryDlg::eDatabaseField)
        m_pDatabase->SetFocus();
    if (connected)
        EndRepositoryWindow(this, wxID_OK);
}

// Needs no valid input: neither the edits nor the logic are consulted before the window closes.
void CAddRepositoryWindow::OnLocate()
{
    EndRepositoryWindow(this, kIdLocate);
}

// Copies first, so that the logic starts from what is typed now; the edits change only if it
// returns true.
void CAddRepositoryWindow::OnBrowse()
{
    ToLogic();
    if (m_logic.OnBrowse())
        FromLogic();
}

// The logic is built from the caller's name and supplies the starting text, which is selected so
// that typing replaces it.
CChangeReposNameWindow::CChangeReposNameWindow(wxWindow* parent, QVFC::LString& name)
    : wxDialog(parent, wxID_ANY, "Change Repository Name"), m_logic(name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Repository Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pName = new wxTextCtrl(this, 1047, W(m_logic.m_strName), wxDefaultPosition, wxSize(280, -1));
    // Applies to typing only; text put in by the program is not shortened.
    m_pName->SetMaxLength(CChangeReposNameDlg::kMaxName);
    row->Add(m_pName, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    m_pName->SetFocus();
    m_pName->SelectAll();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// Ends with OK only if the logic accepts the name. Otherwise the window stays open and the person
// can correct the text.
void CChangeReposNameWindow::OnOK()
{
    m_logic.m_strName = m_pName->GetValue().utf8_string();
    if (m_logic.OnOK()) {
        EndRepositoryWindow(this, wxID_OK);
        return;
    }
    m_pName->SetFocus();
}
