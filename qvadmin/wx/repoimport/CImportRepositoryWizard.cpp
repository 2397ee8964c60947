/*
 * Builds the import wizard's window and carries values between its controls and the page logic of
 * the sheet. Each panel's ShowLogic fills the controls from its page, and TakeControls, where a
 * panel has it, writes them back. The repository panel has none, because its list events report
 * the selection at once. Handlers that run page logic call ShowLogic or redraw the list
 * afterwards, so the page stays the one source of truth. The sheet is borrowed by reference and
 * must outlive the window, which lends it the frame's navigation model until the destructor runs.
 */
#include "qvadmin/wx/repoimport/CImportRepositoryWizard.h"

#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"
#include "qvadmin/wx/document/QVListView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The controls of the template.
constexpr int kIdBrowse = 1131;
constexpr int kIdFolder = 1130;
constexpr int kIdOpenCasesBox = 1132;

wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The first column takes what the others leave of the list's width.
void FitFirstColumn(QVListView* list)
{
    int others = 0;
    for (int i = 1; i < list->GetColumnCount(); ++i)
        others += list->GetColumnWidth(i);
    // With a client width of 400 and other columns of 250 in total, the first column gets 150. At
    // 60 or less it keeps its present width, so a narrow window cannot squeeze it away.
    const int width = list->GetClientSize().x - others;
    if (width > 60)
        list->SetColumnWidth(0, width);
}

void KeepFirstColumnFitted(QVListView* list)
{
    // The fitting waits until the list has handled the size event itself, which Skip allows; only
    // then is the client width final. The call is queued on the list, so it is dropped if the list
    // is destroyed first.
    list->Bind(wxEVT_SIZE, [list](wxSizeEvent& event) {
        event.Skip();
        list->CallAfter([list] { FitFirstColumn(list); });
    });
}

} // namespace

// ---- the wizard ----

CImportRepositoryWizard::CImportRepositoryWizard(wxWindow* parent, CImportRepositoryPropertySheet& sheet)
    : CWizardFrame(parent, W(sheet.GetCaption()), CImportRepositoryPropertySheet::kPlacementName, wxSize(640, 320)),
      m_sheet(sheet)
{
    wxBitmap header;
    header.CopyFromIcon(AdminImages::ProgramIcon());
    ShowHeader(header);
    wxWindow* book = Book();
    // The order must match the sheet's page indexes: the loop below pairs panels[i] with
    // PageLogic(i) and kPages[i], and eOptionsPage is later used to find the options panel.
    CWizardPanel* panels[CImportRepositoryPropertySheet::ePageCount] = {
        new CRepositorySelectionPanel(book, sheet), new CCaseSelectionPanel(book, sheet),
        new CWiCaseSelectionPanel(book, sheet), new CRepositoryImportOptionsPanel(book, sheet)};
    for (int i = 0; i < CImportRepositoryPropertySheet::ePageCount; ++i) {
        const auto& info = CImportRepositoryPropertySheet::kPages[i];
        const size_t index = AddPage(panels[i], sheet.PageLogic(i), sheet.GetCaption(), info.helpTopic,
                                     static_cast<int>(info.dialog));
        Model().SetHeader(index, info.title, info.subtitle);
    }
    // Switched over once all pages and headers are in the frame's model, so the sheet never
    // navigates a half-filled one.
    sheet.UseModel(Model());
    // A refused Finish that asked for another folder puts the focus into the folder edit.
    FinishButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Skip lets the frame's own Finish handling run, and CallAfter postpones the check until
        // that is over. Asking for WantsFolderFocus right here would read the state from before
        // the attempt.
        event.Skip();
        CallAfter([this] {
            if (m_sheet.WantsFolderFocus())
                if (auto* options = dynamic_cast<CRepositoryImportOptionsPanel*>(
                        PagePanel(CImportRepositoryPropertySheet::eOptionsPage)))
                    options->FolderEdit()->SetFocus();
        });
    });
}

CImportRepositoryWizard::~CImportRepositoryWizard()
{
    // The sheet outlives the window: its navigation returns to its own model.
    m_sheet.UseOwnModel();
}

int CImportRepositoryWizard::RunWizard()
{
    // The first page loads its list before the frame starts the navigation.
    m_sheet.RepositoryPage().OnInitDialog();
    // Every result other than wxID_OK comes back as 2.
    return Run() == wxID_OK ? CImportRepositoryPropertySheet::kFinished : 2;
}

// ---- repository page ----

