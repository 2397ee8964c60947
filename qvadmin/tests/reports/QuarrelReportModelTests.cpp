// The group report tree against a recording tree: the two folders, unmanaged cases never under a
// group (also once a listed case becomes unmanaged), a group without members, inactive users by
// the option, another group or none, the drops on the two folders, removals users first, Edit on
// the first entity; and the load thread: a refresh during a load runs exactly one more and posts
// one completion.
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/reports/CQuarrelReportModel.h"
#include "qvadmin/views/TReportLoader.h"
#include "qvadmin/tests/support/RecordingReportTree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using QVFC::LIdent;

namespace {

// Path and client reference are derived from the arguments: Case(21, "Alpha") gives "/cases/Alpha"
// and "CM-21", the values expected in the tip. State 0 is a managed case.
QVDB::SCaseEntry Case(int id, const char* name, int state = 0)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = LIdent(id);
    entry.m_strName = name;
    entry.m_strLocation = std::string("/cases/") + name;
    entry.m_strClientRef = "CM-" + std::to_string(id);
    entry.m_nState = state;
    return entry;
}

// The login name again follows the id, so user 11 is "u11" however the display name is changed
// later.
QVDB::SUserEntryEx User(int id, const char* name, char state = 'A')
{
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(id);
    user.m_strDisplayName = name;
    user.m_strUserName = "u" + std::to_string(id);
    user.m_strRoleName = "Reader User";
    user.m_cState = state;
    return user;
}

// Builds the same group on each call, with id 7 unless told otherwise; the recorders below check
// for that id.
SQuarrelReportData Load(int group = 7)
{
    SQuarrelReportData data;
    data.entry.m_ident = LIdent(group);
    data.entry.m_strName = "Litigation";
    // Zeta has the lower id but sorts after Alpha, so the expected order shows sorting by name.
    // Everyone carries bit 2 and is loaded only to be left out.
    for (auto entry : {Case(20, "Zeta"), Case(21, "Alpha"), Case(22, "Everyone", 2)})
        data.cases.emplace(entry.m_ident, entry);
    for (auto user : {User(10, "Xena Fixed"), User(11, "Alice Archer"), User(12, "Ivan Idle", 'I')})
        data.users.emplace(user.m_ident, user);
    return data;
}

