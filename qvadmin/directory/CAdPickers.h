#pragma once
// What the directory pickers of the list-import wizard decide, without windows: the rows of the
// group and user check lists with their sort, the user list's key of what it shows, and the
// group box's entries loaded on its first drop-down. The windows (CAdListCtrl and its lists,
// CAdGroupComboBox) show these rows and forward clicks.
#include "qvadmin/directory/CAdGroup.h"
#include "qvadmin/directory/CAdUser.h"

#include <functional>
#include <string>
#include <vector>

namespace ActiveDirectory {

// Where the pickers read the directory; raises the directory's COM error. The program reads
// the domain's directory; tests may count the reads.
class IAdPickerSource {
public:
    virtual ~IAdPickerSource() = default;
    virtual void ListGroups(std::vector<CAdGroup>& groups) = 0;
    virtual void ListUsers(std::vector<CAdUser>& users) = 0;
    virtual void ListGroupUsers(const CAdGroup& group, std::vector<CAdUser>& users) = 0;
};
// Over CActiveDirectory's domain lists and CAdGroup::ListUsers (nested groups included).
IAdPickerSource& DomainPickerSource();

// The sort and ticks shared by both lists. Row i shows object Order()[i] of the list's array.
class CAdListModel {
public:
    enum { kSelectAll = 1000, kDeselectAll = 1001 };
    static constexpr const char* kSelectAllText = "Select All";
    static constexpr const char* kDeselectAllText = "Deselect All";

    virtual ~CAdListModel() = default;
    // A click on a column header: the same column again reverses the order, another sorts
    // ascending by it.
    void OnColumnClick(int column);
    // A column other than -1 becomes the sort and last clicked column, ascending; -1 sorts
    // again by the current column and order.
    void Sort(int column);
    void SelectAll(bool checked);

    size_t Count() const { return m_order.size(); }
    // The array index of the row, and its tick.
    size_t ObjectOf(size_t row) const { return m_order[row]; }
    bool IsChecked(size_t row) const { return m_checked[row]; }
    void SetChecked(size_t row, bool checked) { m_checked[row] = checked; }
    int SortColumn() const { return m_nSortColumn; }
    bool Ascending() const { return m_bAscending; }

protected:
    // Compared without regard to case; 0 in the base.
    virtual int Compare(size_t first, size_t second, int column) const { return 0; }
    void Reset(size_t count, bool checked);

private:
    std::vector<size_t> m_order;
    std::vector<bool> m_checked;
    int m_nSortColumn = 0;
    int m_nLastClicked = -1;
    bool m_bAscending = true;
};

class CAdGroupListModel : public CAdListModel {
public:
    static constexpr int kGroupImage = 14;
    // Lists every security group; directory errors pass to the caller.
    void Populate(IAdPickerSource& source);
    // Appends the group of every ticked row in row order; answers the number of rows.
    size_t GetCheckedGroups(std::vector<CAdGroup>& groups) const;
    const CAdGroup& GroupOf(size_t row) const { return m_groups[ObjectOf(row)]; }

protected:
    int Compare(size_t first, size_t second, int column) const override;

private:
    std::vector<CAdGroup> m_groups;
};

class CAdUserListModel : public CAdListModel {
public:
    enum { kEnabledImage = 7, kDisabledImage = 8 };
    static constexpr const char* kFetchFailed =
        "Failed to fetch user list from Active Directory. The Active Directory may no longer be available or you "
        "may not have permission to list users.";
    // A group's members (nested groups included), or all directory users without one; nothing
    // when that is what is shown already. A directory error is logged and shown, and leaves the
    // list empty and the key as it was. Answers whether the directory was read.
    bool ShowUsers(IAdPickerSource& source, const CAdGroup* group);
    size_t GetCheckedUsers(std::vector<CAdUser>& users) const;
    const CAdUser& UserOf(size_t row) const { return m_users[ObjectOf(row)]; }
    // A group's name, "*" for all users, empty before the first load.
    const std::string& Key() const { return m_key; }

protected:
    int Compare(size_t first, size_t second, int column) const override;

private:
    std::vector<CAdUser> m_users;
    std::string m_key;
};

class CAdGroupComboModel {
public:
    static constexpr const char* kSystem = "[SYSTEM]";
    static constexpr const char* kFetchFailed =
        "Failed to get group list! The Active Directory may no longer be available or you may not have "
        "permission to list groups.";
    struct SEntry {
        std::string text;
        int data; // the group's index, -1 for "[SYSTEM]"
    };
    CAdGroupComboModel() { Reset(); }
    // Only "[SYSTEM]", selected.
    void Reset();
    // With only "[SYSTEM]" in the box the groups are read (a directory error is logged and
    // shown, the box keeps "[SYSTEM]"); otherwise nothing. Answers whether it read.
    bool OnDropDown(IAdPickerSource& source);
    const std::vector<SEntry>& Entries() const { return m_entries; }
    void Select(size_t entry) { m_nSelected = entry; }
    size_t Selected() const { return m_nSelected; }
    // Null for "[SYSTEM]".
    const CAdGroup* GetSelectedGroup() const;

private:
    std::vector<CAdGroup> m_groups;
    std::vector<SEntry> m_entries;
    size_t m_nSelected = 0;
};

// Logs "_com_error caught, HRESULT = %d" and shows the message (through the UI services).
void ReportPickerError(long hr, const char* message);

} // namespace ActiveDirectory
