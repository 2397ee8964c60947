/*
 * Builds the delimiter page's controls, passes the user's input to the page logic and redraws from
 * it. A choice from a list reaches the logic at once through its event, while typed text is found
 * by comparing each box with the logic, either at idle or in TakeControls. Update works the other
 * way and writes the logic's state into the controls. The choice and idle handlers do nothing
 * while Updating() is true, so a redraw is not taken for user input.
 */
#include "wizard/wx/pages/CLoadFileDelimFieldsPg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

namespace {
// Runs parallel to kLabels, m_boxes and m_stars. The loops below cast the same index to EBox, so
// the order must stay the same in all of them.
const unsigned kStarIds[3] = {CLoadFileDelimFieldsPgLogic::kFieldStar, CLoadFileDelimFieldsPgLogic::kQualStar,
                              CLoadFileDelimFieldsPgLogic::kRowStar};
const char* const kLabels[3] = {"Field delimiter:", "Text Qualifier:", "Row delimiter:"};
} // namespace

CLoadFileDelimFieldsPg::CLoadFileDelimFieldsPg(wxWindow* book,
                                               const std::shared_ptr<CLoadFileDelimFieldsPgLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    using L = CLoadFileDelimFieldsPgLogic;
    // GTK sizes its tooltips itself (no 600-pixel width to set): the text's own line breaks
    // make its lines, without the carriage returns GTK would show.
    wxToolTip::Enable(true);
    wxString tip = L::kInvalidTip;
    tip.Replace("\r", "");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    m_fileType = new wxChoice(this, L::kFileType);
    grid->Add(new wxStaticText(this, wxID_ANY, "File Type:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fileType, 1, wxEXPAND);
    // Fills the third cell of the file type row, which has no star. Without it the "Field
    // delimiter:" label would move up into that cell and shift all later rows.
    grid->AddSpacer(0);
    for (int box = 0; box < 3; ++box) {
        m_boxes[box] = new wxComboBox(this, int(L::BoxControl(L::EBox(box))));
        m_stars[box] = new wxStaticText(this, int(kStarIds[box]), "*");
        m_stars[box]->SetForegroundColour(*wxRED);
        m_stars[box]->SetToolTip(tip);
        m_stars[box]->Hide();
        grid->Add(new wxStaticText(this, box == 2 ? 4060 : wxID_ANY, kLabels[box]), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_boxes[box], 1, wxEXPAND);
        grid->Add(m_stars[box], 0, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);
    m_list = new wxListCtrl(this, L::kList, wxDefaultPosition, wxSize(-1, 140), wxLC_REPORT | wxBORDER_SUNKEN);
    top->Add(m_list, 1, wxEXPAND | wxBOTTOM, 6);
    m_save = new wxButton(this, L::kSave, "Save This File Type");
    top->Add(m_save, 0, wxALIGN_LEFT);
    SetSizer(top);

    m_fileType->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (!Updating())
            Page().OnFileTypeChange(U(event.GetString()));
    });
    for (int box = 0; box < 3; ++box) {
        // Each handler keeps its own copy, so it still knows its box after the loop has ended.
        const L::EBox which = L::EBox(box);
        m_boxes[box]->Bind(wxEVT_COMBOBOX, [this, which](wxCommandEvent& event) {
            if (!Updating())
                Page().OnMarkerChosen(which, U(event.GetString()));
        });
    }
    // Leaving a box takes what was typed into it. GTK's combo box reports no focus loss of
    // its own: once the toolkit is idle, a box that has lost the focus with new text says it.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Lets the other idle handling go on.
        event.Skip();
        if (!Updating() && IsShownOnScreen())
            TakeTypedText();
    });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Text typed just before the click may not have been picked up at idle yet, so it is taken
        // before saving.
        TakeControls();
        Page().OnSaveFileType();
    });
}

void CLoadFileDelimFieldsPg::TakeControls()
{
    using L = CLoadFileDelimFieldsPgLogic;
    for (int box = 0; box < 3; ++box) {
        const std::string typed = U(m_boxes[box]->GetValue());
        if (typed != Page().Box(L::EBox(box)).text)
            Page().OnMarkerEdited(L::EBox(box), typed);
    }
}

// Skips the focused box so that a half-typed marker is not reported. The comparison with the
// logic's text keeps an unchanged box from being reported at every idle pass.
void CLoadFileDelimFieldsPg::TakeTypedText()
{
    using L = CLoadFileDelimFieldsPgLogic;
    wxWindow* focus = wxWindow::FindFocus();
    for (int box = 0; box < 3; ++box) {
        wxComboBox* combo = m_boxes[box];
        // The focus can sit on a child window of the combo box, so the parent is compared too.
        // With a null focus no box is skipped.
        if (focus == combo || (focus && focus->GetParent() == combo))
            continue;
        const std::string typed = U(combo->GetValue());
        if (typed != Page().Box(L::EBox(box)).text)
            Page().OnMarkerEdited(L::EBox(box), typed);
    }
}

void CLoadFileDelimFieldsPg::Update()
{
    using L = CLoadFileDelimFieldsPgLogic;
    CLoadFileDelimFieldsPgLogic& page = Page();
    const SComboState& types = page.FileTypes();
    if (m_fileType->GetCount() != types.entries.size()) {
        m_fileType->Clear();
        for (const std::string& entry : types.entries)
            m_fileType->Append(W(entry));
    }
    m_fileType->SetSelection(types.IndexOf(types.text));
    for (int box = 0; box < 3; ++box) {
        const SComboState& state = page.Box(L::EBox(box));
        if (m_boxes[box]->GetCount() != state.entries.size()) {
            m_boxes[box]->Clear();
            for (const std::string& entry : state.entries)
                m_boxes[box]->Append(W(entry));
        }
        // Comes after the refill, because clearing a combo box drops its text as well. Writing
        // only a differing text leaves the cursor alone, and ChangeValue sends no text event.
        if (U(m_boxes[box]->GetValue()) != state.text)
            m_boxes[box]->ChangeValue(W(state.text));
        m_stars[box]->Show(page.IsStarShown(L::EBox(box)));
    }
    // The preview follows only a valid set of markers.
    if (!page.IsStarShown(L::kField) && !page.IsStarShown(L::kQualifier) && !page.IsStarShown(L::kRow)) {
        // ClearAll removes the columns too, so they are appended again before any row. While a
        // star is shown this block is skipped and the list keeps its last preview.
        m_list->ClearAll();
        for (size_t c = 0; c < page.PreviewColumns(); ++c)
            m_list->AppendColumn(wxEmptyString);
        long item = 0;
        for (const auto& row : page.PreviewRows()) {
            // InsertItem writes column 0 and SetItem the rest: for the row A, B, C it inserts A,
            // then sets B in column 1 and C in column 2. A row without fields still gets an empty
            // line.
            m_list->InsertItem(item, W(row.empty() ? std::string() : row[0]));
            for (size_t c = 1; c < row.size(); ++c)
                m_list->SetItem(item, long(c), W(row[c]));
            ++item;
        }
        // Widths are set last because autosizing measures the items already in the list.
        for (size_t c = 0; c < page.PreviewColumns(); ++c)
            m_list->SetColumnWidth(int(c), wxLIST_AUTOSIZE);
    }
    // Zero means that no focus was requested; an id without a window here is ignored.
    if (const unsigned focus = page.TakeFocusRequest())
        if (wxWindow* box = FindWindow(int(focus)))
            box->SetFocus();
    Layout();
}