// Records the two commands a drop on the group report should reach; the others fail without
// leaving a record.
class CRecordingCommands : public IAdminListCommands {
public:
    bool DeleteCases(CEntitySelection&) override { return false; }
    bool AddQuarrelCases(const LIdent& g, CEntitySelection& cases) override
    {
        // The count is taken while the command runs, before Drop has emptied the selection, and "
        // to 7" appears only for the expected group.
        calls.push_back("AddQuarrelCases " + std::to_string(cases.size()) + (g == LIdent(7) ? " to 7" : ""));
        return true;
    }
    bool AddUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool DeleteQuarrels(CEntitySelection&) override { return false; }
    bool CopyQuarrels(CEntitySelection&) override { return false; }
    bool AddCaseQuarrels(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool AddUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool SetUsersState(CEntitySelection&, char) override { return false; }
    bool DeleteUsers(CEntitySelection&) override { return false; }
    bool AddCaseUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool AddQuarrelUsers(const LIdent& g, CEntitySelection& users, bool audit) override
    {
        // The audit flag becomes part of the text, so two users added with it set read
        // "AddQuarrelUsers 2 to 7 audited".
        calls.push_back("AddQuarrelUsers " + std::to_string(users.size()) + (g == LIdent(7) ? " to 7" : "") +
                        (audit ? " audited" : ""));
        return true;
    }
    bool SetUserRole(const LIdent&, int) override { return false; }
    bool RemoveUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool RemoveUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOnline(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOffline(const LIdent&, CEntitySelection&) override { return false; }
    std::vector<std::string> calls;
};

using M = CQuarrelReportModel;

} // namespace

// Two merges of one group: the first builds the tree, the second removes, renames and adds members
// in it while the root stays.
TEST(QuarrelReportModel, GroupFoldersLeaveOutUnmanagedCasesAndInactiveUsersByTheOption)
{
    CRecordingTree tree;
    M model(nullptr, tree);
    SQuarrelReportData data = Load();
    model.Merge(data, false);
    ASSERT_TRUE(model.ShowsGroup());
    // Item 0 stands above the roots, so this lists the roots themselves: one group with image 14.
    EXPECT_EQ(std::vector<std::string>{"Litigation/14"}, tree.Shown(0));
    EXPECT_EQ((std::vector<std::string>{"Cases/0", "Users/6"}), tree.Shown(model.Root()));
    // Everyone is in the data but missing here, because an unmanaged case is not listed under a
    // group.
    EXPECT_EQ((std::vector<std::string>{"Alpha/15", "Zeta/15"}), tree.Shown(model.FolderItem(M::eCases)));
    EXPECT_EQ((std::vector<std::string>{"Alice Archer/7", "Xena Fixed/7"}), tree.Shown(model.FolderItem(M::eUsers)));

    // Zeta becomes unmanaged and goes; Alice is renamed in place; the option brings Ivan, dotted.
    data = Load();
    // The case stays in the data and only its state changes, so Merge has to take out an item it
    // added itself.
    data.cases.find(LIdent(20))->second.m_nState = 2;
    data.users.find(LIdent(11))->second.m_strDisplayName = "Alice Renamed";
    // Compared after the Merge to show that the same group keeps its tree.
    const M::Item root = model.Root();
    model.Merge(data, true);
    EXPECT_EQ(root, model.Root());
    EXPECT_EQ(std::vector<std::string>{"Alpha/15"}, tree.Shown(model.FolderItem(M::eCases)));
    // Three results in one list: Alice's new text, Ivan put between the two existing users by
    // name, and Xena untouched.
    EXPECT_EQ((std::vector<std::string>{"Alice Renamed/7", "Ivan Idle/8", "Xena Fixed/7"}),
              tree.Shown(model.FolderItem(M::eUsers)));

    const M::Item alpha = tree.Children(model.FolderItem(M::eCases))[0];
    const M::Item alice = tree.Children(model.FolderItem(M::eUsers))[0];
    EXPECT_EQ("Case: Alpha\nPath: /cases/Alpha\nClient-Matter: CM-21", model.ToolTip(alpha));
    EXPECT_EQ("User: Alice Renamed\nUsername: u11\nUser Type: Reader User", model.ToolTip(alice));
    // Unlike the case report, whose root shows the case's tip, the group's root has none.
    EXPECT_EQ("", model.ToolTip(model.Root()));
    EXPECT_EQ("", model.ToolTip(model.FolderItem(M::eCases)));
    // The root stands for the group itself, which is why it can be edited although it has no tip.
    EXPECT_EQ(CEntity::eQuarrel, model.EntityOf(model.Root()).m_nType);
    EXPECT_EQ(CEntity(CEntity::eCase, LIdent(21), ""), model.EntityOf(alpha));
    EXPECT_EQ(CEntity(CEntity::eUser, LIdent(11), ""), model.EntityOf(alice));
    EXPECT_EQ(CEntity::eNone, model.EntityOf(model.FolderItem(M::eUsers)).m_nType);
}

// Follows one tree from a full group to an empty one and then to no group at all.
TEST(QuarrelReportModel, EmptyGroupAnotherGroupAndNoGroup)
{
    CRecordingTree tree;
    M model(nullptr, tree);
    SQuarrelReportData data = Load();
    model.Merge(data, true);
    const M::Item before = model.Root();

    // Another group without members: a new tree with its two folders, empty and expanded.
    SQuarrelReportData empty;
    // The id differs from the 7 shown so far, so the old tree must be replaced and not updated.
    empty.entry.m_ident = LIdent(8);
    empty.entry.m_strName = "Nobody";
    model.Merge(empty, true);
    EXPECT_NE(before, model.Root());
    EXPECT_EQ(1u, tree.roots.size());
    // Both folders are made even without members, so there is still a place to drop on.
    EXPECT_EQ((std::vector<std::string>{"Cases/0", "Users/6"}), tree.Shown(model.Root()));
    EXPECT_TRUE(tree.Shown(model.FolderItem(M::eCases)).empty());
    EXPECT_TRUE(tree.Shown(model.FolderItem(M::eUsers)).empty());
    // Expansion is looked up in the tree's record by item, since an empty folder has no children
    // to show that it is open.
    for (M::Folder folder : {M::eCases, M::eUsers})
        EXPECT_NE(tree.expanded.end(), std::find(tree.expanded.begin(), tree.expanded.end(), model.FolderItem(folder)));

    // The window shows a user now: the tree empties.
    SQuarrelReportData none;
    model.Merge(none, true);
    EXPECT_FALSE(model.ShowsGroup());
    EXPECT_TRUE(tree.roots.empty());
    // Once the tree is empty a folder lookup gives 0 and not the item of the removed tree.
    EXPECT_EQ(0, model.FolderItem(M::eUsers));
}

// Covers both directions of changing membership: drops that add through the commands, and removal
// through two callbacks.
TEST(QuarrelReportModel, DropsAddOnTheirFoldersAndRemovalTakesUsersFirst)
{
    CRecordingTree tree;
    M model(nullptr, tree);
    SQuarrelReportData data = Load();
    model.Merge(data, false);
    CRecordingCommands commands;
    CEntitySelection dropped{{LIdent(3), CEntity(CEntity::eUser, LIdent(3), "U")},
                             {LIdent(4), CEntity(CEntity::eUser, LIdent(4), "V")}};
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(M::eUsers), commands));
    // The recorder leaves the selection alone, so this shows Drop clearing it after a success.
    EXPECT_TRUE(dropped.empty());
    dropped = {{LIdent(5), CEntity(CEntity::eCase, LIdent(5), "C")}};
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(M::eCases), commands));
    // Filled again so that the next refusal comes from the target and not from an empty selection.
    dropped = {{LIdent(5), CEntity(CEntity::eCase, LIdent(5), "C")}};
    EXPECT_FALSE(model.Drop(dropped, model.Root(), commands));
    // A refused drop clears the selection too, so a caller cannot offer the same selection again
    // after a failure.
    EXPECT_TRUE(dropped.empty());
    EXPECT_FALSE(model.Drop(dropped, tree.Children(model.FolderItem(M::eCases))[0], commands));
    // Only the user drop is marked as audited; the case command has no such flag, and the refused
    // drops left no record.
    EXPECT_EQ((std::vector<std::string>{"AddQuarrelUsers 2 to 7 audited", "AddQuarrelCases 1 to 7"}), commands.calls);

    // A case, a user and the root selected together: users first, then cases; either success
    // asks for a refresh.
    std::vector<std::string> calls;
    // Each callback records its name, the number of entities and whether the group was 7, then
    // returns the result fixed here. This lets the lines below try each outcome.
    auto remover = [&calls](const char* what, bool result) {
        return [&calls, what, result](const LIdent& group, const CEntitySelection& entities) {
            calls.push_back(std::string(what) + " " + std::to_string(entities.size()) +
                            (group == LIdent(7) ? " from 7" : ""));
            return result;
        };
    };
    // With the option off, index 1 under Users is Xena. The case stands before the user in the
    // selection, yet the users must be removed first.
    const std::vector<M::Item> selected{tree.Children(model.FolderItem(M::eCases))[0],
                                        tree.Children(model.FolderItem(M::eUsers))[1], model.Root()};
    // The three calls try failure with success, success with failure, and failure twice. All six
    // records are expected, so neither the first success nor the first failure skips the second
    // callback.
    EXPECT_TRUE(model.Remove(selected, remover("users", false), remover("cases", true)));
    EXPECT_TRUE(model.Remove(selected, remover("users", true), remover("cases", false)));
    EXPECT_FALSE(model.Remove(selected, remover("users", false), remover("cases", false)));
    EXPECT_EQ((std::vector<std::string>{"users 1 from 7", "cases 1 from 7", "users 1 from 7", "cases 1 from 7",
                                        "users 1 from 7", "cases 1 from 7"}),
              calls);
    calls.clear();
    // The root stands for the group and is no member of it, so it is collected for neither
    // callback.
    EXPECT_FALSE(model.Remove({model.Root()}, remover("users", true), remover("cases", true)));
    EXPECT_TRUE(calls.empty()) << "nothing to remove calls nothing";
}