CRepositorySelectionPanel::CRepositorySelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet)
    : CWizardPanel(book), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new QVListView(this, 1146);
    m_pList->SetWindowStyleFlag(m_pList->GetWindowStyleFlag() | wxLC_SINGLE_SEL | wxBORDER_THEME);
    m_pList->AppendColumn("Name", wxLIST_FORMAT_LEFT, 300);
    KeepFirstColumnFitted(m_pList);
    top->Add(m_pList, 1, wxEXPAND | wxBOTTOM, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* add = new wxButton(this, CRepositorySelectionPage::IDC_ADD, "Add...");
    m_pRemove = new wxButton(this, CRepositorySelectionPage::IDC_REMOVE, "Remove");
    buttons->Add(add, 0, wxRIGHT, 6);
    buttons->Add(m_pRemove, 0);
    top->Add(buttons, 0, wxEXPAND);
    SetSizer(top);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_sheet.RepositoryPage().OnAdd();
        ShowLogic();
    });
    m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_sheet.RepositoryPage().OnRemove();
        ShowLogic();
    });
    // Serves both selecting and deselecting, and asks the list for its present state instead of
    // relying on the event. With no row selected, GetFirstSelected gives -1 and the page gets -1;
    // otherwise it gets the record index kept as item data, which need not equal the row number.
    auto selectionChanged = [this](wxListEvent&) {
        const long row = m_pList->GetFirstSelected();
        m_sheet.RepositoryPage().SelectRecord(row < 0 ? -1 : static_cast<int>(m_pList->GetItemData(row)));
        m_pRemove->Enable(m_sheet.RepositoryPage().CanGoOn());
    };
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, selectionChanged);
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, selectionChanged);
}

void CRepositorySelectionPanel::ShowLogic()
{
    CRepositorySelectionPage& page = m_sheet.RepositoryPage();
    // Read before the list is emptied, because list events during the rebuild run the selection
    // handler, which writes to the page.
    const int selected = page.GetSelectedRecord();
    m_pList->DeleteAllItems();
    const auto& records = page.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const long row = m_pList->InsertItem(m_pList->GetItemCount(), W(records[i].name));
        // The item data ties the row to its index in Records(); the selection handler and the
        // search below depend on it.
        m_pList->SetItemData(row, static_cast<long>(i));
    }
    if (selected >= 0) {
        const long row = m_pList->FindItemByData(static_cast<wxUIntPtr>(selected));
        m_pList->Select(row);
        m_pList->Focus(row);
    }
    // The remembered selection is written back whatever the events above have left in the page,
    // including -1 for none. The Remove button then follows the page's final state.
    page.SelectRecord(selected);
    m_pRemove->Enable(page.CanGoOn());
    FitFirstColumn(m_pList);
}

// ---- case page ----

CCaseSelectionPanel::CCaseSelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet)
    : CWizardPanel(book), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The page's list model keeps the rows and checks while the window comes and goes.
    m_pList = new CCaseSelectionCtrl(this, CCaseSelectionPage::IDC_CASES, sheet.CasePage().Cases());
    m_pList->SetWindowStyleFlag(m_pList->GetWindowStyleFlag() | wxBORDER_THEME);
    m_pList->Initialize();
    top->Add(m_pList, 1, wxEXPAND | wxBOTTOM, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "List cases with status of:"), 0, wxBOTTOM, 4);
    const struct {
        int id;
        const char* text;
    } options[4] = {{1149, "Never imported"},
                    {1150, "Previously imported"},
                    {1151, "Previously imported and then deleted from Tavrel Administration"},
                    {1152, "Previous import failed"}};
    auto* checks = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 4; ++i) {
        m_pOptions[i] = new wxCheckBox(this, options[i].id, options[i].text);
        m_pOptions[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // The order matters: the page must have the new ticks before OnOptionsChanged works
            // with them, and the list is drawn last from the result. The selection is cleared in
            // between, as it belonged to the earlier rows.
            TakeControls();
            m_sheet.CasePage().OnOptionsChanged();
            m_pList->ClearSelection();
            m_pList->ShowRows();
        });
    }
    for (wxCheckBox* option : m_pOptions)
        checks->Add(option, 0, wxBOTTOM, 3);
    top->Add(checks, 0, wxLEFT, 12);
    SetSizer(top);
}

void CCaseSelectionPanel::ShowLogic()
{
    CCaseSelectionPage& page = m_sheet.CasePage();
    // The indexes follow the options table in the constructor, and TakeControls uses the same
    // ones; change all three together. SetValue raises no checkbox event, so filling the boxes
    // does not start the handler.
    m_pOptions[0]->SetValue(page.m_bListNeverImported);
    m_pOptions[1]->SetValue(page.m_bListPreviouslyImported);
    m_pOptions[2]->SetValue(page.m_bListDeleted);
    m_pOptions[3]->SetValue(page.m_bListFailed);
    m_pList->ShowRows();
}

