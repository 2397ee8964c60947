/*
 * Builds the controls for the wizard's source, owner and destination steps and carries texts,
 * selections and flags between them and the page objects that decide what they mean. Each panel
 * refers to a page it does not own, so the page has to outlive the panel; the controls belong to
 * their parent windows, which delete them. A typical handler hands the control's value to the
 * page, runs one operation of the page and calls ShowLogic to write the result back. ShowLogic
 * overwrites what the controls hold, so input the page has not received yet must be taken before
 * such an operation.
 */
#include "qvadmin/wx/cases/CImportCaseWizPages.h"

#include "qvadmin/wx/base/CFindList.h"
#include "platform/win/Utf8.h"
#include "qvadmin/wx/cases/CFileCaseDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The page objects keep their texts as UTF-8, the controls as wxString; W and U convert at this
// border. Bytes that are not valid UTF-8 come out of W as an empty string.
wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string U(const wxString& text)
{
    return text.utf8_string();
}

// Sets the box's text unless it holds it already, so that typing keeps its place.
void ShowText(wxTextCtrl* box, const std::string& text)
{
    const wxString value = W(text);
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue. The text handlers below call ShowLogic,
    // which ends up here, so SetValue would enter them again.
    if (box->GetValue() != value)
        box->ChangeValue(value);
}

// A limit of 0 sets none, as the read-only boxes of page 1 use it. The parent window owns the box
// returned.
wxTextCtrl* Box(wxWindow* parent, int id, size_t limit, long style = 0)
{
    auto* box = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
    // A multi-line box takes no limit of the toolkit: the panel cuts its text when taking it.
    if (limit && !(style & wxTE_MULTILINE))
        box->SetMaxLength(static_cast<unsigned long>(limit));
    return box;
}

// A label and its box in a two-column grid.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* box, int flags = 0)
{
    // The extra flags apply to the label alone; the box always fills its cell.
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | flags);
    grid->Add(box, 1, wxEXPAND);
}

} // namespace

// ---- page 1, single ----

CImportCaseWizPage1SinglePanel::CImportCaseWizPage1SinglePanel(wxWindow* book, CImportCaseWizPage1Single& page)
    : CWizardPanel(book), m_page(page)
{
    using P = CImportCaseWizPage1Single;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fileBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Case file");
    m_pPath = Box(fileBox->GetStaticBox(), P::kIdcPath, P::kPathLimit);
    fileBox->Add(m_pPath, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    fileBox->Add(new wxButton(fileBox->GetStaticBox(), P::kIdcBrowse, "Browse..."), 0, wxALL, 4);
    top->Add(fileBox, 0, wxEXPAND | wxBOTTOM, 6);

    auto* details = new wxStaticBoxSizer(wxVERTICAL, this, "Case details");
    // The controls are children of the static box, as the toolkit advises for a wxStaticBoxSizer,
    // and not of the panel.
    wxWindow* inside = details->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // Rows count from 0: name, date, then the comments in row 2, which take all the spare height.
    grid->AddGrowableRow(2);
    m_pName = Box(inside, P::kIdcName, 0, wxTE_READONLY);
    m_pDate = Box(inside, P::kIdcDate, 0, wxTE_READONLY);
    m_pComments = Box(inside, P::kIdcComments, 0, wxTE_READONLY | wxTE_MULTILINE);
    AddRow(inside, grid, "Case name:", m_pName);
    AddRow(inside, grid, "Date created:", m_pDate);
    grid->Add(new wxStaticText(inside, wxID_ANY, "Comments:"), 0, wxALIGN_TOP | wxTOP, 3);
    grid->Add(m_pComments, 1, wxEXPAND);
    details->Add(grid, 1, wxEXPAND | wxALL, 4);
    top->Add(details, 1, wxEXPAND);
    SetSizer(top);

    // Runs on every edit, so the details below follow the path as it is typed. ShowLogic leaves
    // the path box alone as long as the page keeps the text as entered, and the caret stays where
    // it is.
    m_pPath->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_page.SetPath(U(m_pPath->GetValue()));
        ShowLogic();
    });
    // Bound on the panel by id: a button's click is a command event and travels up from the button
    // through the static box to here.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_page.Browse();
        ShowLogic();
    }, P::kIdcBrowse);
}

