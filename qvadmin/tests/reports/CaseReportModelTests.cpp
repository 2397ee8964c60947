// The case report tree against a recording tree: a case's folders, the placeholders of an
// unmanaged case and what a change to managed does, inactive users by the option, updates in
// place, the categories, the tips and the drops on the two folders.
#include "qvadmin/reports/CCaseReportModel.h"
#include "qvadmin/tests/support/RecordingReportTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using QVFC::LIdent;

namespace {

// The login name is built from the id, so User(11, "Alice Archer") gets "u11", the text the tip
// test expects after "Username:". State 'A' is the default; 'I' makes the user one that the
// inactive option hides or shows.
QVDB::SUserEntryEx User(int id, const char* name, char state = 'A')
{
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(id);
    user.m_strDisplayName = name;
    user.m_strUserName = std::string("u") + std::to_string(id);
    user.m_strRoleName = "Reader User";
    user.m_cState = state;
    return user;
}

// Builds the same case on each call. The tests load a new set before every Merge, so nothing an
// earlier Merge or edit did to the data carries over into the next step.
SCaseReportData Load(int state)
{
    SCaseReportData data;
    data.entry.m_ident = LIdent(50);
    data.entry.m_strName = "Managed One";
    data.entry.m_strLocation = "/cases/one";
    data.entry.m_strClientRef = "CM-1";
    // The state is a set of bits, and bit 2 makes the case unmanaged: 0 and 8 give real member
    // lists, 2 gives placeholders.
    data.entry.m_nState = state;
    QVDB::SQuarrelEntry group;
    group.m_ident = LIdent(1);
    group.m_strName = "Review";
    data.groups.emplace(group.m_ident, group);
    // The one group object is filled again for the second entry; emplace has already stored a copy
    // of the first, so "Review" stays as it was.
    group.m_ident = LIdent(2);
    group.m_strName = "Litigation";
    data.groups.emplace(group.m_ident, group);
    // The ids run 10, 11, 12 while the names run Xena, Alice, Ivan. Id order and name order
    // therefore differ, and a sorted folder can be told from one in map order.
    for (auto user : {User(10, "Xena Fixed"), User(11, "Alice Archer"), User(12, "Ivan Idle", 'I')})
        data.users.emplace(user.m_ident, user);
    // Xena is also offline and Alice also has the case open, so both appear in two folders and
    // need a separate item and image in each.
    data.offlineUsers.emplace(LIdent(10), User(10, "Xena Fixed"));
    data.openUsers.emplace(LIdent(11), User(11, "Alice Archer"));
    data.categories = {"No custom categories are defined for this case."};
    return data;
}

// Stands in for the real commands. The two that a drop on the case report should reach record
// themselves and succeed; the others fail without a record, so a drop sent to the wrong command
// shows up as a missing call.
class CRecordingCommands : public IAdminListCommands {
public:
    bool DeleteCases(CEntitySelection&) override { return false; }
    bool AddQuarrelCases(const LIdent&, CEntitySelection&) override { return false; }
    bool AddUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool DeleteQuarrels(CEntitySelection&) override { return false; }
    bool CopyQuarrels(CEntitySelection&) override { return false; }
    bool AddCaseQuarrels(const LIdent& c, CEntitySelection& groups, bool) override
    {
        // One string holds the command, the selection's size and the target, so a wrong case id
        // drops " to 50" and fails the comparison.
        calls.push_back("AddCaseQuarrels " + std::to_string(groups.size()) + (c == LIdent(50) ? " to 50" : ""));
        return true;
    }
    bool AddUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool SetUsersState(CEntitySelection&, char) override { return false; }
    bool DeleteUsers(CEntitySelection&) override { return false; }
    bool AddCaseUsers(const LIdent& c, CEntitySelection& users, bool) override
    {
        // The size is read during the call, because the drop leaves the selection empty
        // afterwards.
        calls.push_back("AddCaseUsers " + std::to_string(users.size()) + (c == LIdent(50) ? " to 50" : ""));
        return true;
    }
    bool AddQuarrelUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool SetUserRole(const LIdent&, int) override { return false; }
    bool RemoveUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool RemoveUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOnline(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOffline(const LIdent&, CEntitySelection&) override { return false; }
    std::vector<std::string> calls;
};

} // namespace

// Merges the same case three times, with the option off, on and off again, and checks that the
// tree is updated rather than rebuilt.
TEST(CaseReportModel, ManagedCaseFoldersSortedWithInactiveUsersByTheOption)
{
    CRecordingTree tree;
    CCaseReportModel model(nullptr, tree);
    SCaseReportData data = Load(8); // another bit than 2: still managed
    model.Merge(data, false);
    ASSERT_TRUE(model.ShowsCase());
    EXPECT_EQ(15, tree.Image(model.Root()));
    // Shown gives each child as its text, a slash and its image number. The space before "/23"
    // belongs to the folder's text.
    EXPECT_EQ((std::vector<std::string>{"Groups/13", "Users/6", "Offline Users/11", "Open Users/9",
                                        "Custom Category /23"}),
              tree.Shown(model.Root()));
    EXPECT_EQ((std::vector<std::string>{"Litigation/14", "Review/14"}), tree.Shown(model.FolderItem(CCaseReportModel::eGroups)));
    // Ivan has state 'I' and the option is off, so only two of the three loaded users appear.
    EXPECT_EQ((std::vector<std::string>{"Alice Archer/7", "Xena Fixed/7"}), tree.Shown(model.FolderItem(CCaseReportModel::eUsers)));
    // The image depends on the folder as well as the user: Xena is 7 under Users but 12 here, and
    // Alice is 7 there but 10 under Open Users.
    EXPECT_EQ(std::vector<std::string>{"Xena Fixed/12"}, tree.Shown(model.FolderItem(CCaseReportModel::eOffline)));
    EXPECT_EQ(std::vector<std::string>{"Alice Archer/10"}, tree.Shown(model.FolderItem(CCaseReportModel::eOpen)));
    EXPECT_EQ(std::vector<std::string>{"No custom categories are defined for this case./22"},
              tree.Shown(model.FolderItem(CCaseReportModel::eCategories)));

    // With the option on the inactive user comes back, dotted; a renamed user is set in place.
    data = Load(8);
    // Only the display name changes and the id stays 10, so the model can match the existing item
    // and set its text.
    data.users.find(LIdent(10))->second.m_strDisplayName = "Xena Renamed";
    // Kept from before the Merge: an equal root afterwards shows that the same case did not get a
    // new tree.
    const CCaseReportModel::Item root = model.Root();
    model.Merge(data, true);
    EXPECT_EQ(root, model.Root());
    EXPECT_EQ((std::vector<std::string>{"Alice Archer/7", "Ivan Idle/8", "Xena Renamed/7"}),
              tree.Shown(model.FolderItem(CCaseReportModel::eUsers)));
    // And off again: it goes from every folder.
    data = Load(8);
    model.Merge(data, false);
    // The newly loaded data also has the old name again, so this checks the rename back as well as
    // Ivan's removal.
    EXPECT_EQ((std::vector<std::string>{"Alice Archer/7", "Xena Fixed/7"}), tree.Shown(model.FolderItem(CCaseReportModel::eUsers)));

    // Index 0 is Alice because the folder is sorted by display name.
    const CCaseReportModel::Item alice = tree.Children(model.FolderItem(CCaseReportModel::eUsers))[0];
    EXPECT_EQ("User: Alice Archer\nUsername: u11\nUser Type: Reader User", model.ToolTip(alice));
    EXPECT_EQ("Case: Managed One\nPath: /cases/one\nClient-Matter: CM-1", model.ToolTip(model.Root()));
    // A folder stands for no entity and so has no tip, while the root above answers with the
    // case's own.
    EXPECT_EQ("", model.ToolTip(model.FolderItem(CCaseReportModel::eUsers)));
    EXPECT_EQ(CEntity(CEntity::eUser, LIdent(11), ""), model.EntityOf(alice));
    EXPECT_EQ(CEntity::eCase, model.EntityOf(model.Root()).m_nType);
}

// Takes one tree through four states: unmanaged, managed, another case and no case. Each step
// starts from what the one before left in the tree.
TEST(CaseReportModel, UnmanagedCaseShowsPlaceholdersUntilItIsManaged)
{
    CRecordingTree tree;
    CCaseReportModel model(nullptr, tree);
    // The data still holds two groups and three users. Seeing one placeholder in each folder shows
    // that bit 2 overrides the lists.
    SCaseReportData data = Load(2);
    model.Merge(data, true);
    EXPECT_EQ(1, tree.Image(model.Root()));
    EXPECT_EQ(std::vector<std::string>{"[All Groups have access]/14"}, tree.Shown(model.FolderItem(CCaseReportModel::eGroups)));
    // The placeholder replaces the user list even with the inactive option on, so Ivan does not
    // appear beside it.
    EXPECT_EQ(std::vector<std::string>{"[All Users have access]/7"}, tree.Shown(model.FolderItem(CCaseReportModel::eUsers)));
    // Only Groups and Users get placeholders; the offline list is still read from the data.
    EXPECT_EQ(std::vector<std::string>{"Xena Fixed/12"}, tree.Shown(model.FolderItem(CCaseReportModel::eOffline)));
    const CCaseReportModel::Item placeholder = tree.Children(model.FolderItem(CCaseReportModel::eUsers))[0];
    // Its text looks like a member, but it maps to eNone, so code asking for the entity behind the
    // item finds nothing to act on.
    EXPECT_EQ(CEntity::eNone, model.EntityOf(placeholder).m_nType);

    // Same id 50 with the bit cleared: the placeholders have to go and the real members take their
    // place.
    data = Load(0);
    model.Merge(data, true);
    EXPECT_EQ(15, tree.Image(model.Root()));
    EXPECT_EQ((std::vector<std::string>{"Litigation/14", "Review/14"}), tree.Shown(model.FolderItem(CCaseReportModel::eGroups)));
    EXPECT_EQ((std::vector<std::string>{"Alice Archer/7", "Ivan Idle/8", "Xena Fixed/7"}),
              tree.Shown(model.FolderItem(CCaseReportModel::eUsers)));

    // Another case rebuilds the tree; no case empties it.
    data = Load(0);
    // Nothing but the id differs from the data merged before, so the new root below comes from the
    // id alone.
    data.entry.m_ident = LIdent(51);
    const CCaseReportModel::Item before = model.Root();
    model.Merge(data, true);
    EXPECT_NE(before, model.Root());
    // One root means the old case's tree was removed, not left beside the new one.
    EXPECT_EQ(1u, tree.roots.size());
    // Default data names no case, and the model reads that as nothing to show.
    SCaseReportData none;
    model.Merge(none, true);
    EXPECT_FALSE(model.ShowsCase());
    EXPECT_TRUE(tree.roots.empty());
}

// Groups and Users accept drops and pass them to the command for the shown case; Open Users and
// the root refuse them.
TEST(CaseReportModel, DropsAddToTheCaseOnlyOnTheirFolders)
{
    CRecordingTree tree;
    CCaseReportModel model(nullptr, tree);
    SCaseReportData data = Load(0);
    model.Merge(data, true);
    CRecordingCommands commands;
    // The selection is keyed by id, and each key repeats the id inside its entity.
    CEntitySelection dropped{{LIdent(3), CEntity(CEntity::eQuarrel, LIdent(3), "G")}};
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(CCaseReportModel::eGroups), commands));
    // The recording command only reads the size, so it is Drop itself that empties the selection.
    EXPECT_TRUE(dropped.empty());
    // Filled again because the drop before emptied it.
    dropped = {{LIdent(4), CEntity(CEntity::eUser, LIdent(4), "U")}, {LIdent(5), CEntity(CEntity::eUser, LIdent(5), "V")}};
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(CCaseReportModel::eUsers), commands));
    dropped = {{LIdent(4), CEntity(CEntity::eUser, LIdent(4), "U")}};
    EXPECT_FALSE(model.Drop(dropped, model.FolderItem(CCaseReportModel::eOpen), commands));
    EXPECT_FALSE(model.Drop(dropped, model.Root(), commands));
    // Exactly two records, so the two refused drops reached no command.
    EXPECT_EQ((std::vector<std::string>{"AddCaseQuarrels 1 to 50", "AddCaseUsers 2 to 50"}), commands.calls);
}

