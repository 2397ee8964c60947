// The case and user lists on a seeded repository on every engine: rows from the document's
// caches, flags ticked in place and stored, hidden inactive users, and the giving of a user type
// with the rights a type without TM-AOM takes away.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "qvadmin/tests/support/FakeAdminServices.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/users/CUserTrackingOpts.h"
#include "qvadmin/views/CUsersListModel.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// The document's one command the user list calls here, done on the repository.
class RoleCommands : public IAdminListCommands {
public:
    RoleCommands(CAdminDoc& doc) : m_doc(doc) {}
    bool SetUserRole(const LIdent& user, int role) override
    {
        ++m_calls;
        TPtr<QVDB::IUser> theUser = m_doc.GetUser(user);
        return theUser && theUser->SetBusinessRole(m_doc.m_businessId, role);
    }
    bool DeleteCases(CEntitySelection&) override { return false; }
    bool AddQuarrelCases(const LIdent&, CEntitySelection&) override { return false; }
    bool AddUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool DeleteQuarrels(CEntitySelection&) override { return false; }
    bool CopyQuarrels(CEntitySelection&) override { return false; }
    bool AddCaseQuarrels(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool AddUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool SetUsersState(CEntitySelection&, char) override { return false; }
    bool DeleteUsers(CEntitySelection&) override { return false; }
    bool AddCaseUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool AddQuarrelUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
    bool RemoveUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
    bool RemoveUserCases(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOnline(const LIdent&, CEntitySelection&) override { return false; }
    bool ForceCasesOffline(const LIdent&, CEntitySelection&) override { return false; }
    int m_calls = 0;

private:
    CAdminDoc& m_doc;
};

class ListModelsOnRepository : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        // The caches as a load leaves them.
        for (const LIdent& id : {m_managed, m_unmanaged})
            ASSERT_TRUE(m_doc->GetCaseEntry(id));
        for (const LIdent& id : {m_admin, m_alice, m_ivan, m_xena, m_paul})
            ASSERT_TRUE(m_doc->GetUserEntry(id));
        std::vector<QVDB::SRoleEntry> roles;
        m_doc->GetRoleFactory()->GetRoles(roles);
        for (const auto& role : roles)
            m_doc->m_mapRoles[LIdent(role.m_nId)] = role;
        m_doc->AddView(&m_view);
    }
    void TearDown() override
    {
        if (m_doc)
            m_doc->RemoveView(&m_view);
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    template <class Model>
    std::vector<std::string> UserNames(const Model& model)
    {
        std::vector<std::string> names;
        for (const auto* row : model.m_rows)
            names.push_back(row->m_strUserName);
        return names;
    }

    std::unique_ptr<CAdminDoc> m_doc;
    admintest::CRecordingView m_view;
};

// Answers the user-tracking options dialog with a scripted end code and keeps what it showed
// ticked.
class TrackingOptionsWindows : public admintest::CAdminWindowsLayer {
public:
    int DoModal(IAdminDialogLogic& dialog) override
    {
        auto* options = dynamic_cast<CUserTrackingOpts*>(&dialog);
        if (!options)
            return AdminIds::kIdCancel;
        ++shown;
        tickedCases.clear();
        tickedUsers.clear();
        for (const auto& row : options->Cases())
            if (row.checked)
                tickedCases.push_back(row.text);
        for (const auto& row : options->Users())
            if (row.checked)
                tickedUsers.push_back(row.text);
        groupBy = options->m_nGroupBy;
        return answer;
    }
    int answer = AdminIds::kIdOk;
    int shown = 0;
    int groupBy = -1;
    std::vector<std::string> tickedCases, tickedUsers;
};

// The user-tracking command of both lists opens the options with the selected rows ticked
// (every row of the other list, as the options preset them), grouped by what the list shows, and runs the report only on OK; without a selection nothing
// opens.
TEST_P(ListModelsOnRepository, UserTrackingOpensTheOptionsOverTheSelectionAndReportsOnOk)
{
    admintest::CFakeReports reports;
    TrackingOptionsWindows windows;
    CCasesListModel cases(m_doc.get());
    cases.OnUpdate(eHintCasesLoaded, nullptr, CEntity());
    CUsersListModel users(m_doc.get());
    users.OnUpdate(eHintUsersLoaded, nullptr, CEntity());
    const auto row = [&](const std::string& name) {
        for (size_t i = 0; i < users.m_rows.size(); ++i)
            if (users.m_rows[i]->m_strUserName == name)
                return static_cast<int>(i);
        return -1;
    };

    EXPECT_FALSE(cases.ShowUserTracking({}));
    EXPECT_FALSE(users.ShowUserTracking({}));
    EXPECT_EQ(0, windows.shown);

    EXPECT_TRUE(cases.ShowUserTracking({0}));
    EXPECT_EQ(0, windows.groupBy) << "grouped by cases";
    EXPECT_EQ((std::vector<std::string>{cases.m_rows[0]->m_strName}), windows.tickedCases);
    EXPECT_TRUE(users.ShowUserTracking({row("alice"), row("paul")}));
    EXPECT_EQ(1, windows.groupBy) << "grouped by users";
    EXPECT_EQ((std::vector<std::string>{"Alice Archer", "Paul Pending"}), windows.tickedUsers);
    EXPECT_EQ((std::vector<std::string>{"UserTracking", "UserTracking"}), reports.calls);

    windows.answer = AdminIds::kIdCancel;
    EXPECT_FALSE(users.ShowUserTracking({row("alice")}));
    EXPECT_EQ(3, windows.shown);
    EXPECT_EQ(2u, reports.calls.size()) << "no report after Cancel";
}

TEST_P(ListModelsOnRepository, TickingAFlagOfASelectedRowSetsAllSelectedRows)
{
    CCasesListModel model(m_doc.get());
    SListUpdate loaded = model.OnUpdate(eHintCasesLoaded, nullptr, CEntity());
    ASSERT_EQ(model.m_rows.size(), 2u);
    EXPECT_EQ(model.m_rows[0]->m_strName, "Managed One");
    EXPECT_TRUE(loaded.show);
    EXPECT_EQ(loaded.m_show.m_id, m_managed);

    // Both selected, "Open Matter" locked first: the click on "Managed One" (unlocked) locks both.
    model.m_rows[1]->m_nState |= CCasesListModel::kVersionLock;
    m_view.m_updates.clear();
    ASSERT_TRUE(model.ClickCell(0, CCasesListModel::eColVersionLock, {0, 1}));
    EXPECT_EQ(m_view.Hints(), std::vector<long>{eHintListsChanged});
    for (const LIdent& id : {m_managed, m_unmanaged}) {
        EXPECT_TRUE(m_doc->m_mapCases[id].m_nState & CCasesListModel::kVersionLock);
        EXPECT_TRUE(Cases()->FindByUID(id)->GetState() & CCasesListModel::kVersionLock) << "stored";
    }
    EXPECT_TRUE(Cases()->FindByUID(m_unmanaged)->GetState() & QVDB::ICase::kOpenToAll) << "other bits kept";

    // A row that is not selected: only it changes.
    ASSERT_TRUE(model.ClickCell(1, CCasesListModel::eColVersionLock, {0}));
    EXPECT_FALSE(Cases()->FindByUID(m_unmanaged)->GetState() & CCasesListModel::kVersionLock);
    EXPECT_TRUE(Cases()->FindByUID(m_managed)->GetState() & CCasesListModel::kVersionLock);
    // Text columns and the allow-copy column that is not shown take no click.
    EXPECT_FALSE(model.ClickCell(0, CCasesListModel::eColName, {0}));
    EXPECT_FALSE(model.ClickCell(0, CCasesListModel::eColAllowCopy, {0}));
}

TEST_P(ListModelsOnRepository, HiddenInactiveUsersAndTheOwnRow)
{
    m_doc->m_bShowInactiveUsers = false;
    CUsersListModel model(m_doc.get());
    model.OnUpdate(eHintUsersLoaded, nullptr, CEntity());
    auto names = UserNames(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ivan"), 0);
    EXPECT_EQ(names.size(), 4u);
    // The rows stand in the cache's order.
    std::vector<std::string> cacheOrder;
    for (const auto& [id, user] : m_doc->m_mapUsers)
        if (user.m_cState != 'I')
            cacheOrder.push_back(user.m_strUserName);
    EXPECT_EQ(names, cacheOrder);

    QVDB::SUserEntryEx& alice = m_doc->m_mapUsers[m_alice];
    alice.m_cState = 'I';
    model.OnUpdate(eHintUserChanged, &alice, CEntity());
    names = UserNames(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "alice"), 0) << "deactivated: the row goes";
    QVDB::SUserEntryEx& ivan = m_doc->m_mapUsers[m_ivan];
    ivan.m_cState = 'A';
    model.OnUpdate(eHintUserChanged, &ivan, CEntity());
    names = UserNames(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ivan"), 0) << "activated: no row until the next load";
    model.OnUpdate(eHintUsersLoaded, nullptr, CEntity());
    names = UserNames(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ivan"), 1);

    const int own = model.FindIdent(m_admin);
    ASSERT_GE(own, 0);
    const SContextMenu menu = model.ContextMenu({own}, CEntity(), true, false);
    EXPECT_FALSE(menu.Has(ListCmd::UserActivate));
    EXPECT_TRUE(menu.Has(ListCmd::UserDeactivate));
    EXPECT_TRUE(menu.greyed.count(ListCmd::UserDeactivate) && menu.greyed.count(ListCmd::UserDelete));
    EXPECT_FALSE(model.ContextMenu({own, model.FindIdent(m_ivan)}, CEntity(), true, false).greyed.count(
        ListCmd::UserDelete));
    // The role names go in front of the placeholder, the own role checked.
    EXPECT_FALSE(menu.Has(ListCmd::UserTypePlaceholder));
    ASSERT_FALSE(model.RoleNames().empty());
    const auto it = std::find(model.RoleNames().begin(), model.RoleNames().end(), "Case Manager");
    ASSERT_NE(it, model.RoleNames().end());
    EXPECT_TRUE(menu.checked.count(ListCmd::UserTypeFirst + static_cast<unsigned>(it - model.RoleNames().begin())));
}

TEST_P(ListModelsOnRepository, SettingAUserType)
{
    // paul holds "Power Editor" with a right it implies.
    QVDB::SPermissionEntry ped{"TM", "PED", "", 3}, implied{"TM", "AOD", "", 2}, own{"TM", "CXR", "", 3};
    ASSERT_TRUE(User(m_paul)->SetBusinessPerms(m_business, {ped, implied, own}));
    std::vector<QVDB::SPermissionEntry> before;
    User(m_paul)->GetBusinessPerms(m_business, before);
    ASSERT_EQ(before.size(), 3u);
    CUsersListModel model(m_doc.get());
    model.OnUpdate(eHintUsersLoaded, nullptr, CEntity());
    const int alice = model.FindIdent(m_alice), paul = model.FindIdent(m_paul);
    model.ContextMenu({alice, paul}, CEntity(), true, false);
    const auto& roles = model.RoleNames();
    const auto reader = std::find(roles.begin(), roles.end(), "Reader User");
    ASSERT_NE(reader, roles.end());
    ASSERT_FALSE(Factory<QVDB::IRoleFactory>(17)->FindByUID(RoleNumber("Reader User"))->HasPermission("TM", "AOM"));
    const unsigned command = ListCmd::UserTypeFirst + static_cast<unsigned>(reader - roles.begin());

    RoleCommands commands(*m_doc);
    m_view.m_updates.clear();
    uitest::CScriptedUIServices ui;
    EXPECT_TRUE(model.SetUserType(command, {alice, paul}, commands));
    EXPECT_EQ(commands.m_calls, 1) << "alice has the type already";
    std::vector<unsigned> positions;
    for (const auto& call : ui.CallsOf("Progress.Pos"))
        positions.push_back(call.flags);
    EXPECT_EQ(positions, (std::vector<unsigned>{1, 2})) << "the progress counts her all the same";
    std::vector<const void*> changed;
    for (const auto& update : m_view.m_updates)
        if (update.hint == eHintUserChanged)
            changed.push_back(update.object);
    EXPECT_EQ(changed, std::vector<const void*>{m_doc->GetUserEntry(m_paul)});
    EXPECT_EQ(m_doc->GetUserEntry(m_paul)->m_strRoleName, "Reader User");
    std::vector<QVDB::SPermissionEntry> perms;
    User(m_paul)->GetBusinessPerms(m_business, perms);
    ASSERT_EQ(perms.size(), 1u);
    EXPECT_EQ(perms[0].m_strPermissionId, "CXR");

    EXPECT_FALSE(model.SetUserType(ListCmd::UserTypeFirst + 500, {paul}, commands)) << "no such role";
}

TEST_P(ListModelsOnRepository, EditingACaseTellsOfAChangedManagedState)
{
    uitest::CScriptedUIServices ui;
    admintest::CFakeCaseManagement management;
    CCasesListModel model(m_doc.get());
    model.OnUpdate(eHintCasesLoaded, nullptr, CEntity());
    ASSERT_EQ(model.m_rows[0]->m_ident, m_managed);
    // The dialog stores the case as the person left it.
    int32_t leaveState = QVDB::ICase::kOpenToAll;
    management.caseDialog = [&](CAdminDoc&, const CEntity* entity, SCaseDialogFields& fields) {
        EXPECT_TRUE(entity && entity->m_id == m_managed);
        EXPECT_EQ(fields.m_nManaged, (m_doc->m_mapCases[m_managed].m_nState & 2) ? 0 : 1);
        auto theCase = Cases()->FindByUID(m_managed);
        theCase->GetState() = leaveState;
        EXPECT_TRUE(theCase->Store());
        return 1;
    };
    struct Row {
        int32_t state;
        bool hint29;
        unsigned message;
    } table[] = {
        {QVDB::ICase::kOpenToAll, true, 61537}, // now open to all: its groups and users lose their say
        {QVDB::ICase::kOpenToAll, false, 0},    // unchanged
        {0, true, 61538},                       // managed again
    };
    for (const Row& row : table) {
        ui.ClearCalls();
        m_view.m_updates.clear();
        leaveState = row.state;
        ASSERT_TRUE(model.EditCase(0));
        const std::vector<long> hints = m_view.Hints();
        EXPECT_EQ(std::count(hints.begin(), hints.end(), eHintCaseMergeEnded), row.hint29 ? 1 : 0) << row.state;
        const auto boxes = ui.CallsOf("MessageBox");
        EXPECT_EQ(boxes.size(), row.message ? 1u : 0u);
        if (row.message && !boxes.empty()) {
            EXPECT_EQ(boxes[0].helpId, row.message);
        }
        EXPECT_EQ(m_doc->m_mapCases[m_managed].m_nState, row.state) << "the cache follows";
    }
    EXPECT_EQ(management.dialogCaptions, (std::vector<unsigned>{61542, 61542, 61542}));
}

TAVREL_ENGINE_SUITE(ListModelsOnRepository);

} // namespace
