/*
 * Puts four dialogs of the repository upgrade over their logic objects: the options, the question
 * about a single case, the results and the list of repositories. The options dialog copies values
 * both ways, with ToLogic before each logic call and FromLogic after it unless the dialog closes.
 * The question and the results read their logic while being built and do not follow later changes.
 * The repository dialog lets its slot panel show the logic and calls Sync after a change. Where a
 * dialog keeps its logic, it holds a reference, so the logic must outlive the window.
 */
#include "qvadmin/wx/repoimport/CUpgradeWindows.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/CRepositorySlotPanel.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The controls of the template.
constexpr int kIdCredentialsBox = 1140;
constexpr int kIdFolder = 1130;
// The options dialog also gives 1104 to a radio button. The two controls live in different
// dialogs, so the ids do not collide.
constexpr int kIdMessage = 1104;
constexpr int kIdOpenCasesBox = 1132;
constexpr int kIdResults = 1129;

constexpr int kIdUpgrade = 1128, kIdAdd = 5, kIdRemove = 4, kIdHelp = 9, kIdBrowse = 1131, kIdCopy = 1145;
constexpr int kIdPromptUpgrade = 1133;
constexpr int kNoteWidth = 420;

wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

wxStaticText* Note(wxWindow* parent, const char* text, int width = kNoteWidth)
{
    auto* note = new wxStaticText(parent, wxID_ANY, text);
    // Wrap breaks the text into lines before the sizer measures it; unwrapped, one long sentence
    // would set the width of the whole dialog.
    note->Wrap(width);
    return note;
}

} // namespace

// ---- options ----