// Remove sorts the selected items into users and groups and hands each set to its own callback
// together with the case id.
TEST(CaseReportModel, RemovalTakesMembersUsersFirstAndLeavesOpenAndOfflineItems)
{
    CRecordingTree tree;
    CCaseReportModel model(nullptr, tree);
    SCaseReportData data = Load(0);
    // With the option off, Users holds exactly Alice and Xena, which the indexes 0 and 1 below
    // rely on.
    model.Merge(data, false);
    std::vector<std::string> calls;
    // Makes a callback that records its call and returns a preset result. The name and result are
    // captured by value because the callback is used after remover has returned; the call list is
    // shared by reference.
    auto remover = [&calls](const char* what, bool result) {
        return [&calls, what, result](const LIdent& c, const CEntitySelection& entities) {
            calls.push_back(std::string(what) + " " + std::to_string(entities.size()) + (c == LIdent(50) ? " from 50" : ""));
            return result;
        };
    };
    using M = CCaseReportModel;
    // The group comes first here while "users" is recorded first, so the order comes from Remove
    // and not from the selection. The offline and open items add nothing: the count is 2 users,
    // not 4.
    const std::vector<M::Item> selected{tree.Children(model.FolderItem(M::eGroups))[0],
                                        tree.Children(model.FolderItem(M::eUsers))[0],
                                        tree.Children(model.FolderItem(M::eUsers))[1],
                                        tree.Children(model.FolderItem(M::eOffline))[0],
                                        tree.Children(model.FolderItem(M::eOpen))[0], model.Root()};
    // One success is enough for true, and the failed user removal does not stop the group removal
    // from running.
    EXPECT_TRUE(model.Remove(selected, remover("users", false), remover("groups", true)));
    EXPECT_FALSE(model.Remove(selected, remover("users", false), remover("groups", false)));
    EXPECT_EQ((std::vector<std::string>{"users 2 from 50", "groups 1 from 50", "users 2 from 50", "groups 1 from 50"}),
              calls);
    calls.clear();
    // Both callbacks would return true, so the false result can only mean that neither was called.
    EXPECT_FALSE(model.Remove({tree.Children(model.FolderItem(M::eOpen))[0]}, remover("users", true),
                              remover("groups", true)));
    EXPECT_TRUE(calls.empty()) << "an open user is not a member to remove";
}

