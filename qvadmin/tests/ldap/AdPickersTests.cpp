// The directory pickers' rows against the run's directory server: reads of the user list by
// key, nested members, sort clicks, ticks, and the group box's load on drop-down, also when the
// directory does not answer.
#include "qvadmin/directory/CAdPickers.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/directory/tests/support/DirectoryTestServer.h"

#include <gtest/gtest.h>

#include <strings.h>

using namespace ActiveDirectory;

namespace {

// The domain's directory, counting the reads.
class CCountingSource : public IAdPickerSource {
public:
    // The counter goes up before the call is passed on, so a read that ends in an exception is
    // counted as well.
    void ListGroups(std::vector<CAdGroup>& groups) override
    {
        ++reads;
        DomainPickerSource().ListGroups(groups);
    }
    void ListUsers(std::vector<CAdUser>& users) override
    {
        ++reads;
        DomainPickerSource().ListUsers(users);
    }
    void ListGroupUsers(const CAdGroup& group, std::vector<CAdUser>& users) override
    {
        ++reads;
        DomainPickerSource().ListGroupUsers(group, users);
    }
    // One total for all three kinds of read. The tests compare it before and after a step to see
    // whether the directory was asked.
    int reads = 0;
};

// Builds the group without asking the directory. The name becomes the user list's key, and the DN
// is what the expansion starts from.
CAdGroup Group(const char* name)
{
    CAdGroup group;
    group.SetName(name);
    group.SetDistinguishedName(CString(directorytest::GroupDn(name)));
    return group;
}

// Reads the rows in their present order, so the result also shows how the list is sorted.
std::vector<std::string> Accounts(const CAdUserListModel& list)
{
    std::vector<std::string> out;
    for (size_t row = 0; row < list.Count(); ++row)
        out.push_back(list.UserOf(row).GetSAMAccountName().GetString());
    return out;
}

class AdPickers : public directorytest::DirectoryTest {
protected:
    CCountingSource m_source;
    // Stands in for the user interface during the test: message boxes are recorded and can be read
    // back with CallsOf.
    uitest::CScriptedUIServices m_ui;
};

} // namespace

TEST_F(AdPickers, TheUserListReadsOncePerKeyAndListsNestedMembers)
{
    CAdUserListModel list;
    const CAdGroup soloNest = Group("SoloNest"), solo = Group("Solo");
    // The return value says whether a read was made. The second call has the same key and returns
    // false without touching the source.
    EXPECT_TRUE(list.ShowUsers(m_source, &soloNest));
    EXPECT_FALSE(list.ShowUsers(m_source, &soloNest));
    EXPECT_EQ(m_source.reads, 1);
    EXPECT_EQ(list.Key(), "SoloNest");
    // The nested group's member comes too; every row starts ticked, sorted by account name.
    EXPECT_EQ(Accounts(list), (std::vector<std::string>{"AArcher", "p(*)\\q"}));
    EXPECT_TRUE(list.IsChecked(0) && list.IsChecked(1));

    // Only the latest key is remembered. Showing Solo replaces SoloNest, so going back to SoloNest
    // reads again: 1 read before, then 2, then 3.
    EXPECT_TRUE(list.ShowUsers(m_source, &solo));
    EXPECT_TRUE(list.ShowUsers(m_source, &soloNest));
    EXPECT_EQ(m_source.reads, 3);

    // All users under "*".
    EXPECT_TRUE(list.ShowUsers(m_source, nullptr));
    EXPECT_EQ(list.Key(), "*");
    EXPECT_EQ(list.Count(), 625u);
}

