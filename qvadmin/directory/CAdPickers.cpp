/*
 * Keeps the rows, ticks and sort order of the directory pick lists and the entries of the group
 * box, all filled through an IAdPickerSource. A list model fetches its objects into an array and
 * then calls Reset, which lays one row over each object; sorting moves only the rows, so array
 * indexes stay valid. Reset has to follow a change in the array's size, because rows are turned
 * into objects without a range check.
 */
#include "qvadmin/directory/CAdPickers.h"

#include "qvadmin/directory/CActiveDirectory.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <numeric>
#include <strings.h>

namespace ActiveDirectory {

namespace {

class CDomainPickerSource : public IAdPickerSource {
public:
    void ListGroups(std::vector<CAdGroup>& groups) override { CActiveDirectory::ListDomainGroups(groups); }
    void ListUsers(std::vector<CAdUser>& users) override { CActiveDirectory::ListDomainUsers(users); }
    void ListGroupUsers(const CAdGroup& group, std::vector<CAdUser>& users) override { group.ListUsers(users); }
};

int CompareNoCase(const CString& a, const CString& b)
{
    const int r = strcasecmp(a.GetString(), b.GetString());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

} // namespace

IAdPickerSource& DomainPickerSource()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static CDomainPickerSource source;
    return source;
}

void ReportPickerError(long hr, const char* message)
{
    CXLogPPErrorF("_com_error caught, HRESULT = %d", static_cast<int>(hr));
    // Without UI services the error is only logged.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(message, XMB_ICONEXCLAMATION, 0);
}

// ---- CAdListModel ----

void CAdListModel::Reset(size_t count, bool checked)
{
    m_order.resize(count);
    std::iota(m_order.begin(), m_order.end(), size_t(0));
    m_checked.assign(count, checked);
}

void CAdListModel::OnColumnClick(int column)
{
    // The last clicked column starts at -1, so a first click on column 0 sorts ascending instead
    // of reversing, although 0 is already the sort column.
    if (column == m_nLastClicked) {
        m_bAscending = !m_bAscending;
    } else {
        m_nLastClicked = column;
        m_nSortColumn = column;
        m_bAscending = true;
    }
    Sort(-1);
}

void CAdListModel::Sort(int column)
{
    if (column != -1) {
        m_nSortColumn = column;
        m_nLastClicked = column;
        m_bAscending = true;
    }
    // The ticks move with their rows.
    std::vector<std::pair<size_t, bool>> rows;
    for (size_t i = 0; i < m_order.size(); ++i)
        rows.emplace_back(m_order[i], m_checked[i]);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int r = Compare(a.first, b.first, m_nSortColumn);
        // Turning the test round, not the finished rows, keeps equal rows in their present order
        // both ways: b, A, a sorts ascending to A, a, b and then descending to b, A, a.
        return m_bAscending ? r < 0 : r > 0;
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        m_order[i] = rows[i].first;
        m_checked[i] = rows[i].second;
    }
}

void CAdListModel::SelectAll(bool checked) { m_checked.assign(m_checked.size(), checked); }

// ---- CAdGroupListModel ----

void CAdGroupListModel::Populate(IAdPickerSource& source)
{
    m_groups.clear();
    source.ListGroups(m_groups);
    Reset(m_groups.size(), false);
}

size_t CAdGroupListModel::GetCheckedGroups(std::vector<CAdGroup>& groups) const
{
    for (size_t row = 0; row < Count(); ++row)
        if (IsChecked(row))
            groups.push_back(GroupOf(row));
    return Count();
}

int CAdGroupListModel::Compare(size_t first, size_t second, int) const
{
    return CompareNoCase(m_groups[first].GetName(), m_groups[second].GetName());
}

// ---- CAdUserListModel ----

bool CAdUserListModel::ShowUsers(IAdPickerSource& source, const CAdGroup* group)
{
    const std::string key = group ? std::string(group->GetName().GetString()) : std::string("*");
    if (key == m_key)
        return false;
    m_users.clear();
    // The rows go together with the users before the read, so no row points past the emptied array
    // if the read fails.
    Reset(0, true);
    try {
        if (group)
            source.ListGroupUsers(*group, m_users);
        else
            source.ListUsers(m_users);
    } catch (const ado::ComError& e) {
        m_users.clear();
        ReportPickerError(e.Error(), kFetchFailed);
        return true;
    }
    // Set only after a complete read, so a group whose read failed is not taken for the one on
    // show.
    m_key = key;
    Reset(m_users.size(), true);
    // The new rows take over the column and direction already in force for the former ones.
    Sort(-1);
    return true;
}

size_t CAdUserListModel::GetCheckedUsers(std::vector<CAdUser>& users) const
{
    for (size_t row = 0; row < Count(); ++row)
        if (IsChecked(row))
            users.push_back(UserOf(row));
    return Count();
}

int CAdUserListModel::Compare(size_t first, size_t second, int column) const
{
    const CAdUser& a = m_users[first];
    const CAdUser& b = m_users[second];
    switch (column) {
    case 0:
        return CompareNoCase(a.GetSAMAccountName(), b.GetSAMAccountName());
    case 1:
        return CompareNoCase(a.GetGivenName(), b.GetGivenName());
    case 2:
        return CompareNoCase(a.GetSN(), b.GetSN());
    default:
        // An unknown column makes all rows equal, and the stable sort then leaves them as they
        // are.
        return 0;
    }
}

// ---- CAdGroupComboModel ----

void CAdGroupComboModel::Reset()
{
    m_groups.clear();
    m_entries = {{kSystem, -1}};
    m_nSelected = 0;
}

bool CAdGroupComboModel::OnDropDown(IAdPickerSource& source)
{
    // More than one entry means the groups are loaded. A directory that lists no groups is
    // therefore read again at each drop-down.
    if (m_entries.size() != 1)
        return false;
    std::vector<CAdGroup> groups;
    try {
        source.ListGroups(groups);
    } catch (const ado::ComError& e) {
        ReportPickerError(e.Error(), kFetchFailed);
        return true;
    }
    // Entries are added only once the whole list was read.
    m_groups = std::move(groups);
    // Group i lands in entry i + 1 with data i, as "[SYSTEM]" holds entry 0: entry 3 leads to
    // m_groups[2].
    for (size_t i = 0; i < m_groups.size(); ++i)
        m_entries.push_back({m_groups[i].GetName().GetString(), static_cast<int>(i)});
    return true;
}

const CAdGroup* CAdGroupComboModel::GetSelectedGroup() const
{
    if (m_nSelected >= m_entries.size() || m_entries[m_nSelected].data < 0)
        return nullptr;
    // Points into m_groups, so it holds only until Reset or a later load replaces the groups.
    return &m_groups[static_cast<size_t>(m_entries[m_nSelected].data)];
}

} // namespace ActiveDirectory
