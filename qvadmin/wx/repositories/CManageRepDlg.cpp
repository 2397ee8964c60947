/*
 * Runs the list of repositories in two modes, opening one or managing them all, and provides the
 * functions through which other code opens the repository windows. CManageRepDlg sends each click
 * to m_pLogic and then calls Sync, which redraws the panel and sets the buttons from the logic's
 * state. Init has to be called before the dialog is shown, since it can settle the matter without
 * showing it. The Run functions build a window on the stack, run it modally and read its result
 * before it goes away.
 */
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include "platform/devkitcx/CCXLogger.h"
#include "fileutil/wx/WxFileChooser.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/wx/base/CRepositorySlotPanel.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <filesystem>

namespace {
// The buttons of the template.
constexpr int kIdRemove = 4, kIdAdd = 5, kIdExport = 6, kIdSetDefault = 8, kIdHelpButton = 9;
// wx gives its standard buttons ids of their own; the dialog's buttons 1 and 2 map to them.
constexpr int kIdOkButton = wxID_OK, kIdCancelButton = wxID_CANCEL;

// Converts the logic's UTF-8 text for wx; bytes that are not valid UTF-8 give an empty string.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The two sets differ: open mode has no Add, Remove or Export, and manage mode has no Cancel and
// labels its OK button "Close". Code that looks up a button by id has to allow for one that is not
// there.
std::vector<CRepositorySlotPanel::SButton> ButtonsOf(bool openMode)
{
    if (openMode)
        return {{kIdOkButton, "Open"}, {kIdSetDefault, "Set As &Default"}, {kIdCancelButton, "Cancel"},
                {kIdHelpButton, "&Help"}};
    return {{kIdAdd, "&Add..."},         {kIdRemove, "&Remove"},        {kIdSetDefault, "Set As &Default"},
            {kIdExport, "E&xport Settings"}, {kIdOkButton, "Close", true}, {kIdHelpButton, "&Help"}};
}
} // namespace

