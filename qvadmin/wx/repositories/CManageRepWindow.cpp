/*
 * Puts the manage/open repository list on screen and gives the dialog logic the add, save-file and
 * help services it asks for. The window holds no repository state of its own: a handler passes the
 * list selection or button press to the logic, then Sync copies the logic's lines, selection and
 * button states back into the controls. The port class serves the logic in the other direction,
 * opening further dialogs over the active window. The free functions at the end build a window,
 * run it modally and turn its result into the caller's values; Init has to run before the manage
 * window is shown.
 */
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include "platform/devkitcx/CCXLogger.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

namespace {
constexpr int kIdRemove = 4, kIdAdd = 5, kIdExport = 6, kIdSetDefault = 8, kIdHelpButton = 9;
// wx gives its standard buttons ids of their own; the dialog's buttons 1 and 2 map to them.
constexpr int kIdOkButton = wxID_OK, kIdCancelButton = wxID_CANCEL;

// Expects UTF-8. FromUTF8 answers an empty string for bytes that are not valid UTF-8, so text in
// another encoding would show as blank.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

// The caption is read from logic while the base class is built, which comes before m_pLogic takes
// the pointer over. The body must therefore use m_pLogic, as logic is null by then. The pointer
// given must not be null.
CManageRepWindow::CManageRepWindow(wxWindow* parent, std::unique_ptr<CManageRepDlg> logic)
    : wxDialog(parent, wxID_ANY, W(logic->GetCaption()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pLogic(std::move(logic))
{
    const bool open = m_pLogic->IsOpenMode();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, 1052,
                              open ? "Please select the repository you wish to connect to:" : "Repositories:"),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_pList = new wxListBox(this, 1045, wxDefaultPosition, wxSize(380, 220), 0, nullptr, wxLB_SINGLE);
    body->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* side = new wxBoxSizer(wxVERTICAL);
    auto add = [&](int id, const char* text) {
        auto* b = new wxButton(this, id, text);
        side->Add(b, 0, wxEXPAND | wxBOTTOM, 6);
        return b;
    };
    wxButton* ok = nullptr;
    if (open) {
        ok = add(kIdOkButton, "Open");
        add(kIdSetDefault, "Clear Default")->SetLabel("Set As &Default");
        add(kIdCancelButton, "Cancel");
        add(kIdHelpButton, "&Help");
    } else {
        add(kIdAdd, "&Add...");
        add(kIdRemove, "&Remove");
        add(kIdSetDefault, "Clear Default")->SetLabel("Set As &Default");
        add(kIdExport, "E&xport Settings");
        side->AddStretchSpacer();
        ok = add(kIdOkButton, "Close");
        add(kIdHelpButton, "&Help");
    }
    // Both branches above set ok, so it is never null here.
    ok->SetDefault();
    body->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    top->Add(body, 1, wxEXPAND);
    // The fitted size becomes the minimum, so the resizable border can enlarge the window but not
    // cut off its buttons.
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    SetEscapeId(open ? wxID_CANCEL : wxID_OK);

    // Ids whose buttons the current mode lacks are bound as well and simply get no events from a
    // button. Cancel has no handler here because wxDialog itself ends the dialog for it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdOkButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kIdExport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pLogic->OnHelp(); }, kIdHelpButton);
    // Escape and the close box of the manage dialog close it without writing the default.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndRepositoryWindow(this, wxID_CANCEL); });
    // Sync may set the selection from inside this handler: wxListBox sends no event for a
    // selection made by code, so it does not come back here.
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_pLogic->OnSelectionChange(m_pList->GetSelection());
        Sync();
    });
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnDoubleClick(); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Adding starts at once when the list is empty, once the dialog is on screen.
        if (event.IsShown() && m_pLogic->OnShowWindow())
            CallAfter([this] { OnAdd(); });
    });
}

// True means the dialog is finished already and the caller must not show it. The controls are
// filled in either case.
bool CManageRepWindow::Init()
{
    const bool done = m_pLogic->OnInitDialog();
    Sync();
    return done;
}

// Answers null when the current mode has no such button, or when the id belongs to another kind of
// control; Sync relies on that.
wxButton* CManageRepWindow::Button(int id) const
{
    return dynamic_cast<wxButton*>(FindWindow(id));
}

// Copies the logic's state to the controls, one way. Row numbers equal positions in Lines(), so a
// selected line of 2 selects the third row.
void CManageRepWindow::Sync()
{
    wxArrayString lines;
    for (const CManageRepDlg::SLine& line : m_pLogic->Lines())
        lines.Add(W(line.text));
    // Set drops the selection and redraws the list, so it runs only when the texts differ; the
    // selection is restored just below for that reason.
    if (m_pList->GetStrings() != lines)
        m_pList->Set(lines);
    const int selected = m_pLogic->GetSelectedLine();
    // A negative line means that nothing is selected.
    if (selected >= 0)
        m_pList->SetSelection(selected);
    else if (m_pList->GetSelection() != wxNOT_FOUND)
        m_pList->DeselectAll();
    const CManageRepDlg::SButtons& b = m_pLogic->Buttons();
    // Add, Remove and Export exist in manage mode only, hence the null tests.
    if (wxButton* button = Button(kIdAdd))
        button->Enable(b.add);
    if (wxButton* button = Button(kIdRemove))
        button->Enable(b.remove);
    if (wxButton* button = Button(kIdExport))
        button->Enable(b.exportSettings);
    if (wxButton* button = Button(kIdOkButton))
        button->Enable(b.ok);
    if (wxButton* button = Button(kIdSetDefault))
        button->SetLabel(W(b.setDefaultText));
}

