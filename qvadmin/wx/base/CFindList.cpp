/*
 * Connects a text box and a virtual list through m_model, which holds the names, the filter and
 * the choice. Typing and the movement keys change the model, and ShowRows then brings the list
 * into line; a click in the list goes straight to the model. An item is an index into the full
 * vector of names, a row an index into what the filter leaves, so each crossing goes through
 * ItemOfRow or RowOfItem.
 */
#include "qvadmin/wx/base/CFindList.h"

#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The list asks its model for the rows it draws.
class CFindRows : public wxListView {
public:
    CFindRows(wxWindow* parent, const CFindListModel& model)
        : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxBORDER_THEME),
          m_model(model)
    {
        AppendColumn(wxString());
        // Skip keeps the list's own size handling; the single column then fills the client width,
        // but never falls below 40 pixels.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            SetColumnWidth(0, std::max(GetClientSize().GetWidth(), 40));
        });
    }

private:
    wxString OnGetItemText(long row, long) const override
    {
        // A row the model no longer has is drawn empty.
        const int item = m_model.ItemOfRow(row);
        return item < 0 ? wxString() : wxString::FromUTF8(m_model.ItemText(item));
    }

    const CFindListModel& m_model;
};

} // namespace

CFindList::CFindList(wxWindow* parent, wxWindowID id, int visibleRows) : wxPanel(parent, id)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(new wxStaticText(this, wxID_ANY, "Find:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_find = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    findRow->Add(m_find, 1);
    top->Add(findRow, 0, wxEXPAND | wxBOTTOM, 4);
    m_list = new CFindRows(this, m_model);
    const int rowHeight = m_list->GetCharHeight() + FromDIP(8);
    m_list->SetMinSize(wxSize(FromDIP(220), rowHeight * visibleRows + FromDIP(6)));
    top->Add(m_list, 1, wxEXPAND);
    SetSizer(top);

    m_find->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFindText(); });
    // The movement keys are not skipped, so the text box never sees them and the focus stays in it
    // while the choice moves. A page counts as at least one row, even when the list is too low to
    // show one.
    m_find->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_DOWN: MoveChoice(1); return;
        case WXK_UP: MoveChoice(-1); return;
        case WXK_PAGEDOWN: MoveChoice(std::max(1, m_list->GetCountPerPage())); return;
        case WXK_PAGEUP: MoveChoice(-std::max(1, m_list->GetCountPerPage())); return;
        default: event.Skip();
        }
    });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        // The list's own echo of the row ShowRows chose is no choice of the person's.
        const int item = m_model.ItemOfRow(event.GetIndex());
        if (item >= 0 && !m_bShowing)
            m_model.Select(item);
    });
}

void CFindList::Set(std::vector<std::string> texts)
{
    m_model.SetItems(std::move(texts));
    // ChangeValue sends no text event, so OnFindText does not run and the rows are shown once.
    m_find->ChangeValue(wxString());
    ShowRows();
}

void CFindList::SetSelection(int item)
{
    // Selecting can make the model drop its filter. The box is then emptied to match, or it would
    // show a filter that no longer applies.
    const bool filtered = !m_model.Filter().empty();
    m_model.Select(item);
    if (filtered && m_model.Filter().empty())
        m_find->ChangeValue(wxString());
    ShowRows();
}

bool CFindList::Enable(bool enable)
{
    // False means the state was already as asked, so there is nothing to repaint.
    if (!wxPanel::Enable(enable))
        return false;
    m_list->SetForegroundColour(enable ? wxNullColour : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    ShowRows();
    return true;
}

void CFindList::OnFindText()
{
    m_model.SetFilter(m_find->GetValue().utf8_string());
    ShowRows();
}

void CFindList::MoveChoice(int by)
{
    if (m_model.RowCount() == 0)
        return;
    const long row = m_model.RowOfItem(m_model.Selection());
    const long last = long(m_model.RowCount()) - 1;
    // With no choice among the rows, any key goes to row 0. Otherwise the move stops at the ends:
    // of 10 rows, row 7 plus a page of 6 gives row 9.
    const long next = std::clamp(row < 0 ? 0 : row + by, 0L, last);
    m_model.Select(m_model.ItemOfRow(next));
    ShowRows();
}

void CFindList::ShowRows()
{
    m_bShowing = true;
    // The count is set first, so that the row selected below exists and a formerly shown row
    // beyond the new end is left alone.
    m_list->SetItemCount(long(m_model.RowCount()));
    const long row = IsThisEnabled() ? m_model.RowOfItem(m_model.Selection()) : -1;
    // The toolkit's own selection follows the model's; only the row it showed chosen is cleared
    // (asking the list for its selected rows walks every row).
    if (m_shownRow >= 0 && m_shownRow != row && m_shownRow < m_list->GetItemCount())
        m_list->Select(m_shownRow, false);
    m_shownRow = row;
    if (row >= 0) {
        m_list->Select(row, true);
        m_list->Focus(row);
        m_list->EnsureVisible(row);
    }
    // The same row numbers may now stand for other names, so the visible rows are drawn again.
    m_list->Refresh();
    m_bShowing = false;
}
