#pragma once
// The directory pickers of the list-import wizard's directory pages: check-box lists of
// security groups (CAdGroupListCtrl) and of users (CAdUserListCtrl, all directory users or one
// group's members) with a "Select All" / "Deselect All" menu and column sorting, and the group
// box (CAdGroupComboBox) that chooses which group the user list shows, loaded on its first
// drop-down. The rows, their order and ticks are the models' of CAdPickers; these controls only
// show them and forward clicks.
#include "qvadmin/directory/CAdPickers.h"

#include <wx/combobox.h>
#include <wx/listctrl.h>

#include <vector>

namespace ActiveDirectory {

class CAdListCtrl : public wxListCtrl {
public:
    // Shows the model's rows with their ticks, in its order.
    void ShowRows();
    // Ticks or clears every row (the menu's commands 1000 and 1001).
    void SelectAll(bool checked);
    // A click on the column header, as the list gives it.
    void ClickColumn(int column);
    // Sorts as CAdListModel::Sort and shows the rows again.
    void Sort(int column);

protected:
    CAdListCtrl(wxWindow* parent, wxWindowID id, CAdListModel& model, IAdPickerSource& source);
    virtual void FillRow(long item, size_t row) = 0;
    IAdPickerSource& Source() { return m_source; }

private:
    void OnChecked(wxListEvent& event, bool checked);
    void OnContextMenu(wxContextMenuEvent& event);

    CAdListModel& m_model;
    IAdPickerSource& m_source;
};

class CAdGroupListCtrl : public CAdListCtrl {
public:
    // The rows are the model's (not owned), which outlives the control.
    CAdGroupListCtrl(wxWindow* parent, wxWindowID id, CAdGroupListModel& model,
                     IAdPickerSource& source = DomainPickerSource());
    // Lists every security group; directory errors pass to the caller.
    void Populate();
    size_t GetCheckedGroups(std::vector<CAdGroup>& groups) const { return m_model.GetCheckedGroups(groups); }
    CAdGroupListModel& Model() { return m_model; }

protected:
    void FillRow(long item, size_t row) override;

private:
    CAdGroupListModel& m_model;
};

class CAdUserListCtrl : public CAdListCtrl {
public:
    CAdUserListCtrl(wxWindow* parent, wxWindowID id, CAdUserListModel& model,
                    IAdPickerSource& source = DomainPickerSource());
    // The group's members, or all users without one (errors are shown, see CAdUserListModel).
    void ShowUsers(const CAdGroup* group);
    size_t GetCheckedUsers(std::vector<CAdUser>& users) const { return m_model.GetCheckedUsers(users); }
    CAdUserListModel& Model() { return m_model; }

protected:
    void FillRow(long item, size_t row) override;

private:
    CAdUserListModel& m_model;
};

class CAdGroupComboBox : public wxComboBox {
public:
    CAdGroupComboBox(wxWindow* parent, wxWindowID id, CAdGroupComboModel& model,
                     IAdPickerSource& source = DomainPickerSource());
    // Shows the model's entries and selection.
    void ShowEntries();
    // Only "[SYSTEM]", selected.
    void Reset();
    // What the box's drop-down does: loads the groups while it holds only "[SYSTEM]".
    void DropDown();
    // Null for "[SYSTEM]".
    const CAdGroup* GetSelectedGroup() const { return m_model.GetSelectedGroup(); }
    CAdGroupComboModel& Model() { return m_model; }

private:
    CAdGroupComboModel& m_model;
    IAdPickerSource& m_source;
};

} // namespace ActiveDirectory