void CImportCaseWizPage1SinglePanel::TakeControls()
{
    // The text handler has already passed edits on, so the two are usually equal here; the test
    // avoids setting the same path a second time.
    if (U(m_pPath->GetValue()) != m_page.GetPath())
        m_page.SetPath(U(m_pPath->GetValue()));
}

void CImportCaseWizPage1SinglePanel::ShowLogic()
{
    ShowText(m_pPath, m_page.GetPath());
    ShowText(m_pName, m_page.GetNameText());
    ShowText(m_pDate, m_page.GetDateText());
    ShowText(m_pComments, m_page.GetCommentsText());
}

// ---- page 1, batch ----

CImportCaseWizPage1BatchPanel::CImportCaseWizPage1BatchPanel(wxWindow* book, CImportCaseWizPage1Batch& page)
    : CWizardPanel(book), m_page(page)
{
    using P = CImportCaseWizPage1Batch;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Without wxLC_SINGLE_SEL several rows can be selected, and Remove takes them all in one go.
    m_pList = new wxListCtrl(this, P::kIdcList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_THEME);
    m_pList->AppendColumn("Case Path");
    m_pList->AppendColumn("Status");
    m_pList->AppendColumn("Error Message");
    top->Add(m_pList, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const wxSize size(FromDIP(wxSize(80, 26)));
    m_pAddCases = new wxButton(this, P::kIdcAddCases, "Add cases", wxDefaultPosition, size);
    m_pAddFolder = new wxButton(this, P::kIdcAddFolder, "Add folder", wxDefaultPosition, size);
    m_pRemove = new wxButton(this, P::kIdcRemove, "Remove", wxDefaultPosition, size);
    buttons->AddSpacer(7);
    buttons->Add(m_pAddCases, 0, wxBOTTOM, 10);
    buttons->Add(m_pAddFolder, 0, wxBOTTOM, 10);
    buttons->Add(m_pRemove, 0);
    top->Add(buttons, 0, wxLEFT | wxRIGHT, 13);
    SetSizer(top);

    m_pAddCases->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_page.AddCaseFiles();
        ShowLogic();
    });
    m_pAddFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_page.BrowseAndSearch();
        ShowLogic();
    });
    m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The ids are collected before anything is removed, because ShowLogic empties the list and
        // row numbers mean nothing afterwards. With nothing selected the page gets an empty
        // vector.
        std::vector<int> ids;
        for (long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = m_pList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            ids.push_back(static_cast<int>(m_pList->GetItemData(row)));
        m_page.RemoveIds(ids);
        ShowLogic();
    });
    // The page does the sorting, not the list; the refill then shows its rows in the new order.
    m_pList->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        m_page.OnColumnClick(event.GetColumn());
        ShowLogic();
    });
    // Skip lets the list handle its own resizing. The columns are measured only after that,
    // through CallAfter, when the client width is the new one.
    m_pList->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { SizeColumns(); });
    });
    // The search's end refills the list.
    m_page.SetChangedHandler([this] { ShowLogic(); });
}

CImportCaseWizPage1BatchPanel::~CImportCaseWizPage1BatchPanel()
{
    // The handler captures this panel, while the page is only referred to and may live longer.
    // Left in place, a later change of the page would call into a destroyed window.
    m_page.SetChangedHandler({});
}