void CCaseSelectionPanel::TakeControls()
{
    CCaseSelectionPage& page = m_sheet.CasePage();
    page.m_bListNeverImported = m_pOptions[0]->GetValue();
    page.m_bListPreviouslyImported = m_pOptions[1]->GetValue();
    page.m_bListDeleted = m_pOptions[2]->GetValue();
    page.m_bListFailed = m_pOptions[3]->GetValue();
}

// ---- search-index page ----

CWiCaseSelectionPanel::CWiCaseSelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet)
    : CWizardPanel(book), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Build the search index of the checked cases after their import:"), 0,
             wxBOTTOM, 6);
    // Unlike the case page's list, this one is not built on a model held by the page. Rows are
    // therefore copied in by ShowLogic and their checks copied back by TakeControls.
    m_pList = new CCaseSelectionCtrl(this, CWiCaseSelection::IDC_CASES, CWiCaseSelection::kSettingsName);
    m_pList->SetWindowStyleFlag(m_pList->GetWindowStyleFlag() | wxBORDER_THEME);
    m_pList->SetShowStatus(false);
    m_pList->Initialize();
    top->Add(m_pList, 1, wxEXPAND);
    SetSizer(top);
}

void CWiCaseSelectionPanel::ShowLogic()
{
    // Without this, showing the page a second time would list each case twice.
    m_pList->RemoveAllRecords();
    for (const auto& row : m_sheet.IndexPage().Rows())
        m_pList->AddCase(row.entry, 0, true, row.checked);
    m_pList->Populate();
}

void CWiCaseSelectionPanel::TakeControls()
{
    // The list walks its records in the order they were added, which is the rows' order.
    auto& rows = m_sheet.IndexPage().Rows();
    size_t i = 0;
    m_pList->ForEachCase([&](QVDB::SCaseEntry&, bool selected) {
        // The counter runs on past the end but nothing is written there: with 3 rows, a fourth
        // record arrives with i at 3 and is ignored.
        if (i < rows.size())
            rows[i].checked = selected;
        ++i;
    });
}

// ---- options page ----

CRepositoryImportOptionsPanel::CRepositoryImportOptionsPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet)
    : CWizardPanel(book), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Destination Case Directory:"), 0, wxBOTTOM, 4);
    auto* folder = new wxBoxSizer(wxHORIZONTAL);
    m_pFolder = new wxTextCtrl(this, kIdFolder);
    folder->Add(m_pFolder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* browse = new wxButton(this, kIdBrowse, "Browse...");
    folder->Add(browse, 0);
    top->Add(folder, 0, wxEXPAND | wxBOTTOM, 12);
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdOpenCasesBox, "Open and Offline Cases"), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();
    // The position in this array is the mode, not the id: the button with id 1105 is mode 0, 1104
    // is mode 1 and 1106 is mode 2. The texts in kModeTexts follow the same order.
    const int ids[3] = {1105, 1104, 1106};
    for (int i = 0; i < 3; ++i) {
        m_pModes[i] = new wxRadioButton(box, ids[i], CRepositoryImportOptionsPage::kModeTexts[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        group->Add(m_pModes[i], 0, wxALL, 5);
    }
    top->Add(group, 0, wxEXPAND);
    SetSizer(top);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The typed folder and chosen mode go to the page first, since ShowLogic overwrites the
        // controls from it. Without this call, browsing would discard edits not yet stored.
        TakeControls();
        m_sheet.OptionsPage().OnBrowse();
        ShowLogic();
    });
}

void CRepositoryImportOptionsPanel::ShowLogic()
{
    CRepositoryImportOptionsPage& page = m_sheet.OptionsPage();
    m_pFolder->ChangeValue(W(page.m_strTargetDir));
    // A mode outside 0 to 2, such as -1 or 3, is shown as mode 0. The page keeps its own value
    // until TakeControls stores the button that is set.
    m_pModes[page.m_nMode >= 0 && page.m_nMode < 3 ? page.m_nMode : 0]->SetValue(true);
}

void CRepositoryImportOptionsPanel::TakeControls()
{
    CRepositoryImportOptionsPage& page = m_sheet.OptionsPage();
    page.m_strTargetDir = m_pFolder->GetValue().utf8_string();
    // If no button is set, m_nMode keeps its former value.
    for (int i = 0; i < 3; ++i)
        if (m_pModes[i]->GetValue())
            page.m_nMode = i;
}