// The logic must not be null, as its caption is read at once. That read comes before the move
// because a base class is initialized ahead of the members.
CManageRepDlg::CManageRepDlg(wxWindow* parent, std::unique_ptr<CManageRepDlgLogic> logic)
    : wxDialog(parent, wxID_ANY, W(logic->GetCaption()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pLogic(std::move(logic))
{
    const bool open = m_pLogic->IsOpenMode();
    m_pPanel = new CRepositorySlotPanel(
        this, *m_pLogic, open ? "Please select the repository you wish to connect to:" : "Repositories:", ButtonsOf(open));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pPanel, 1, wxEXPAND);
    SetSizerAndFit(top);
    // The fitted size becomes the smallest one; the panel takes up any extra space.
    SetMinSize(GetSize());
    // Needs no null check, since both modes include this button.
    Button(kIdOkButton)->SetDefault();
    SetEscapeId(open ? wxID_CANCEL : wxID_OK);

    // All buttons are bound in both modes; a handler whose button was not created simply gets no
    // clicks.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdOkButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kIdExport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pLogic->OnHelp(); }, kIdHelpButton);
    // Escape and the close box of the manage dialog close it without writing the default.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndRepositoryWindow(this, wxID_CANCEL); });
    // The logic learns of the new line first, because Sync sets the buttons from what it then
    // reports.
    m_pPanel->OnSelect([this](int line) {
        m_pLogic->OnSelectionChange(line);
        Sync();
    });
    m_pPanel->OnDoubleClick([this](int) { OnDoubleClick(); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Adding starts at once when the list is empty, once the dialog is on screen.
        if (event.IsShown() && m_pLogic->OnShowWindow())
            CallAfter([this] { OnAdd(); });
    });
}

// True means that the logic has finished already and the dialog need not be shown. The controls
// are brought up to date in both cases.
bool CManageRepDlg::Init()
{
    const bool done = m_pLogic->OnInitDialog();
    Sync();
    return done;
}

wxListBox* CManageRepDlg::List() const
{
    return m_pPanel->List();
}

// Null when the current mode has no such button.
wxButton* CManageRepDlg::Button(int id) const
{
    return m_pPanel->Button(id);
}

// Makes the window match the logic; every action ends with it, so the logic needs no knowledge of
// the controls. The null checks cover the buttons that only one mode has, such as Add, which is
// missing in open mode.
void CManageRepDlg::Sync()
{
    m_pPanel->Sync();
    const CManageRepDlgLogic::SButtons& b = m_pLogic->Buttons();
    if (wxButton* button = Button(kIdAdd))
        button->Enable(b.add);
    if (wxButton* button = Button(kIdRemove))
        button->Enable(b.remove);
    if (wxButton* button = Button(kIdExport))
        button->Enable(b.exportSettings);
    if (wxButton* button = Button(kIdOkButton))
        button->Enable(b.ok);
    // Only the label changes here, as the logic words it to suit its state.
    if (wxButton* button = Button(kIdSetDefault))
        button->SetLabel(W(b.setDefaultText));
}

// Reads the selection from the list again, so the logic decides on the line now marked; with none
// marked it gets wxNOT_FOUND (-1). If it refuses, the dialog stays open.
void CManageRepDlg::OnOK()
{
    m_pLogic->OnSelectionChange(List()->GetSelection());
    if (m_pLogic->OnOK())
        EndRepositoryWindow(this, wxID_OK);
    // Also runs after the dialog was ended, which is possible because ending it does not destroy
    // the window.
    Sync();
}

// Reached from the Add button and, for an empty list, from the show event, which puts the call off
// with CallAfter until its own handling is over.
void CManageRepDlg::OnAdd()
{
    m_pLogic->OnLocate();
    Sync();
}

void CManageRepDlg::OnRemove()
{
    m_pLogic->OnRemove();
    Sync();
}

void CManageRepDlg::OnSetDefault()
{
    m_pLogic->OnSetDefault();
    Sync();
}

void CManageRepDlg::OnExport()
{
    m_pLogic->OnExportSettings();
    Sync();
}

// Takes the line from the list, not from the event, and closes with OK only if the logic agrees to
// treat the double click that way.
void CManageRepDlg::OnDoubleClick()
{
    m_pLogic->OnSelectionChange(List()->GetSelection());
    if (m_pLogic->OnDoubleClick())
        EndRepositoryWindow(this, wxID_OK);
    Sync();
}

// Passes on the three results of Run(), so the caller can tell Locate from Cancel.
int CAdminRepositoryDialogPort::RunAddRepositoryDialog(QVDB::SConnect& connect, QVFC::LString& name,
                                                       QVFC::LIdent& id, bool legacy)
{
    CAddRepositoryDlg window(wxGetActiveWindow(), connect, name, id, legacy);
    return window.Run();
}

// path is written only when a file was chosen. The overwrite question is asked by the file dialog
// itself, before it returns OK.
bool CAdminRepositoryDialogPort::ChooseSaveFile(const SSaveFileRequest& request, std::string& path)
{
    CWxFileChooser dialog(wxGetActiveWindow(), request.title, request.startPath, request.filter,
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, request.defaultExtension);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.ChosenPath();
    return true;
}

void CAdminRepositoryDialogPort::ShowHelp(unsigned topic)
{
    // The program's help files are not installed with this build; the request is logged.
    CXLogPPInfoF("Help topic %u requested", topic);
}

// index receives the new repository's index from the logic, or -1 when the window ended in any way
// other than OK.
bool RunCreateRepositoryWindow(wxWindow* parent, int& index)
{
    CCreateRepositoryDlg window(parent);
    const bool created = window.ShowModal() == wxID_OK;
    index = created ? window.Logic().m_nReposIndex : -1;
    return created;
}

// Returns kIdOk or kIdCancel, not the wx codes.
int RunManageRepositoriesWindow(wxWindow* parent, CAdminDoc* document, bool openMode, int& slot)
{
    CManageRepDlg window(parent, std::make_unique<CManageRepDlgLogic>(document, openMode));
    // Stands if Init() reports that all is done: the dialog is then never shown and the result is
    // OK.
    int result = AdminIds::kIdOk;
    if (!window.Init())
        result = window.ShowModal() == wxID_OK ? AdminIds::kIdOk : AdminIds::kIdCancel;
    // Set after Cancel too, so callers should check the result before they use the slot.
    slot = window.Logic().GetSelected();
    return result;
}

// True when the dialog ended with OK, which takes the logic's consent to the name.
bool RunChangeReposNameWindow(wxWindow* parent, QVFC::LString& name)
{
    CChangeReposNameDlg window(parent, name);
    return window.ShowModal() == wxID_OK;
}