void CImportCaseWizPage1BatchPanel::SizeColumns()
{
    wxClientDC dc(m_pList);
    dc.SetFont(m_pList->GetFont());
    // The status texts are never cut; the path takes the larger share of what is left, the
    // error text the rest.
    int status = dc.GetTextExtent("XXXXXXXXXXX").x;
    // Eleven X's are the least width; a status text widens the column once it is longer with its
    // padding. At 100% scaling, a floor of 77 stays for a text of 55 (55 + 16 = 71) but gives way
    // to one of 70 (86).
    for (int code : {0, 1, 2})
        status = std::max(status, dc.GetTextExtent(W(CImportCaseWizPage1Batch::StatusText(code))).x + FromDIP(16));
    // The width of a vertical scroll bar is set aside whether or not one is showing, so the
    // columns need not change when the list grows long enough to have one.
    const int free = m_pList->GetClientSize().x - status - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) -
                     FromDIP(8);
    const int error = FromDIP(60);
    // Example with an error minimum of 60 and twenty X's measuring 140: for free = 500 the path
    // gets 300 and the error text 200. For free = 200 three fifths are only 120, so the path is
    // raised to 140 and the error keeps 60. For free = 100 the path gets 60 and the error still
    // 60, which is wider than the list, so it scrolls sideways.
    const int path = std::max(free * 3 / 5, std::min(dc.GetTextExtent("XXXXXXXXXXXXXXXXXXXX").x, free - error));
    m_pList->SetColumnWidth(0, path);
    m_pList->SetColumnWidth(1, status);
    m_pList->SetColumnWidth(2, std::max(free - path, error));
}

void CImportCaseWizPage1BatchPanel::ShowLogic()
{
    // The list is rebuilt from the page each time, which also drops the user's selection.
    m_pList->DeleteAllItems();
    for (const auto& row : m_page.Rows()) {
        const long item = m_pList->InsertItem(m_pList->GetItemCount(), W(row.path));
        m_pList->SetItem(item, 1, W(row.statusText));
        m_pList->SetItem(item, 2, W(row.error));
        // The page's id travels with the row, since sorting and removing change row positions; the
        // Remove handler reads it back from here.
        m_pList->SetItemData(item, row.id);
    }
    // While a search runs no case can be added or removed from here. The handler set in the
    // constructor calls this again when the search ends, and that enables the buttons.
    const bool idle = !m_page.IsSearching();
    m_pAddCases->Enable(idle);
    m_pAddFolder->Enable(idle);
    m_pRemove->Enable(idle && !m_page.Rows().empty());
    SizeColumns();
}

// ---- pages 2 ----

CImportCaseWizPage2Panel::CImportCaseWizPage2Panel(wxWindow* book, CImportCaseWizOwnerPage& page, bool batch)
    : CWizardPanel(book), m_page(page), m_pBatch(batch ? static_cast<CImportCaseWizPage2Batch*>(&page) : nullptr)
{
    // m_pBatch is a plain static_cast made on the word of the batch argument, so batch may be true
    // only for a page that really is a CImportCaseWizPage2Batch. It is null for a single import,
    // and that is how the other methods tell the two forms apart.
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pOwners = new CFindList(this, CImportCaseWizOwnerPage::kIdcOwner);
    if (m_pBatch) {
        // The toolkit keeps one button of a group chosen: a hidden first button stands for
        // neither choice, as the page starts.
        m_pNeither = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        // wxRB_GROUP opens the group and the radio buttons made next join it. Keep the order of
        // creation: a button made before this one would fall outside the group and not be cleared
        // with the others.
        m_pNeither->Hide();
        m_pPrompt = new wxRadioButton(this, CImportCaseWizPage2Batch::kIdcPrompt, CImportCaseWizPage2Batch::kPromptText);
        m_pOneOwner = new wxRadioButton(this, CImportCaseWizPage2Batch::kIdcOneOwner,
                                        CImportCaseWizPage2Batch::kOneOwnerText);
        top->Add(m_pPrompt, 0, wxBOTTOM, 10);
        top->Add(m_pOneOwner, 0, wxBOTTOM, 6);
        top->Add(m_pOwners, 1, wxEXPAND | wxLEFT, 20);
        // The list's selection is stored first, because ShowLogic sets the list from the page and
        // would otherwise undo a selection made since the last take. The handlers copy this
        // lambda, so it may go out of scope with the constructor.
        auto choose = [this](CImportCaseWizPage2Batch::EChoice choice) {
            TakeControls();
            m_pBatch->SetChoice(choice);
            ShowLogic();
        };
        m_pPrompt->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(CImportCaseWizPage2Batch::ePrompt); });
        m_pOneOwner->Bind(wxEVT_RADIOBUTTON,
                          [choose](wxCommandEvent&) { choose(CImportCaseWizPage2Batch::eOneOwner); });
    } else {
        top->Add(new wxStaticText(this, wxID_ANY, "Owner of the case's annotations and other owned items:"), 0,
                 wxBOTTOM, 6);
        top->Add(m_pOwners, 1, wxEXPAND);
    }
    SetSizer(top);
}

