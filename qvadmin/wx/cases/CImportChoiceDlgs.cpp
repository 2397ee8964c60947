/*
 * Shows the modal dialogs that ask which cases to import, where to put them and who is to own
 * their annotations. Each dialog is a thin window over a logic object: the constructor builds the
 * controls and fills them from the logic, and the OK handler stores the input there before calling
 * its OnOK. The caller reads the outcome from the logic, not from the controls. The two owner
 * dialogs share a base that makes the owner list and takes its selection; their own constructors
 * do the layout.
 */
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"

#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/wx/base/AdminImages.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kIdCaseList = 1045, kIdSelectAll = 1061, kIdDeselectAll = 1062, kIdHelp = 9;
constexpr int kIdDestCombo = 1032, kIdDestPrompt = 1093, kIdBrowse = 1029;
constexpr int kIdOwnerCombo = 1039, kIdApplyToAll = 1094;
// Pixels. The two column widths are minimums that Fill raises for longer texts; the padding is
// added to each measured text.
constexpr int kNameColumn = 150, kPathColumn = 450, kColumnPadding = 16;

wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

void ShowHelp(unsigned helpId)
{
    // Without an IAdminWindows object the Help buttons do nothing.
    if (IAdminWindows* windows = GetAdminWindows())
        windows->ShowHelpTopic(helpId);
}

// OK, Cancel (unless left out) and the other buttons given, at the foot of the dialog.
wxSizer* Buttons(wxWindow* parent, std::initializer_list<std::pair<int, const char*>> others, bool cancel = true)
{
    // Cancel needs no handler in these dialogs: wxDialog itself ends with wxID_CANCEL. OK is bound
    // by each dialog, since input has to be stored first.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : others)
        row->Add(new wxButton(parent, id, text), 0, wxRIGHT, 6);
    row->AddStretchSpacer();
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 6);
    if (cancel)
        row->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0);
    return row;
}

} // namespace

// ---- cases to import ----

CSelectCasesDlg::CSelectCasesDlg(CSelectCasesDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Cases to Import", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListView(this, kIdCaseList, wxDefaultPosition, wxSize(620, 300),
                             wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    // Must come before Fill, whose CheckItem calls need the check boxes switched on.
    m_pList->EnableCheckBoxes(true);
    m_pList->AppendColumn("Case Name", wxLIST_FORMAT_LEFT, kNameColumn);
    m_pList->AppendColumn("Case Path", wxLIST_FORMAT_LEFT, kPathColumn);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    top->Add(Buttons(this, {{kIdSelectAll, "&Select All"}, {kIdDeselectAll, "&Deselect All"}, {kIdHelp, "&Help"}}), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Fill rebuilds every row from the logic, so the marks set by hand are stored first;
        // whatever the operation leaves alone then survives the refill.
        ToLogic();
        m_logic.SelectAll();
        Fill();
    }, kIdSelectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ToLogic();
        m_logic.DeselectAll();
        Fill();
    }, kIdDeselectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(m_logic.HelpId()); }, kIdHelp);
    // This takes the place of wxDialog's own OK handling, so it has to end the dialog itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ToLogic();
        m_logic.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);
    // The logic builds its rows first; the dialog's Fill only copies them into the list.
    m_logic.Fill();
    Fill();
}

void CSelectCasesDlg::Fill()
{
    m_pList->DeleteAllItems();
    const auto& rows = m_logic.Rows();
    // Rows go in by index and the list does not sort, so list row i stays logic row i. ToLogic
    // relies on this when it writes the check marks back.
    for (size_t i = 0; i < rows.size(); ++i) {
        const long item = m_pList->InsertItem(static_cast<long>(i), W(rows[i].name));
        m_pList->SetItem(item, 1, W(rows[i].path));
        m_pList->CheckItem(item, rows[i].checked);
    }
    // Names and paths are shown whole: each column takes its widest text (and the name's check
    // box), never less than it starts with; the list scrolls sideways past its width.
    const int box = wxRendererNative::Get().GetCheckBoxSize(m_pList).x;
    // With a check box of 16, a name of 200 needs 200 + 16 + 16 = 232 and widens the column; one
    // of 60 needs 92, and the column stays at 150.
    int nameWidth = kNameColumn, pathWidth = kPathColumn;
    for (const auto& row : rows) {
        nameWidth = std::max(nameWidth, m_pList->GetTextExtent(W(row.name)).x + box + kColumnPadding);
        pathWidth = std::max(pathWidth, m_pList->GetTextExtent(W(row.path)).x + kColumnPadding);
    }
    // The list's own measure counts the margins it draws around a checked item's text.
    for (int column : {0, 1}) {
        // Autosizing is used as a measurement: the width is read back and the larger of the two
        // values set. If the list measures 240 against the 232 computed, 240 stands; if it
        // measures 90 against 150, the minimum stands.
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE);
        const int measured = m_pList->GetColumnWidth(column);
        m_pList->SetColumnWidth(column, std::max(measured, column == 0 ? nameWidth : pathWidth));
    }
}

void CSelectCasesDlg::ToLogic()
{
    for (long i = 0; i < m_pList->GetItemCount(); ++i)
        m_logic.SetChecked(static_cast<size_t>(i), m_pList->IsItemChecked(i));
}

// ---- destination ----

