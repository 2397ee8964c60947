/*
 * Puts the wx controls around two logic objects, one for adding a repository server and one for
 * renaming a repository. In both dialogs the texts are copied from the controls into the logic,
 * the logic decides, and the window closes only when it agrees. The add dialog also copies the
 * texts back, since the logic may have changed them, and has a third way out, Locate, next to OK
 * and Cancel. Both dialogs close through EndRepositoryWindow.
 */
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
// The controls of the template.
constexpr int kIdDatabase = 1050;
constexpr int kIdDatabaseLabel = 1164;
constexpr int kIdHost = 1049;
constexpr int kIdName = 1047;
constexpr int kIdBrowse = 1029;
// Serves both as the button's id and as the dialog's return code, so Run() can hand it on
// unchanged.
constexpr int kIdLocate = CAddRepositoryDlgLogic::kResultLocate;
constexpr int kIdHelpButton = 9;

// The logic keeps its texts in UTF-8. FromUTF8 gives an empty string when the bytes are not valid
// UTF-8.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

// EndModal may only be called while a modal loop runs. A dialog shown without one gets the same
// return code and is hidden, so the caller can read the result either way; in neither case is the
// dialog destroyed here.
void EndRepositoryWindow(wxDialog* dialog, int code)
{
    if (dialog->IsModal()) {
        dialog->EndModal(code);
    } else {
        dialog->SetReturnCode(code);
        dialog->Hide();
    }
}

// The references go straight to the logic. The edits start with the logic's texts, so m_logic has
// to be built before the controls, which the initializer list ensures.
CAddRepositoryDlg::CAddRepositoryDlg(wxWindow* parent, QVDB::SConnect& connect, QVFC::LString& name,
                                           QVFC::LIdent& id, bool legacy)
    : wxDialog(parent, wxID_ANY, "Add Repository Server"), m_logic(connect, name, id, legacy)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter a server name or IP address to locate the Repository"), 0,
             wxALL, 10);
    // Three columns: label, edit, button. Only the edit column grows with the dialog.
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Server:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pHost = new wxTextCtrl(this, kIdHost, W(m_logic.m_strHost), wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_pHost, 1, wxEXPAND);
    grid->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(36, -1)), 0);
    m_pDatabaseLabel = new wxStaticText(this, kIdDatabaseLabel, "Database Name:");
    grid->Add(m_pDatabaseLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_pDatabase = new wxTextCtrl(this, kIdDatabase, W(m_logic.m_strDatabase));
    grid->Add(m_pDatabase, 1, wxEXPAND);
    // Fills the third cell of the database row, which has no button.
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

    // Decided once, before the sizer is fitted: hidden controls take no room, so the dialog comes
    // out smaller without the database row.
    const bool shown = m_logic.IsDatabaseFieldShown();
    m_pDatabase->Show(shown);
    m_pDatabaseLabel->Show(shown);
    SetSizerAndFit(top);
    m_pHost->SetFocus();

    // Replaces wxDialog's own handling of OK, which would close the dialog without asking the
    // logic. Cancel has no handler here and keeps the default one.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLocate(); }, kIdLocate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); }, kIdHelpButton);
}

// Has to run before the logic acts on the fields, or it would work with texts from before the
// person's last edits.
void CAddRepositoryDlg::ToLogic()
{
    m_logic.m_strHost = m_pHost->GetValue().utf8_string();
    m_logic.m_strDatabase = m_pDatabase->GetValue().utf8_string();
}

// ChangeValue, unlike SetValue, sends no text event, so refreshing the edits does not look like
// typing.
void CAddRepositoryDlg::FromLogic()
{
    m_pHost->ChangeValue(W(m_logic.m_strHost));
    m_pDatabase->ChangeValue(W(m_logic.m_strDatabase));
}

// Translates the wx return code into the ids the callers expect: wxID_OK becomes kIdOk, kIdLocate
// stays as it is, and any other code, such as that of the close box, counts as kIdCancel.
int CAddRepositoryDlg::Run()
{
    const int code = ShowModal();
    return code == wxID_OK ? AdminIds::kIdOk : code == kIdLocate ? kIdLocate : AdminIds::kIdCancel;
}

// The logic tries to connect and names the field to go back to, if there is one. The texts are
// copied back whether or not it succeeded, and the dialog stays open until it does.
void CAddRepositoryDlg::OnOK()
{
    ToLogic();
    // Shows the wait cursor until the method returns.
    wxBusyCursor busy;
    CAddRepositoryDlgLogic::EField focus = CAddRepositoryDlgLogic::eNoField;
    const bool connected = m_logic.OnOK(focus);
    FromLogic();
    if (focus == CAddRepositoryDlgLogic::eHostField)
        m_pHost->SetFocus();
    else if (focus == CAddRepositoryDlgLogic::eDatabaseField)
        m_pDatabase->SetFocus();
    if (connected)
        EndRepositoryWindow(this, wxID_OK);
}

// Ends the dialog without ToLogic(), so what was typed since the last copy does not reach the
// logic.
void CAddRepositoryDlg::OnLocate()
{
    EndRepositoryWindow(this, kIdLocate);
}

void CAddRepositoryDlg::OnBrowse()
{
    ToLogic();
    // The edits are rewritten only when browsing gave a result; otherwise they keep what was
    // typed.
    if (m_logic.OnBrowse())
        FromLogic();
}

// Works on the caller's name through m_logic; the edit opens with the current name selected, so
// typing replaces it.
CChangeReposNameDlg::CChangeReposNameDlg(wxWindow* parent, QVFC::LString& name)
    : wxDialog(parent, wxID_ANY, "Change Repository Name"), m_logic(name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Repository Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pName = new wxTextCtrl(this, kIdName, W(m_logic.m_strName), wxDefaultPosition, wxSize(280, -1));
    // Limits what can be typed; a name set by the program is not cut by this.
    m_pName->SetMaxLength(CChangeReposNameDlgLogic::kMaxName);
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

// When the logic turns the name down, the dialog stays open with the typed text kept and the focus
// back in the edit.
void CChangeReposNameDlg::OnOK()
{
    m_logic.m_strName = m_pName->GetValue().utf8_string();
    if (m_logic.OnOK()) {
        EndRepositoryWindow(this, wxID_OK);
        return;
    }
    m_pName->SetFocus();
}