void CImportCaseWizPage2Panel::TakeControls()
{
    m_page.Select(m_pOwners->GetSelection());
}

void CImportCaseWizPage2Panel::ShowLogic()
{
    // The list is filled on the first show and again only when the number of owners differs; an
    // equal number counts as the same owners. The selection is set after that, since it refers to
    // the rows just filled.
    if (m_pOwners->GetCount() != m_page.Owners().size()) {
        m_pOwners->SetFrom(m_page.Owners(), [](const ImportChoice::SOwnerChoice& owner) { return owner.name; });
    }
    m_pOwners->SetSelection(m_page.GetSelection());
    if (m_pBatch) {
        // SetValue on a radio button sends no event, so this does not lead back into the choose
        // handlers. With no choice made the hidden button is set, which clears both visible ones.
        switch (m_pBatch->GetChoice()) {
        case CImportCaseWizPage2Batch::ePrompt: m_pPrompt->SetValue(true); break;
        case CImportCaseWizPage2Batch::eOneOwner: m_pOneOwner->SetValue(true); break;
        default: m_pNeither->SetValue(true); break;
        }
        m_pOwners->Enable(m_pBatch->IsOwnerListEnabled());
    }
}

// ---- page 3, single ----

CImportCaseWizPage3SinglePanel::CImportCaseWizPage3SinglePanel(wxWindow* book, CImportCaseWizPage3Single& page)
    : CWizardPanel(book), m_page(page)
{
    using P = CImportCaseWizPage3Single;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* where = new wxStaticBoxSizer(wxVERTICAL, this, "Case location");
    wxWindow* box = where->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_pName = Box(box, P::kIdcName, P::kNameLimit);
    m_pFile = Box(box, P::kIdcFile, P::kFileLimit);
    m_pPath = Box(box, P::kIdcPath, P::kPathLimit);
    AddRow(box, grid, "Case name:", m_pName);
    AddRow(box, grid, "Case file:", m_pFile);
    grid->Add(new wxStaticText(box, wxID_ANY, "Case path:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(m_pPath, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pathRow->Add(new wxButton(box, P::kIdcBrowse, "Browse..."), 0);
    grid->Add(pathRow, 1, wxEXPAND);
    where->Add(grid, 0, wxEXPAND | wxALL, 4);
    m_pManaged = new wxCheckBox(box, P::kIdcManaged, P::kManagedText);
    where->Add(m_pManaged, 0, wxALL, 4);
    top->Add(where, 0, wxEXPAND | wxBOTTOM, 6);

    auto* details = new wxStaticBoxSizer(wxVERTICAL, this, "Case details");
    wxWindow* inside = details->GetStaticBox();
    auto* more = new wxFlexGridSizer(2, 6, 8);
    more->AddGrowableCol(1);
    // Here the comments are row 1, below the client-matter row, and take the spare height.
    more->AddGrowableRow(1);
    m_pClientMatter = Box(inside, P::kIdcClientMatter, P::kClientMatterLimit);
    m_pComments = Box(inside, P::kIdcComments, P::kCommentsLimit, wxTE_MULTILINE);
    AddRow(inside, more, "Client-matter:", m_pClientMatter);
    more->Add(new wxStaticText(inside, wxID_ANY, "Comments:"), 0, wxALIGN_TOP | wxTOP, 3);
    more->Add(m_pComments, 1, wxEXPAND);
    details->Add(more, 1, wxEXPAND | wxALL, 4);
    top->Add(details, 1, wxEXPAND);
    SetSizer(top);

    m_pFile->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_pFile->IsEnabled())
            return;
        const long at = m_pFile->GetInsertionPoint();
        const wxString typed = m_pFile->GetValue();
        // The page gets the text as typed and leaves the one it accepts in m_strFile; the box is
        // rewritten only when the two differ.
        m_page.OnChangeName(U(typed));
        if (W(m_page.m_strFile) != typed) {
            m_pFile->ChangeValue(W(m_page.m_strFile));
            // Replacing the text loses the caret, so it is put back one place to the left, for the
            // one character just typed and refused. For example, with the caret at 3 in "ab?c" and
            // "abc" accepted, it goes to 2, between b and c. It never goes below 0 or past the end
            // of a text that became shorter.
            m_pFile->SetInsertionPoint(std::min<long>(at > 0 ? at - 1 : 0, m_pFile->GetLastPosition()));
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Browse ends in ShowLogic, which writes all fields, so names and comments typed so far
        // must be in the page first. The chooser is given the wizard's top-level window as its
        // parent.
        TakeControls();
        CFileCaseChooser chooser(wxGetTopLevelParent(this));
        m_page.Browse(chooser);
        ShowLogic();
    }, P::kIdcBrowse);
}