TEST_F(AdPickers, ColumnClicksSortAndDeselectAllLeavesNothingChecked)
{
    CAdUserListModel list;
    const CAdGroup staff = Group("Staff");
    ASSERT_TRUE(list.ShowUsers(m_source, &staff));
    // Sets a known column and direction first, because what a click does depends on the current
    // sort.
    list.Sort(0);
    ASSERT_GE(list.Count(), 3u);
    auto first = [&] { return std::string(list.UserOf(0).GetSAMAccountName().GetString()); };
    auto last = [&] { return std::string(list.UserOf(list.Count() - 1).GetSAMAccountName().GetString()); };
    const std::string lowest = first(), highest = last();
    // A click on the column already sorted by reverses the direction; a click on another column,
    // as with 2 below, starts ascending again.
    list.OnColumnClick(0);
    EXPECT_FALSE(list.Ascending());
    EXPECT_EQ(first(), highest);
    list.OnColumnClick(0);
    EXPECT_TRUE(list.Ascending());
    EXPECT_EQ(first(), lowest);
    list.OnColumnClick(2);
    EXPECT_EQ(list.SortColumn(), 2);
    EXPECT_TRUE(list.Ascending());
    // Compared without regard to case, and equal neighbours are allowed. A user without a last
    // name has an empty string here, which sorts before every other value.
    for (size_t row = 1; row < list.Count(); ++row)
        EXPECT_LE(strcasecmp(list.UserOf(row - 1).GetSN().GetString(), list.UserOf(row).GetSN().GetString()), 0);

    // A tick moves with its row.
    list.SelectAll(false);
    list.SetChecked(0, true);
    const std::string ticked = first();
    // Column 2 is already sorted ascending, so this click reverses it and moves the rows around.
    // The tick has to stay with the user and not with row 0.
    list.OnColumnClick(2);
    std::vector<CAdUser> users;
    // The return value is the number of rows in the list, not the number of ticked ones. Callers
    // have to take the latter from the vector's size.
    EXPECT_EQ(list.GetCheckedUsers(users), list.Count());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(std::string(users[0].GetSAMAccountName().GetString()), ticked);

    list.SelectAll(false);
    users.clear();
    EXPECT_EQ(list.GetCheckedUsers(users), list.Count());
    EXPECT_TRUE(users.empty());
}

TEST_F(AdPickers, GroupListAndComboLoadTheSecurityGroups)
{
    CAdGroupListModel groups;
    // Unlike the user list, the group list starts with no row ticked: ticking row 1 below leaves
    // exactly one checked group.
    groups.Populate(m_source);
    groups.Sort(0);
    ASSERT_EQ(groups.Count(), 8u);
    EXPECT_EQ(std::string(groups.GroupOf(0).GetName().GetString()), "CycleA");
    groups.SetChecked(1, true);
    std::vector<CAdGroup> checked;
    EXPECT_EQ(groups.GetCheckedGroups(checked), 8u);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(std::string(checked[0].GetName().GetString()), "CycleB");

    CAdGroupComboModel combo;
    // Nothing has been loaded or selected yet, so callers must be ready for a null pointer.
    EXPECT_EQ(combo.GetSelectedGroup(), nullptr);
    const int before = m_source.reads;
    EXPECT_TRUE(combo.OnDropDown(m_source));
    EXPECT_FALSE(combo.OnDropDown(m_source)); // read once per Reset
    EXPECT_EQ(m_source.reads, before + 1);
    // The eight security groups plus the fixed first entry "[SYSTEM]". Index 0 is therefore no
    // group, and Select(1) picks the first real one.
    ASSERT_EQ(combo.Entries().size(), 9u);
    EXPECT_EQ(combo.Entries()[0].text, "[SYSTEM]");
    combo.Select(1);
    ASSERT_TRUE(combo.GetSelectedGroup());
    EXPECT_EQ(combo.Entries()[1].text, combo.GetSelectedGroup()->GetName().GetString());
    // Drops the loaded groups, keeps "[SYSTEM]" and lets the next drop-down read again.
    combo.Reset();
    EXPECT_EQ(combo.Entries().size(), 1u);
    EXPECT_TRUE(combo.OnDropDown(m_source));
}

TEST_F(AdPickers, WithoutTheDirectoryTheErrorsAreShownAndTheNextTryReadsAgain)
{
    directorytest::PointSettingsAtNothing();
    CAdUserListModel list;
    // True although nothing was loaded: it reports that a read was tried, not that it worked. The
    // list stays empty and the failure goes to a message box.
    EXPECT_TRUE(list.ShowUsers(m_source, nullptr));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Key(), ""); // unchanged: the same call tries again
    EXPECT_TRUE(list.ShowUsers(m_source, nullptr));

    CAdGroupComboModel combo;
    // A failed load must not count as loaded, or the second drop-down below would return false and
    // the groups would stay missing until a Reset.
    EXPECT_TRUE(combo.OnDropDown(m_source));
    EXPECT_EQ(combo.Entries().size(), 1u); // "[SYSTEM]" only
    EXPECT_TRUE(combo.OnDropDown(m_source));

    const auto boxes = m_ui.CallsOf("MessageBox");
    // Two tries of the user list and two of the combo, one box for each. Boxes 0 and 1 therefore
    // belong to the list, 2 and 3 to the combo.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, CAdUserListModel::kFetchFailed);
    EXPECT_EQ(boxes[2].text, CAdGroupComboModel::kFetchFailed);
}