// Edit walks the selection to the first item that stands for an entity and opens the dialog for
// that entity's type.
TEST(QuarrelReportModel, EditOpensTheDialogOfTheFirstSelectedEntity)
{
    // Edit needs a document, unlike the other model tests, which pass null.
    CAdminDoc doc;
    CRecordingTree tree;
    M model(&doc, tree);
    SQuarrelReportData data = Load();
    model.Merge(data, false);
    // Created before the first Edit so that the dialogs are recorded in its call list.
    admintest::CScriptedAdminWindows windows;
    const M::Item alice = tree.Children(model.FolderItem(M::eUsers))[0];
    // This call must open nothing, which the count of two dialogs below confirms.
    EXPECT_FALSE(model.Edit({model.FolderItem(M::eUsers)})) << "a folder stands for no entity";
    EXPECT_TRUE(model.Edit({model.FolderItem(M::eCases), alice})) << "folders are skipped";
    EXPECT_TRUE(model.Edit({model.Root()}));
    // Ends the test here when the count is wrong, because the next lines index both entries.
    ASSERT_EQ(2u, windows.m_calls.size());
    EXPECT_EQ(152u, windows.m_calls[0].number) << "the user dialog";
    EXPECT_EQ(154u, windows.m_calls[1].number) << "the group dialog";
    EXPECT_FALSE(M(nullptr, tree).Edit({alice})) << "no document, no dialog";
}