// The list's current row goes to the logic first, so that it decides on what the user sees. When
// it answers false the window stays open, and Sync shows whatever the attempt changed.
void CManageRepWindow::OnOK()
{
    m_pLogic->OnSelectionChange(m_pList->GetSelection());
    if (m_pLogic->OnOK())
        EndRepositoryWindow(this, wxID_OK);
    Sync();
}

// Reached from the Add button and also from the show handler when the logic asks for it.
void CManageRepWindow::OnAdd()
{
    m_pLogic->OnLocate();
    Sync();
}

void CManageRepWindow::OnRemove()
{
    m_pLogic->OnRemove();
    Sync();
}

void CManageRepWindow::OnSetDefault()
{
    m_pLogic->OnSetDefault();
    Sync();
}

void CManageRepWindow::OnExport()
{
    m_pLogic->OnExportSettings();
    Sync();
}

// Works like OnOK, but the logic's own double-click rule decides whether the window ends.
void CManageRepWindow::OnDoubleClick()
{
    m_pLogic->OnSelectionChange(m_pList->GetSelection());
    if (m_pLogic->OnDoubleClick())
        EndRepositoryWindow(this, wxID_OK);
    Sync();
}

int CAdminRepositoryDialogPort::RunAddRepositoryDialog(QVDB::SConnect& connect, QVFC::LString& name,
                                                       QVFC::LIdent& id, bool legacy)
{
    CAddRepositoryWindow window(wxGetActiveWindow(), connect, name, id, legacy);
    return window.Run();
}

// Answers false on cancel and leaves path as it was.
bool CAdminRepositoryDialogPort::ChooseSaveFile(const SSaveFileRequest& request, std::string& path)
{
    // "Description (*.ext)|*.ext||": the toolkit's wildcard has no trailing bars.
    std::string wildcard = request.filter;
    // The test for empty comes first because back() on an empty string is undefined; a filter made
    // of bars alone ends up empty.
    while (!wildcard.empty() && wildcard.back() == '|')
        wildcard.pop_back();
    std::filesystem::path start(request.startPath);
    std::error_code ec;
    std::string folder, file;
    // An existing folder such as /data opens with no file name. For /data/out.txt, which is not a
    // folder, the parent /data is opened and out.txt is proposed. If neither is a folder both stay
    // empty and the toolkit picks the place. The error_code overloads keep a bad path from
    // throwing.
    if (std::filesystem::is_directory(start, ec)) {
        folder = start.string();
    } else if (std::filesystem::is_directory(start.parent_path(), ec)) {
        folder = start.parent_path().string();
        file = start.filename().string();
    }
    wxFileDialog dialog(wxGetActiveWindow(), W(request.title), W(folder), W(file), W(wildcard),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().utf8_string();
    // The default extension comes without its dot: "list" with "txt" becomes "list.txt", while
    // "list.dat" is kept.
    if (!request.defaultExtension.empty() && std::filesystem::path(path).extension().empty())
        path += "." + request.defaultExtension;
    return true;
}

void CAdminRepositoryDialogPort::ShowHelp(unsigned topic)
{
    // The program's help files are not installed with this build; the request is logged.
    CXLogPPInfoF("Help topic %u requested", topic);
}

// The index is read while the window, which owns the logic, still exists. After a cancel it is -1.
bool RunCreateRepositoryWindow(wxWindow* parent, int& index)
{
    CCreateRepositoryWindow window(parent);
    const bool created = window.ShowModal() == wxID_OK;
    index = created ? window.Logic().m_nReposIndex : -1;
    return created;
}

int RunManageRepositoriesWindow(wxWindow* parent, CAdminDoc* document, bool openMode, int& slot)
{
    CManageRepWindow window(parent, std::make_unique<CManageRepDlg>(document, openMode));
    // OK stands as the result when Init answers true, since the window is then never shown. The
    // slot is read from the logic on every path, after a cancel too, so callers should check the
    // result first.
    int result = RepositoryDialogs::kIdOk;
    if (!window.Init())
        result = window.ShowModal() == wxID_OK ? RepositoryDialogs::kIdOk : RepositoryDialogs::kIdCancel;
    slot = window.Logic().GetSelected();
    return result;
}

bool RunChangeReposNameWindow(wxWindow* parent, QVFC::LString& name)
{
    CChangeReposNameWindow window(parent, name);
    return window.ShowModal() == wxID_OK;
}