CSelectCaseDestDlg::CSelectCaseDestDlg(CSelectCaseDestDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Case Import Destination"), m_logic(logic)
{
    SetIcon(AdminImages::ProgramIcon());
    // Init comes before anything is read from the logic: the prompt just below and the entries in
    // FromLogic.
    m_logic.Init();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, kIdDestPrompt, W(m_logic.Prompt())), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Without wxCB_READONLY the combo box accepts typed folders as well as those in its list.
    m_pCombo = new wxComboBox(this, kIdDestCombo, wxEmptyString, wxDefaultPosition, wxSize(360, -1), 0, nullptr,
                              wxCB_DROPDOWN);
    row->Add(m_pCombo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxButton(this, kIdBrowse, "&Browse"), 0);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "The folder must be a network shared folder that is available to all users "
                                  "allocated to the case.");
    note->Wrap(420);
    top->Add(note, 0, wxLEFT | wxRIGHT, 10);
    top->Add(Buttons(this, {{kIdHelp, "&Help"}}), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The typed text goes to the logic first, because FromLogic replaces it with the logic's
        // destination after browsing.
        m_logic.SetDestination(m_pCombo->GetValue().utf8_string());
        m_logic.Browse();
        FromLogic();
    }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(m_logic.HelpId()); }, kIdHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FromLogic();
}

void CSelectCaseDestDlg::FromLogic()
{
    // Clear also empties the edit field, so the destination is written last. It need not be one of
    // the entries.
    m_pCombo->Clear();
    for (const std::string& entry : m_logic.Entries())
        m_pCombo->Append(W(entry));
    m_pCombo->ChangeValue(W(m_logic.GetDestination()));
}

void CSelectCaseDestDlg::OnOK()
{
    m_logic.SetDestination(m_pCombo->GetValue().utf8_string());
    // Only eEnd closes the dialog. With any other answer it stays open with the text as entered,
    // and the focus moves to the combo box if the logic asks for that.
    switch (m_logic.OnOK()) {
    case CSelectCaseDestDlgLogic::eEnd: EndModal(wxID_OK); return;
    case CSelectCaseDestDlgLogic::eStayFocusCombo: m_pCombo->SetFocus(); break;
    default: break;
    }
}

// ---- owners ----

COwnerChoiceDlg::COwnerChoiceDlg(COwnerChoiceLogic& logic, wxWindow* parent, const std::string& caption)
    : wxDialog(parent, wxID_ANY, W(caption)), m_owners(logic)
{
    SetIcon(AdminImages::ProgramIcon());
}

// Makes m_pChoice, which is null until then, so a derived constructor must call this before its OK
// handler can reach TakeSelection. The row takes the dialog's spare height.
void COwnerChoiceDlg::AddOwnerRow(wxSizer* top, const char* label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_TOP | wxTOP | wxRIGHT, 6);
    m_pChoice = new CFindList(this, kIdOwnerCombo);
    m_pChoice->SetMinSize(FromDIP(wxSize(300, -1)));
    m_pChoice->SetFrom(m_owners.Entries(), [](const ImportChoice::SOwnerChoice& user) { return user.name; });
    // A negative selection means that no owner is preset, and the list is left as SetFrom made it.
    if (m_owners.GetSelection() >= 0)
        m_pChoice->SetSelection(m_owners.GetSelection());
    row->Add(m_pChoice, 1, wxEXPAND);
    top->Add(row, 1, wxEXPAND | wxALL, 10);
}

void COwnerChoiceDlg::TakeSelection()
{
    // Passed on as the list answers it, with no check here that an owner is chosen.
    m_owners.Select(m_pChoice->GetSelection());
}

CSelectAnnoOwnerDlg::CSelectAnnoOwnerDlg(CSelectAnnoOwnerDlgLogic& logic, wxWindow* parent)
    : COwnerChoiceDlg(logic, parent, "Select an owner for the annotations"), m_logic(logic)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "The cases you selected may contain annotations with unknown owners.\n\nPlease select a "
                              "new owner for these annotations:"),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
    AddOwnerRow(top, "Annotation &Owner:");
    top->Add(Buttons(this, {{kIdHelp, "&Help"}}), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(m_logic.HelpId()); }, kIdHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The owner must be in the logic before OnOK runs, as OnOK is given no arguments.
        TakeSelection();
        m_logic.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);
}

CBatchImport1A::CBatchImport1A(const CBatchImport1ALogic::UserMap& users, const std::string& caseName,
                               wxWindow* parent)
    : COwnerChoiceDlg(m_logic, parent, std::string()), m_logic(users, caseName)
{
    // The title is set here and not through the base, because m_logic is a member and is
    // constructed only after the base class.
    SetTitle(W(m_logic.Caption()));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "Please select an owner for any annotations, key facts, or auto tags which are "
                                  "contained in the case:");
    text->Wrap(420);
    top->Add(text, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    AddOwnerRow(top, "&Owner:");
    m_pApplyToAll = new wxCheckBox(this, kIdApplyToAll, "Apply the same owner to all remaining cases");
    top->Add(m_pApplyToAll, 0, wxLEFT | wxRIGHT, 10);
    // No Cancel is offered. By the toolkit's default, Escape and the close box then act as the OK
    // button, so these ways out also run the handler below and store an owner choice.
    top->Add(Buttons(this, {}, false), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeSelection();
        // The tick is stored together with the owner, before OnOK, so that the caller can find
        // both in the logic once the dialog has closed.
        m_logic.SetApplyToAll(m_pApplyToAll->GetValue());
        m_logic.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);
}