// The first load is held at a gate while a refresh is asked for from a second thread, then let go.
// Two loads must run, but only one completion may be waiting.
TEST(QuarrelReportLoader, ARefreshDuringALoadRunsExactlyOneMoreAndPostsOnce)
{
    // The mutex, the condition and the flag form the gate that holds the first load until the test
    // has made its other requests.
    std::mutex gate;
    std::condition_variable cv;
    bool release = false;
    // Atomic because the loads count on the loader's side while the test reads the value.
    std::atomic<int> loads{0};
    auto load = [&](const CEntity& entity, const std::atomic<bool>&, SQuarrelReportData& data) {
        const int n = ++loads;
        // Only the first load waits; the one caused by the refresh runs straight through.
        if (n == 1) {
            std::unique_lock<std::mutex> lock(gate);
            // The predicate is checked before sleeping, so a release that comes first is not
            // missed.
            cv.wait(lock, [&] { return release; });
        }
        data = SQuarrelReportData();
        data.entry.m_ident = entity.m_id;
        // The number in the name tells later which load's data was delivered.
        data.entry.m_strName = "Load " + std::to_string(n);
        return true;
    };
    std::vector<std::function<void()>> posted;
    std::mutex postedLock;
    std::vector<std::string> delivered;
    // The loader gets three callables: one that loads, one that merges the data, and one that
    // posts a completion. Posting only stores the call here, so the test decides when the merge
    // happens.
    TReportLoader<SQuarrelReportData> loader(
        load, [&delivered](SQuarrelReportData& data) { delivered.push_back(data.entry.m_strName); },
        [&](std::function<void()> call) {
            // Posting can happen on the loader's thread, so the list is guarded.
            std::lock_guard<std::mutex> lock(postedLock);
            posted.push_back(std::move(call));
            return true;
        });
    // The entity has to be set first; the load copies its id into the data.
    loader.SetEntity(CEntity(CEntity::eQuarrel, LIdent(7), "Litigation"));
    loader.Start(); // returns once the load holds its lock
    // Needs a thread of its own: it waits for a load that is held until this thread opens the
    // gate, so calling it here would block for good.
    std::thread refresh([&loader] { loader.ReloadAndWait(); });
    loader.Start(); // a second start while one runs does nothing
    {
        // The flag changes under the gate's mutex, so the waiting load cannot check it and then
        // miss the notification. The block ends first, which frees the mutex for the woken load.
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    cv.notify_all();
    // After the join the reload has been waited for, so the counts below are final.
    refresh.join();
    EXPECT_EQ(2, loads.load());
    // Both loads finished before any completion ran, and they share the one that is pending.
    ASSERT_EQ(1u, posted.size()) << "one completion pending at most";
    // Plays the part of the receiving thread; nothing is delivered until this call.
    posted[0]();
    EXPECT_EQ(std::vector<std::string>{"Load 2"}, delivered) << "the merge takes the last load";
    // Running the completion also clears the posted mark.
    EXPECT_FALSE(loader.IsUpdatePosted());
}

// A single case, user or group has its own menu; a mixed selection or a folder gets the general
// one.
TEST(QuarrelReportModel, ContextMenuByTheSelection)
{
    CRecordingTree tree;
    M model(nullptr, tree);
    EXPECT_TRUE(model.ContextMenu({}).Empty()) << "no group shown: no menu";
    SQuarrelReportData data = Load();
    model.Merge(data, false);
    const M::Item alpha = tree.Children(model.FolderItem(M::eCases))[0];
    const M::Item alice = tree.Children(model.FolderItem(M::eUsers))[0];
    struct SRow {
        std::vector<M::Item> selected;
        unsigned has;
    };
    // Unlike in the case report, a folder alone still gives a menu here, the general remove menu.
    const SRow rows[] = {
        {{alpha}, ListCmd::GroupReportCaseRemove},
        {{alice}, ListCmd::GroupReportUserRemove},
        {{model.Root()}, ListCmd::GroupReportGroupEdit},
        {{alpha, alice}, ListCmd::GroupReportRemove},
        {{model.FolderItem(M::eUsers)}, ListCmd::GroupReportRemove}, // a folder collects nothing
    };
    for (const SRow& row : rows) {
        const SContextMenu menu = model.ContextMenu(row.selected);
        EXPECT_TRUE(menu.Has(row.has)) << row.has;
        // Ties both sides together: the general menu has none of the three Edit commands, and each
        // of the others has at least one. For Alpha alone the left side is false, so an Edit must
        // be present.
        EXPECT_EQ(row.has == ListCmd::GroupReportRemove, !menu.Has(ListCmd::GroupReportCaseEdit) &&
                                                              !menu.Has(ListCmd::GroupReportUserEdit) &&
                                                              !menu.Has(ListCmd::GroupReportGroupEdit))
            << row.has;
    }
    // The services are global, so the installed ones are kept and put back below for the tests
    // that follow.
    ICaseManagementServices* installed = GetCaseManagementServices();
    SetCaseManagementServices(nullptr);
    // The command is greyed, not left out; count gives 1 for it.
    EXPECT_TRUE(model.ContextMenu({alpha}).greyed.count(ListCmd::GroupReportCaseEdit))
        << "a case's Edit needs case management";
    SetCaseManagementServices(installed);
    // Selection order decides: the folder is skipped, and Alice wins because she stands before
    // Alpha.
    EXPECT_EQ(CEntity(CEntity::eUser, LIdent(11), ""), model.SingleEntity({model.FolderItem(M::eUsers), alice, alpha}));
}
