/*
 * Check-box lists and a group box that show what their models hold. A tick, a header click or a
 * menu command goes to the model first, and ShowRows then rebuilds the list, or SelectAll sets its
 * ticks. Row numbers in the list and in the model must agree, so ShowRows has to follow each
 * change of the model's rows or order. The base class owns the row loop and the events, while the
 * derived lists supply columns and cell text through FillRow. Models and directory sources are
 * held by reference and must outlive the controls.
 */
#include "qvadmin/wx/directory/CAdPickerDlgControls.h"

#include "qvadmin/wx/base/AdminImages.h"

#include "fileutil/progress/CGlobalWaitCursor.h"

#include <wx/imaglist.h>
#include <wx/menu.h>

namespace ActiveDirectory {

// ---- CAdListCtrl ----

CAdListCtrl::CAdListCtrl(wxWindow* parent, wxWindowID id, CAdListModel& model, IAdPickerSource& source)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_SUNKEN),
      m_model(model),
      m_source(source)
{
    // No rows are shown from this constructor: ShowRows calls FillRow, which is pure virtual until
    // the derived class is built.
    EnableCheckBoxes(true);
    // AssignImageList gives the images to the control, which deletes them. Without a list the rows
    // simply have no pictures.
    if (wxImageList* images = AdminImages::LoadImageList(AdminImages::ItemStrip, 16, 16, true))
        AssignImageList(images, wxIMAGE_LIST_SMALL);
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { OnChecked(e, true); });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { OnChecked(e, false); });
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { ClickColumn(e.GetColumn()); });
    Bind(wxEVT_CONTEXT_MENU, &CAdListCtrl::OnContextMenu, this);
}

void CAdListCtrl::ShowRows()
{
    // Frozen while every row is removed and added again, so the list repaints once at the end.
    Freeze();
    DeleteAllItems();
    for (size_t row = 0; row < m_model.Count(); ++row) {
        const long item = InsertItem(long(row), wxString());
        FillRow(item, row);
        SetItemData(item, long(m_model.ObjectOf(row)));
        CheckItem(item, m_model.IsChecked(row));
    }
    Thaw();
}

void CAdListCtrl::OnChecked(wxListEvent& event, bool checked)
{
    // The index is checked against the model, since the model can be refilled before ShowRows has
    // replaced the old rows.
    const long item = event.GetIndex();
    if (item >= 0 && size_t(item) < m_model.Count())
        m_model.SetChecked(size_t(item), checked);
}

void CAdListCtrl::SelectAll(bool checked)
{
    // Only the ticks change, so the rows are not rebuilt and the list keeps its scroll position.
    m_model.SelectAll(checked);
    for (long item = 0; item < GetItemCount(); ++item)
        CheckItem(item, checked);
}

void CAdListCtrl::ClickColumn(int column)
{
    m_model.OnColumnClick(column);
    ShowRows();
}

void CAdListCtrl::Sort(int column)
{
    m_model.Sort(column);
    ShowRows();
}

void CAdListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    wxMenu menu;
    // Access keys as every menu of the program has them.
    menu.Append(CAdListModel::kSelectAll, wxString("&") + CAdListModel::kSelectAllText);
    menu.Append(CAdListModel::kDeselectAll, wxString("&") + CAdListModel::kDeselectAllText);
    // A menu opened from the keyboard carries no mouse position and opens at the list's top left
    // corner. Other positions arrive in screen coordinates.
    wxPoint at = event.GetPosition();
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    switch (GetPopupMenuSelectionFromUser(menu, at)) {
    case CAdListModel::kSelectAll:
        SelectAll(true);
        break;
    case CAdListModel::kDeselectAll:
        SelectAll(false);
        break;
    default:
        break;
    }
}

// ---- CAdGroupListCtrl ----

CAdGroupListCtrl::CAdGroupListCtrl(wxWindow* parent, wxWindowID id, CAdGroupListModel& model,
                                   IAdPickerSource& source)
    : CAdListCtrl(parent, id, model, source), m_model(model)
{
    AppendColumn("Name", wxLIST_FORMAT_LEFT);
    SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
}

void CAdGroupListCtrl::Populate()
{
    m_model.Populate(Source());
    ShowRows();
    // Fits the column to the longest name, or to its header when there are no rows to measure.
    SetColumnWidth(0, GetItemCount() ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
}

void CAdGroupListCtrl::FillRow(long item, size_t row)
{
    SetItem(item, 0, wxString::FromUTF8(m_model.GroupOf(row).GetName().GetString()), CAdGroupListModel::kGroupImage);
}

// ---- CAdUserListCtrl ----

CAdUserListCtrl::CAdUserListCtrl(wxWindow* parent, wxWindowID id, CAdUserListModel& model, IAdPickerSource& source)
    : CAdListCtrl(parent, id, model, source), m_model(model)
{
    // The base constructor fixes the window style, so the grid lines are added afterwards.
    SetWindowStyleFlag(GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 200);
    AppendColumn("First Name", wxLIST_FORMAT_LEFT, 100);
    AppendColumn("Last Name", wxLIST_FORMAT_LEFT, 100);
}

void CAdUserListCtrl::ShowUsers(const CAdGroup* group)
{
    CGlobalWaitCursor wait;
    // The wait cursor covers both the load and the filling of rows. When the model returns false
    // the rows stay as they are.
    if (m_model.ShowUsers(Source(), group))
        ShowRows();
}

void CAdUserListCtrl::FillRow(long item, size_t row)
{
    const CAdUser& user = m_model.UserOf(row);
    SetItem(item, 0, wxString::FromUTF8(user.GetSAMAccountName().GetString()),
            user.GetDisabled() ? CAdUserListModel::kDisabledImage : CAdUserListModel::kEnabledImage);
    SetItem(item, 1, wxString::FromUTF8(user.GetGivenName().GetString()));
    SetItem(item, 2, wxString::FromUTF8(user.GetSN().GetString()));
}

// ---- CAdGroupComboBox ----

CAdGroupComboBox::CAdGroupComboBox(wxWindow* parent, wxWindowID id, CAdGroupComboModel& model,
                                   IAdPickerSource& source)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
      m_model(model),
      m_source(source)
{
    ShowEntries();
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { DropDown(); });
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        if (GetSelection() != wxNOT_FOUND)
            m_model.Select(size_t(GetSelection()));
        // Skip passes the event on to the parent windows, which then find the model's selection
        // already updated.
        e.Skip();
    });
}

void CAdGroupComboBox::Reset()
{
    m_model.Reset();
    ShowEntries();
}

void CAdGroupComboBox::DropDown()
{
    CGlobalWaitCursor wait;
    if (m_model.OnDropDown(m_source))
        ShowEntries();
}

void CAdGroupComboBox::ShowEntries()
{
    // Entries are appended in model order, so a position in the box is also the model's index. A
    // selection at or past the count, such as 0 with no entries, leaves the box without one.
    const size_t selected = m_model.Selected();
    Clear();
    for (const auto& entry : m_model.Entries())
        Append(wxString::FromUTF8(entry.text));
    if (selected < GetCount())
        SetSelection(int(selected));
}

} // namespace ActiveDirectory