CRepositoryUpgradeOptsDlg::CRepositoryUpgradeOptsDlg(CRepositoryUpgradeOptsDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CRepositoryUpgradeOptsDlgLogic::kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* credentials = new wxStaticBoxSizer(new wxStaticBox(this, kIdCredentialsBox, "Admin Credentials"), wxVERTICAL);
    // Controls within the frame are children of the static box, not of the dialog. Their command
    // events still travel up to the dialog.
    wxWindow* box = credentials->GetStaticBox();
    credentials->Add(Note(box, "* Before upgrading data, you must provide an administrative user name and password "
                               "for the old repository."),
                     0, wxALL, 6);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(box, wxID_ANY, "&Username:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pUser = new wxTextCtrl(box, AdminIds::kIdcUserName);
    grid->Add(m_pUser, 1, wxEXPAND);
    grid->Add(new wxStaticText(box, wxID_ANY, "&Password:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPassword = new wxTextCtrl(box, AdminIds::kIdcPassword, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(m_pPassword, 1, wxEXPAND);
    credentials->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    top->Add(credentials, 0, wxEXPAND | wxALL, 10);

    auto* modes = new wxStaticBoxSizer(new wxStaticBox(this, kIdOpenCasesBox, "Open and Offline Cases"), wxVERTICAL);
    wxWindow* modeBox = modes->GetStaticBox();
    // The array position is the value of m_nOpenCaseMode and the index into kModeTexts; the ids
    // are not in ascending order and play no part in it.
    const int ids[3] = {1105, 1104, 1106};
    for (int i = 0; i < 3; ++i) {
        m_pModes[i] = new wxRadioButton(modeBox, ids[i], CRepositoryUpgradeOptsDlgLogic::kModeTexts[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        modes->Add(m_pModes[i], 0, wxALL, 4);
    }
    modes->Add(Note(modeBox, "* Open and offline cases should generally be skipped during the upgrade process. After a "
                             "case has been upgraded, it may not be upgraded again as part of a repository upgrade."),
               0, wxALL, 6);
    top->Add(modes, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    top->Add(new wxStaticText(this, wxID_ANY, "Upgraded Case Directory:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* folder = new wxBoxSizer(wxHORIZONTAL);
    m_pFolder = new wxTextCtrl(this, kIdFolder);
    folder->Add(m_pFolder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    folder->Add(new wxButton(this, kIdBrowse, "Browse..."), 0);
    top->Add(folder, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    top->Add(Note(this, "A repository may be upgraded multiple times to account for any new or skipped data; however, "
                        "only new or skipped data will be processed."),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(Note(this, "For example, a new user will be added in a subsequent upgrade, but the user will not be "
                        "incorporated into a group that has already been upgraded."),
             0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    // The fitted size becomes the lower limit, so resizing cannot cut off controls.
    SetMinSize(GetSize());

    // This handler takes the place of wxDialog's own OK handling, which would close the dialog at
    // once; here the logic decides. Cancel keeps the standard handling and skips ToLogic, though
    // an earlier Browse or refused OK has already stored the fields in the logic.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    FromLogic();
}

void CRepositoryUpgradeOptsDlg::ToLogic()
{
    m_logic.m_strUserName = m_pUser->GetValue().utf8_string();
    m_logic.m_strPassword = m_pPassword->GetValue().utf8_string();
    m_logic.m_strUpgradeDir = m_pFolder->GetValue().utf8_string();
    // With no button set, the logic keeps the mode it had.
    for (int i = 0; i < 3; ++i)
        if (m_pModes[i]->GetValue())
            m_logic.m_nOpenCaseMode = i;
}

void CRepositoryUpgradeOptsDlg::FromLogic()
{
    m_pUser->ChangeValue(W(m_logic.m_strUserName));
    m_pPassword->ChangeValue(W(m_logic.m_strPassword));
    m_pFolder->ChangeValue(W(m_logic.m_strUpgradeDir));
    // Guards the array index below: a stored mode of 3 or -1 selects button 0, while 2 selects the
    // third button.
    const int mode = m_logic.m_nOpenCaseMode >= 0 && m_logic.m_nOpenCaseMode < 3 ? m_logic.m_nOpenCaseMode : 0;
    m_pModes[mode]->SetValue(true);
}

void CRepositoryUpgradeOptsDlg::OnBrowse()
{
    // Saves what has been typed so far, because FromLogic refills every field, not just the
    // folder.
    ToLogic();
    m_logic.OnBrowse();
    FromLogic();
}

void CRepositoryUpgradeOptsDlg::OnOK()
{
    ToLogic();
    // Only CloseOk ends the dialog, and it returns before FromLogic. FocusFolder and any other
    // outcome keep it open, and the fields are then reloaded in case the logic has changed its
    // values. For a refused folder, the cursor is thus in the folder edit and the other entries
    // remain as the logic holds them.
    switch (m_logic.OnOK()) {
    case CRepositoryUpgradeOptsDlgLogic::Outcome::CloseOk: EndModal(wxID_OK); return;
    case CRepositoryUpgradeOptsDlgLogic::Outcome::FocusFolder: m_pFolder->SetFocus(); break;
    default: break;
    }
    FromLogic();
}

// ---- the case question ----

CUpgradePromptDlg::CUpgradePromptDlg(CUpgradePromptDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W(logic.GetTitle()))
{
    SetIcon(AdminImages::ProgramIcon());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* message = new wxStaticText(this, kIdMessage, W(logic.GetMessage()));
    message->Wrap(360);
    top->Add(message, 1, wxEXPAND | wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Skip carries wxID_OK and is the default, so Enter skips the case. Callers must read the
    // modal result accordingly: wxID_OK means skip, kIdPromptUpgrade means upgrade and wxID_CANCEL
    // means stop.
    auto* skip = new wxButton(this, wxID_OK, "Skip");
    skip->SetDefault();
    buttons->Add(skip, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdPromptUpgrade, "Upgrade"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Stop"), 0);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    // Widens a small dialog to 400 and leaves a larger one alone: a fitted size of 310 by 140
    // becomes 400 by 140, while 450 by 140 stays. SetSize is needed as well, to bring the window
    // itself to that size.
    SetMinSize(wxSize(std::max(GetSize().x, 400), GetSize().y));
    SetSize(GetMinSize());
    // wxDialog ends itself for the OK and Cancel ids but not for this one, so the button needs its
    // own handler.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdPromptUpgrade); }, kIdPromptUpgrade);
    // The close box stops, as the Stop button does.
    SetEscapeId(wxID_CANCEL);
}

// ---- results ----

CUpgradeResultsDlg::CUpgradeResultsDlg(CUpgradeResultsDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CUpgradeResultsDlgLogic::kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListView(this, kIdResults, wxDefaultPosition, wxSize(520, 260),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    m_pList->AppendColumn("Case", wxLIST_FORMAT_LEFT, 200);
    m_pList->AppendColumn("Message", wxLIST_FORMAT_LEFT, 200);
    long row = 0;
    // Rows are inserted in the order of the logic's results, with row as both the insert position
    // and the target of the message text.
    for (const auto& result : m_logic.Rows()) {
        m_pList->InsertItem(row, W(result.caseName));
        m_pList->SetItem(row, 1, W(result.message));
        ++row;
    }
    top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdCopy, "Copy to Clipboard"), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnCopyToClipboard(); }, kIdCopy);
    m_pList->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the list lay itself out first; the message column is fitted afterwards, when the
        // client width is up to date.
        event.Skip();
        CallAfter([this] { FitMessageColumn(); });
    });
    FitMessageColumn();
}

void CUpgradeResultsDlg::FitMessageColumn()
{
    // The message column takes what the case column leaves: 500 minus 200 gives 300. If the user
    // has widened the case column so far that 40 or less remains, the message column keeps its
    // width.
    const int width = m_pList->GetClientSize().x - m_pList->GetColumnWidth(0);
    if (width > 40)
        m_pList->SetColumnWidth(1, width);
}

// ---- upgrade repositories ----

CUpgradeRepositoryDlg::CUpgradeRepositoryDlg(CUpgradeRepositoryDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CUpgradeRepositoryDlgLogic::kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    // "Upgrade..." has no handler, as it never had one.
    m_pPanel = new CRepositorySlotPanel(this, m_logic, "Repositories:",
                                        {{kIdUpgrade, "&Upgrade..."},
                                         {kIdAdd, "&Add..."},
                                         {kIdRemove, "&Remove"},
                                         {wxID_OK, "Close", true},
                                         {kIdHelp, "&Help"}});
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pPanel, 1, wxEXPAND);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    // Close carries wxID_OK and is both the default and the escape button, so Enter, Esc and the
    // close box all end the dialog with wxID_OK.
    Button(wxID_OK)->SetDefault();
    SetEscapeId(wxID_OK);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); }, kIdHelp);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, kIdUpgrade);
    m_pPanel->OnSelect([this](int line) { m_logic.OnSelectionChange(line); });
    // The selection callback is in place before the logic initialises, and Sync comes last so that
    // the panel shows the state OnInitDialog leaves behind.
    m_logic.OnInitDialog();
    Sync();
}

wxListBox* CUpgradeRepositoryDlg::List() const
{
    return m_pPanel->List();
}

wxButton* CUpgradeRepositoryDlg::Button(int id) const
{
    // Looks the button up in the panel, so it works only once m_pPanel has been created.
    return m_pPanel->Button(id);
}

void CUpgradeRepositoryDlg::Sync()
{
    // The panel is brought up to date here after the initial load and after each Add or Remove; a
    // new handler that changes the repositories must call this too.
    m_pPanel->Sync();
}

void CUpgradeRepositoryDlg::OnAdd()
{
    m_logic.OnAdd();
    Sync();
}

void CUpgradeRepositoryDlg::OnRemove()
{
    m_logic.OnRemove();
    Sync();
}