void CImportCaseWizPage3SinglePanel::TakeControls()
{
    // These are plain assignments without any check of the page. The file name has already been
    // through OnChangeName while it was typed.
    m_page.m_strName = U(m_pName->GetValue());
    m_page.m_strFile = U(m_pFile->GetValue());
    m_page.m_strPath = U(m_pPath->GetValue());
    m_page.m_bManaged = m_pManaged->GetValue();
    m_page.m_strClientMatter = U(m_pClientMatter->GetValue());
    m_page.m_strComments = Utf8Left(U(m_pComments->GetValue()), CImportCaseWizPage3Single::kCommentsLimit);
}

void CImportCaseWizPage3SinglePanel::ShowLogic()
{
    ShowText(m_pName, m_page.m_strName);
    ShowText(m_pFile, m_page.m_strFile);
    ShowText(m_pPath, m_page.m_strPath);
    m_pManaged->SetValue(m_page.m_bManaged);
    ShowText(m_pClientMatter, m_page.m_strClientMatter);
    ShowText(m_pComments, m_page.m_strComments);
}

void CImportCaseWizPage3SinglePanel::FocusRequested()
{
    // Any other value means no box was asked for, and the focus stays where it is.
    switch (m_page.TakeFocusRequest()) {
    case CImportCaseWizPage::eFocusName: m_pName->SetFocus(); break;
    case CImportCaseWizPage::eFocusFile: m_pFile->SetFocus(); break;
    case CImportCaseWizPage::eFocusPath: m_pPath->SetFocus(); break;
    default: break;
    }
}

// ---- page 3, batch ----

CImportCaseWizPage3BatchPanel::CImportCaseWizPage3BatchPanel(wxWindow* book, CImportCaseWizPage3Batch& page)
    : CWizardPanel(book), m_page(page)
{
    using P = CImportCaseWizPage3Batch;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* where = new wxStaticBoxSizer(wxVERTICAL, this, "Destination folder of the imported cases");
    wxWindow* box = where->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pPath = Box(box, P::kIdcPath, P::kPathLimit);
    row->Add(new wxStaticText(box, wxID_ANY, "Case path:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_pPath, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxButton(box, P::kIdcBrowse, "Browse..."), 0);
    where->Add(row, 0, wxEXPAND | wxALL, 4);
    top->Add(where, 0, wxEXPAND);
    SetSizer(top);

    // No ShowLogic is needed after an edit: the path is all this page shows, and the box holds it
    // already.
    m_pPath->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_page.SetPath(U(m_pPath->GetValue())); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeControls();
        m_page.Browse();
        ShowLogic();
    }, P::kIdcBrowse);
}

void CImportCaseWizPage3BatchPanel::TakeControls()
{
    // As on the single source page, a path the page already has is not set again.
    if (U(m_pPath->GetValue()) != m_page.GetPath())
        m_page.SetPath(U(m_pPath->GetValue()));
}

void CImportCaseWizPage3BatchPanel::ShowLogic()
{
    ShowText(m_pPath, m_page.GetPath());
}

void CImportCaseWizPage3BatchPanel::FocusRequested()
{
    // The path is the only box here that can be asked for; other requests move nothing.
    if (m_page.TakeFocusRequest() == CImportCaseWizPage::eFocusPath)
        m_pPath->SetFocus();
}