// The menu depends on what is selected: the case, one group, several members or a folder.
TEST(CaseReportModel, ContextMenusOfTheCaseAndItsGroups)
{
    CRecordingTree tree;
    CCaseReportModel model(nullptr, tree);
    using M = CCaseReportModel;
    EXPECT_TRUE(model.ContextMenu({}).Empty()) << "no case shown: no menu";
    SCaseReportData data = Load(0);
    model.Merge(data, false);
    const M::Item group = tree.Children(model.FolderItem(M::eGroups))[0];
    const M::Item other = tree.Children(model.FolderItem(M::eGroups))[1];
    const M::Item user = tree.Children(model.FolderItem(M::eUsers))[0];
    struct SRow {
        std::vector<M::Item> selected;
        unsigned has; // 0: no menu
    };
    // One group gets its own menu, while two groups, or a group with a user, get the general
    // remove menu. A folder alone gets none.
    const SRow rows[] = {
        {{model.Root()}, ListCmd::CaseReportPrintPermissions},
        {{group}, ListCmd::CaseReportGroupRemove},
        {{group, other}, ListCmd::CaseReportRemove},
        {{group, user}, ListCmd::CaseReportRemove}, // a user among them: 227
        {{model.FolderItem(M::eGroups)}, 0},
    };
    for (const SRow& row : rows) {
        const SContextMenu menu = model.ContextMenu(row.selected);
        // A menu must be empty exactly when the row names no command, so this also catches a menu
        // appearing for the folder.
        EXPECT_EQ(row.has == 0, menu.Empty()) << row.has;
        if (row.has) {
            EXPECT_TRUE(menu.Has(row.has)) << row.has;
        }
    }
    // The folder comes first in the selection but is skipped, which leaves the group as the single
    // entity.
    EXPECT_EQ(CEntity::eQuarrel, model.SingleEntity({model.FolderItem(M::eGroups), group}).m_nType);
}
