/*
 * Shows the files to import as a list and keeps it in step with the page logic, which holds the
 * rows, the selection and the options. The constructor lays out the controls and binds their
 * events. Each button first hands the highlighted rows to the logic and then runs the logic's
 * action on them. Update goes the other way and copies the logic's state into the controls, and
 * selection events are ignored while it runs.
 */
#include "wizard/wx/pages/CDataImportFileSelectWizPage.h"

#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Index i means the same button here, in kButtonTexts and in m_buttons, and the Bind calls in the
// constructor use the fixed indexes 0 to 5. A change of order has to be made in all of these
// places.
const unsigned kButtonIds[6] = {CDataImportFileSelectWizPageLogic::kAdd,    CDataImportFileSelectWizPageLogic::kLoadFile,
                                CDataImportFileSelectWizPageLogic::kView,   CDataImportFileSelectWizPageLogic::kRemove,
                                CDataImportFileSelectWizPageLogic::kUp,     CDataImportFileSelectWizPageLogic::kDown};
const char* const kButtonTexts[6] = {"Add...", "Load File...", "View...", "Remove", "Up", "Down"};
} // namespace

CDataImportFileSelectWizPage::CDataImportFileSelectWizPage(
    wxWindow* book, const std::shared_ptr<CDataImportFileSelectWizPageLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    using L = CDataImportFileSelectWizPageLogic;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* destination = new wxBoxSizer(wxHORIZONTAL);
    m_destinationLabel = new wxStaticText(this, L::kDestinationLabel, "Destination:");
    m_destination = new wxChoice(this, L::kDestination);
    destination->Add(m_destinationLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    destination->Add(m_destination, 1);
    top->Add(destination, 0, wxEXPAND | wxBOTTOM, 6);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, L::kFileList, wxDefaultPosition, wxSize(380, 180), wxLC_REPORT | wxBORDER_SUNKEN);
    m_list->AppendColumn("File", wxLIST_FORMAT_LEFT, 480);
    middle->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new wxButton(this, int(kButtonIds[i]), kButtonTexts[i]);
        buttons->Add(m_buttons[i], 0, wxEXPAND | wxBOTTOM, 4);
    }
    middle->Add(buttons, 0);
    top->Add(middle, 1, wxEXPAND);

    m_batch = new wxCheckBox(this, L::kBatch, "Batch Import, each file is separate document");
    m_ocr = new wxCheckBox(this, L::kOCR, "OCR (if applicable)");
    top->Add(m_batch, 0, wxTOP, 6);
    top->Add(m_ocr, 0, wxTOP, 4);
    // Whether the batch box appears is settled once here; Update changes only its check mark and
    // whether it is enabled.
    m_batch->Show(Page().HasBatchBox());
    SetSizer(top);

    // Makes a click handler from a pointer to a logic method. The selection is taken first so that
    // the action works on the rows highlighted at the moment of the click. The inner lambda copies
    // the pointer, because it lives on after the constructor has returned.
    auto run = [this](void (L::*action)()) {
        return [this, action](wxCommandEvent&) {
            TakeSelection();
            (Page().*action)();
        };
    };
    m_buttons[0]->Bind(wxEVT_BUTTON, run(&L::OnAddButtonClick));
    m_buttons[1]->Bind(wxEVT_BUTTON, run(&L::OnLoadFile));
    m_buttons[2]->Bind(wxEVT_BUTTON, run(&L::OnView));
    m_buttons[3]->Bind(wxEVT_BUTTON, run(&L::OnRemove));
    m_buttons[4]->Bind(wxEVT_BUTTON, run(&L::OnUp));
    m_buttons[5]->Bind(wxEVT_BUTTON, run(&L::OnDown));
    // Update changes row states one at a time, which can raise these events halfway. With row 0
    // highlighted and rows 1 and 2 wanted, the logic would otherwise be handed a half-changed set.
    auto selection = [this](wxListEvent& event) {
        if (!Updating())
            TakeSelection();
        event.Skip();
    };
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, selection);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
    // Delete is used up here; other keys are skipped on so that the list still handles arrows and
    // the like.
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE) {
            TakeSelection();
            Page().OnListKeyDelete();
        } else {
            event.Skip();
        }
    });
    m_ocr->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Page().SetOCRChecked(event.IsChecked()); });
    // Only the batch form of the logic has OnBatchCheck, so the cast gives null for other pages
    // and the click does nothing.
    m_batch->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (auto* batch = dynamic_cast<CPubDataImportFileSelectWizPageLogic*>(&Page()))
            batch->OnBatchCheck(event.IsChecked());
    });
    m_destination->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { Page().SelectDestination(event.GetSelection()); });
}

// Finds a button by its control ID; an ID that is not in kButtonIds gives null.
wxButton* CDataImportFileSelectWizPage::Button(unsigned id) const
{
    for (int i = 0; i < 6; ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return nullptr;
}

// Collects the highlighted rows, starting from -1 (before the first row) until GetNextItem returns
// -1. Rows 0 and 2 give {0, 2}. The logic is called only when the set differs from its own, so an
// unchanged selection causes no further work.
void CDataImportFileSelectWizPage::TakeSelection()
{
    std::set<int> rows;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.insert(int(item));
    if (rows != Page().Selection())
        Page().SetSelection(rows);
}

void CDataImportFileSelectWizPage::Update()
{
    CDataImportFileSelectWizPageLogic& page = Page();
    const auto& rows = page.Rows();
    // The list is rebuilt only when the count or a text differs, since DeleteAllItems also drops
    // the highlighting and scroll position. Swapping two files keeps the count at 2 but changes
    // the texts, so that does rebuild.
    bool same = m_list->GetItemCount() == int(rows.size());
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = U(m_list->GetItemText(long(i))) == rows[i];
    if (!same) {
        m_list->DeleteAllItems();
        for (size_t i = 0; i < rows.size(); ++i)
            m_list->InsertItem(long(i), W(rows[i]));
    }
    // Puts back the highlighting, which a rebuild has cleared, and touches only rows whose state
    // differs.
    for (long i = 0; i < m_list->GetItemCount(); ++i) {
        const bool selected = page.Selection().count(int(i)) != 0;
        if (selected != ((m_list->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0))
            m_list->SetItemState(i, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    for (int i = 0; i < 6; ++i)
        m_buttons[i]->Enable(page.IsEnabled(kButtonIds[i]));
    m_ocr->SetValue(page.IsOCRChecked());
    if (auto* batch = dynamic_cast<CPubDataImportFileSelectWizPageLogic*>(&page)) {
        m_batch->SetValue(batch->IsBatchChecked());
        m_batch->Enable(batch->IsBatchEnabled());
    }
    const bool shown = page.IsDestinationShown();
    m_destination->Show(shown);
    m_destinationLabel->Show(shown);
    // The choice starts empty and is refilled when the number of categories changes. Entries stand
    // in the order of Categories(), so an index means the same on both sides. Clear drops the
    // selection, so it is set afterwards.
    if (m_destination->GetCount() != page.Categories().size()) {
        m_destination->Clear();
        for (const auto& category : page.Categories())
            m_destination->Append(W(category.name));
    }
    m_destination->SetSelection(page.SelectedDestination());
    Layout();
}
