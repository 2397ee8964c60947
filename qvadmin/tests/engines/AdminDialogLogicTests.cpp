// The user dialog, the role and permission page and the group dialog on a seeded repository of
// every engine: the state table, the order of the checks and their messages, the type rules of
// the permission list, what a save writes, and the group name checks.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LPassword.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/users/CBaseUserChildDlgLogic.h"
#include "qvadmin/users/CQuarrelDlgLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbRole.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace AdminIds;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Puts a document on top of the seeded repository for each test and fills in by hand what the
// dialogs need: factories, business, logged-in administrator and roles. The dialog logics work on
// that document, and three recorders show what they did: m_ui holds the message boxes, m_docUi the
// dialogs and help calls, m_view the update hints. What was saved is read back through the
// repository helpers of the base class.
class AdminDialogs : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be asked for here before the builder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        // This id decides who counts as the own user: a dialog for m_admin is the administrator
        // editing himself, one for m_alice is not.
        m_doc->m_adminUserId = m_admin;
        m_doc->AddView(&m_view);
        std::vector<QVDB::SRoleEntry> roles;
        // The role cache is filled straight from the role factory, keyed by role number.
        m_doc->GetRoleFactory()->GetRoles(roles);
        for (const auto& role : roles)
            m_doc->m_mapRoles[LIdent(role.m_nId)] = role;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there may be no document. The
        // view is a member known to the document by address, so it is taken off before the
        // document goes.
        if (m_doc)
            m_doc->RemoveView(&m_view);
        // The document is released before the base class takes down the repository it works on.
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }

    // Returns the string ids of the message boxes in the order they were shown, read from the
    // recorded helpId. It covers everything since the start of the test or the last ClearCalls, so
    // a test that loops over rows clears first.
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> ids;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            ids.push_back(call.helpId);
        return ids;
    }
    // Finds a permission by its display name and returns its position in this list, or -1 when it
    // is not there. The position is what SetChecked and Items() take.
    int ItemOf(const CUserRightsLogic& rights, const char* name) const
    {
        const auto& items = rights.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].entry.m_strName == name)
                return static_cast<int>(i);
        return -1;
    }
    int TypeOf(const CUserRightsLogic& rights, const char* name) const
    {
        for (size_t i = 0; i < rights.Types().size(); ++i)
            if (rights.Types()[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // Reads the stored business permissions of a user as "id:state", for example "PED:3". The
    // codes are sorted, so the order in which an engine returns its rows does not matter.
    std::vector<std::string> BusinessPerms(const LIdent& user)
    {
        std::vector<QVDB::SPermissionEntry> perms;
        User(user)->GetBusinessPerms(m_business, perms);
        std::vector<std::string> codes;
        for (const auto& p : perms)
            codes.push_back(p.m_strPermissionId + ":" + std::to_string(p.m_nState));
        // The sort must come before the unique below, which removes only neighbouring duplicates.
        std::sort(codes.begin(), codes.end());
        // The permission catalogue holds TM/AOM twice, so every read through it lists AOM twice.
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        return codes;
    }
    // Turns the repository into one with a directory domain. The directory test calls it before it
    // builds a dialog, so that Init already sees the domain.
    void SetAuthDomain() { Users()->SetAuthDomain("tavrel.test", "S-1-5-21-1-2-3"); }

    uitest::CScriptedUIServices m_ui;
    admintest::CScriptedAdminWindows m_docUi;
    admintest::CRecordingView m_view;
    std::unique_ptr<CAdminDoc> m_doc;
};

TEST_P(AdminDialogs, UserStatesShowAndReadBack)
{
    struct Row {
        LIdent* user;
        char state;
        int index;
        bool cannot, must, checksEnabled;
    };
    // 'A', 'X' and 'P' all show index 0 and differ only in the two boxes, while 'I' has index 1
    // and disabled boxes. GetUserState must get the letter back from the index and the boxes.
    const Row rows[] = {{&m_alice, 'A', 0, false, false, true},
                        {&m_ivan, 'I', 1, false, false, false},
                        {&m_xena, 'X', 0, true, false, true},
                        {&m_paul, 'P', 0, false, true, true}};
    for (const Row& row : rows) {
        // A user without a case opens the dialog for editing that user.
        CUserDlgLogic dlg(*m_doc, row.user, nullptr);
        ASSERT_TRUE(dlg.Init()) << row.state;
        EXPECT_EQ(row.index, dlg.m_rights.StateIndex()) << row.state;
        EXPECT_EQ(row.cannot, dlg.m_rights.CannotChange()) << row.state;
        EXPECT_EQ(row.must, dlg.m_rights.MustChange()) << row.state;
        EXPECT_EQ(row.checksEnabled, dlg.m_rights.AreChecksEnabled()) << row.state;
        EXPECT_EQ(row.state, dlg.m_rights.GetUserState());
        EXPECT_EQ("", dlg.m_strPassword) << "the stored password is never shown";
        EXPECT_EQ("Edit User", dlg.m_strCaption);
    }
    CUserDlgLogic dlg(*m_doc, &m_alice, nullptr);
    ASSERT_TRUE(dlg.Init());
    dlg.m_rights.OnClickCannotChange(true);
    EXPECT_EQ('X', dlg.m_rights.GetUserState());
    // The two boxes exclude each other: "must change" clears "cannot change", so the state goes
    // from 'X' to 'P' in one click.
    dlg.m_rights.OnClickMustChange(true);
    EXPECT_FALSE(dlg.m_rights.CannotChange());
    EXPECT_EQ('P', dlg.m_rights.GetUserState());
    // Choosing inactive also clears "must change", so the state is a plain 'I' with nothing left
    // over from 'P'.
    dlg.m_rights.OnSelchangeState(1);
    EXPECT_EQ('I', dlg.m_rights.GetUserState());
    EXPECT_FALSE(dlg.m_rights.MustChange());
    dlg.m_rights.OnClickCannotChange(true);
    EXPECT_EQ('I', dlg.m_rights.GetUserState()) << "the boxes are disabled for an inactive user";
}

TEST_P(AdminDialogs, AddChecksRunInOrderAndKeepTheDialogOpen)
{
    struct Row {
        const char *user, *first, *last, *password, *confirm;
        unsigned message;
        int focus;
    };
    // Each row breaks one rule and keeps the others. "ALICE" is taken because names are compared
    // without regard to case, and blanks count as empty. Passwords of 5 and 21 characters fall
    // just outside the allowed 6 to 20, and the confirmation must match in case too. The name
    // errors all put the focus on the user name box.
    const Row rows[] = {
        {"  ", "New", "Person", "secret1", "secret1", kStrUserNameRequired, kIdcUserName},
        {"ALICE", "New", "Person", "secret1", "secret1", kStrUserNameRequired, kIdcUserName},
        {"newbie", " ", "Person", "secret1", "secret1", kStrFirstNameRequired, kIdcUserName},
        {"newbie", "New", "", "secret1", "secret1", kStrLastNameRequired, kIdcUserName},
        {"newbie", "New", "Person", "12345", "12345", kStrPasswordLength, kIdcPassword},
        {"newbie", "New", "Person", "123456789012345678901", "123456789012345678901", kStrPasswordLength, kIdcPassword},
        {"newbie", "New", "Person", "", "", kStrPasswordLength, kIdcPassword},
        {"newbie", "New", "Person", "secret1", "Secret1", kStrPasswordMismatch, kIdcPassword},
    };
    for (const Row& row : rows) {
        // Without this the expected list of one message would also hold those of the rows before.
        m_ui.ClearCalls();
        // Neither a user nor a case: the dialog adds a new user. A fresh one for each row keeps
        // focus and texts from carrying over.
        CUserDlgLogic dlg(*m_doc, nullptr, nullptr);
        ASSERT_TRUE(dlg.Init());
        dlg.m_strUsername = row.user;
        dlg.m_strFirstName = row.first;
        dlg.m_strLastName = row.last;
        dlg.m_strPassword = row.password;
        dlg.m_strConfirmPassword = row.confirm;
        EXPECT_EQ(CUserDlgLogic::eStay, dlg.OnOK()) << row.user << "/" << row.password;
        // The list has exactly one element, so a refused OK shows one message and not one for
        // every check.
        EXPECT_EQ(std::vector<unsigned>{row.message}, Messages()) << row.user << "/" << row.password;
        EXPECT_EQ(row.focus, dlg.m_nFocus);
    }
    EXPECT_FALSE(Users()->FindByUsername("newbie")) << "nothing was written";
    EXPECT_EQ("A unique and non-blank username is required.", AdminString(kStrUserNameRequired));
}

TEST_P(AdminDialogs, AddCreatesRefreshesAndSelectsTheNewUser)
{
    // Six and twenty characters are the shortest and the longest password that is accepted.
    for (const char* password : {"123456", "12345678901234567890"}) {
        CUserDlgLogic dlg(*m_doc, nullptr, nullptr);
        ASSERT_TRUE(dlg.Init());
        EXPECT_EQ("Add New User", dlg.m_strCaption);
        EXPECT_EQ("External User", dlg.m_rights.TypeText());
        const int replicate = dlg.m_rights.ReplicateItem();
        ASSERT_GE(replicate, 0);
        EXPECT_TRUE(dlg.m_rights.Items()[replicate].checked) << "a new user may replicate";
        EXPECT_FALSE(dlg.m_rights.Items()[dlg.m_rights.PowerEditorItem()].enabled);
        // The names become "u6" and "u20", so the second round does not meet the user of the first
        // as a duplicate.
        const std::string name = std::string("u") + std::to_string(strlen(password));
        // The blanks around the name must be gone in the repository, because the look-up below
        // uses the bare name.
        dlg.m_strUsername = " " + name + " ";
        dlg.m_strFirstName = "First";
        dlg.m_strLastName = "Last";
        dlg.m_strPassword = dlg.m_strConfirmPassword = password;
        // Cleared after Init, so the hints checked below come from OnOK alone.
        m_view.m_updates.clear();
        ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK()) << password;
        TPtr<QVDB::IUser> user = Users()->FindByUsername(name);
        ASSERT_TRUE(user) << name;
        EXPECT_EQ(dlg.UserId(), user->GetIdent());
        EXPECT_EQ(password, user->GetPassword().GetClearText());
        ASSERT_TRUE(user->GetBusinessRole(m_business));
        EXPECT_EQ("External User", user->GetBusinessRole(m_business)->GetName());
        // The order matters: the selection has to be the last hint, so that the new user is
        // already in the refreshed cache when a view tries to select it.
        const auto hints = m_view.Hints();
        ASSERT_FALSE(hints.empty());
        EXPECT_EQ(eHintUserSelected, hints.back());
        EXPECT_EQ("First Last", m_view.m_updates.back().entity.m_strName);
        EXPECT_NE(nullptr, m_doc->GetUserEntry(user->GetIdent())) << "refreshed into the cache";
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_P(AdminDialogs, EditKeepsThePasswordUnlessOneIsTypedAndAllowsTheOwnName)
{
    // Read before any edit, to prove that a save with empty password boxes leaves the stored
    // password alone.
    const LString before = User(m_alice)->GetPassword().GetClearText();
    {
        CUserDlgLogic dlg(*m_doc, &m_alice, nullptr);
        ASSERT_TRUE(dlg.Init());
        EXPECT_EQ("alice", dlg.m_strUsername);
        dlg.m_strFirstName = "Alicia";
        ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK()) << "own name, empty boxes";
    }
    EXPECT_EQ("Alicia", User(m_alice)->GetFirstName());
    EXPECT_EQ(before, User(m_alice)->GetPassword().GetClearText());
    {
        // One dialog goes through three refused attempts and then succeeds, so a refusal must
        // leave it usable. "paul" is another user's name, "short" has five characters, and
        // "longer1" lacks its confirmation at first.
        CUserDlgLogic dlg(*m_doc, &m_alice, nullptr);
        ASSERT_TRUE(dlg.Init());
        dlg.m_strUsername = "paul";
        EXPECT_EQ(CUserDlgLogic::eStay, dlg.OnOK());
        dlg.m_strUsername = "alice";
        dlg.m_strPassword = "short";
        EXPECT_EQ(CUserDlgLogic::eStay, dlg.OnOK());
        dlg.m_strPassword = "longer1";
        EXPECT_EQ(CUserDlgLogic::eStay, dlg.OnOK()) << "confirmation missing";
        dlg.m_strConfirmPassword = "longer1";
        EXPECT_EQ(CUserDlgLogic::eOk, dlg.OnOK());
    }
    // One message for each refused attempt in the order tried; the successful fourth adds none.
    EXPECT_EQ((std::vector<unsigned>{kStrUserNameRequired, kStrPasswordLength, kStrPasswordMismatch}), Messages());
    EXPECT_EQ("longer1", User(m_alice)->GetPassword().GetClearText());
}

TEST_P(AdminDialogs, TypeRulesAndWhatTheListSaves)
{
    CUserDlgLogic dlg(*m_doc, &m_alice, nullptr);
    ASSERT_TRUE(dlg.Init());
    CUserRightsLogic& rights = dlg.m_rights;
    // The list is sorted by display name, which puts this item at position 1; the literal 1 below
    // relies on that.
    const int manage = ItemOf(rights, "Manage Custom Categories");
    EXPECT_EQ(1, manage) << "sorted by display name";
    rights.OnSelchangeUserType(0);
    EXPECT_TRUE(rights.Items()[1].checked) << "the first type manages custom categories";
    rights.OnSelchangeUserType(5);
    EXPECT_FALSE(rights.Items()[1].checked);
    EXPECT_FALSE(rights.Items()[rights.CustomCategoriesItem()].enabled) << "the sixth type";
    // SetChecked refuses a disabled item and says so with false.
    EXPECT_FALSE(rights.SetChecked(rights.CustomCategoriesItem(), true));

    // A role without TM-AOM disables and clears "Replicate Case".
    int noAom = -1, withAom = -1;
    // Keeps the last type with and the last type without the right, whatever roles the repository
    // was seeded with. The asserts below make sure that both kinds exist.
    for (size_t i = 0; i < rights.Types().size(); ++i)
        (rights.Types()[i].hasAom ? withAom : noAom) = static_cast<int>(i);
    ASSERT_GE(noAom, 0);
    ASSERT_GE(withAom, 0);
    // Starts from a type that allows the item, so that it really is checked before the next type
    // has to clear it.
    rights.OnSelchangeUserType(withAom);
    ASSERT_TRUE(rights.SetChecked(rights.ReplicateItem(), true));
    rights.OnSelchangeUserType(noAom);
    EXPECT_FALSE(rights.Items()[rights.ReplicateItem()].enabled);
    EXPECT_FALSE(rights.Items()[rights.ReplicateItem()].checked);

    // "Power Editor" adds the six "(others)".
    rights.SetItemEnabled(rights.PowerEditorItem(), true);
    // Everything is unchecked first, so the saved list holds only what "Power Editor" brings.
    // Disabled items refuse the call, so the answer is not looked at.
    for (size_t i = 0; i < rights.Items().size(); ++i)
        rights.SetChecked(static_cast<int>(i), false);
    ASSERT_TRUE(rights.SetChecked(rights.PowerEditorItem(), true));
    // A type text that matches no role gives the role number -1, which the save must take as
    // "leave the role alone".
    rights.SetTypeText("No Such Type");
    EXPECT_EQ(-1, rights.GetRoleId());
    ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK());
    // "Power Editor" is saved as PED with state 3, and the six rights it brings carry state 2.
    EXPECT_EQ((std::vector<std::string>{"AOD:2", "AOM:2", "HOD:2", "HOM:2", "IOD:2", "PED:3", "QOD:2"}),
              BusinessPerms(m_alice));
    EXPECT_EQ("Reader User", TPtr<QVDB::IRole>(User(m_alice)->GetBusinessRole(m_business))->GetName())
        << "an unknown type keeps the role";
}

TEST_P(AdminDialogs, OwnUserKeepsStateAndAdministrativeRight)
{
    CUserDlgLogic dlg(*m_doc, &m_admin, nullptr);
    ASSERT_TRUE(dlg.Init());
    EXPECT_FALSE(dlg.m_rights.IsStateEnabled());
    // The state list is disabled for the own user, so the selection is ignored and the state stays
    // 'A'. An administrator cannot deactivate himself here.
    dlg.m_rights.OnSelchangeState(1);
    EXPECT_EQ('A', dlg.m_rights.GetUserState());
    const int adm = ItemOf(dlg.m_rights, "Administrative Privileges");
    ASSERT_GE(adm, 0);
    EXPECT_TRUE(dlg.m_rights.Items()[adm].checked);
    // The box refuses to be cleared, so the save below still writes ADM with state 3 and the
    // administrator keeps his right.
    EXPECT_FALSE(dlg.m_rights.SetChecked(adm, false));
    EXPECT_TRUE(dlg.CanEditSecurityQuestions()) << "only for the own user";
    ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK());
    EXPECT_EQ((std::vector<std::string>{"ADM:3"}), BusinessPerms(m_admin));

    CUserDlgLogic other(*m_doc, &m_alice, nullptr);
    ASSERT_TRUE(other.Init());
    EXPECT_TRUE(other.m_rights.IsStateEnabled());
    EXPECT_FALSE(other.CanEditSecurityQuestions());
}

TEST_P(AdminDialogs, SecurityQuestionsOpenOnlyForTheOwnUser)
{
    CUserDlgLogic other(*m_doc, &m_alice, nullptr);
    ASSERT_TRUE(other.Init());
    EXPECT_EQ(CUserDlgLogic::eStay, other.OnEditSecurityQuestions());
    EXPECT_TRUE(m_docUi.m_calls.empty()) << "another user's questions are not offered";

    CUserDlgLogic own(*m_doc, &m_admin, nullptr);
    ASSERT_TRUE(own.Init());
    // Scripts the answer of the next modal dialog as OK. Even then the user dialog stays open with
    // its fields unchanged.
    m_docUi.m_endCodes = {AdminIds::kIdOk};
    EXPECT_EQ(CUserDlgLogic::eStay, own.OnEditSecurityQuestions()) << "their result changes nothing here";
    ASSERT_EQ(1u, m_docUi.m_calls.size());
    EXPECT_EQ("DoModal", m_docUi.m_calls[0].operation);
    // The template id tells which dialog was opened.
    EXPECT_EQ(CSecurityQuestionsLogic::kTemplateId, m_docUi.m_calls[0].number);
    EXPECT_EQ("Admin", own.m_strUsername);
}

TEST_P(AdminDialogs, CaseModeWritesTheCaseRoleAndPermissionsOnly)
{
    // A third argument that is not null switches the dialog to the permissions of one case.
    CUserDlgLogic dlg(*m_doc, &m_alice, &m_managed);
    ASSERT_TRUE(dlg.Init());
    EXPECT_EQ(CUserDlgLogic::eCase, dlg.Mode());
    EXPECT_EQ("Case permissions", dlg.m_strPermissionsCaption);
    EXPECT_TRUE(dlg.m_bNamesReadOnly);
    EXPECT_FALSE(dlg.m_rights.IsStateEnabled());
    // The type shown is the user's role in this case, not the "Reader User" role that alice has in
    // the business.
    EXPECT_EQ("Editor User", dlg.m_rights.TypeText());
    dlg.m_strUsername = ""; // no checks in this mode
    dlg.m_rights.SetTypeText("No Such Type");
    dlg.m_rights.SetChecked(dlg.m_rights.ReplicateItem(), true);
    ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK());
    EXPECT_EQ("Editor User", TPtr<QVDB::IRole>(User(m_alice)->GetCaseRole(m_managed))->GetName());
    std::vector<QVDB::SPermissionEntry> perms;
    // CXR is the only case permission stored, the one behind the replicate item checked above.
    User(m_alice)->GetCasePerms(m_managed, perms);
    ASSERT_EQ(1u, perms.size());
    EXPECT_EQ("CXR", perms[0].m_strPermissionId);
    // The emptied name box was neither checked nor written.
    EXPECT_EQ("alice", User(m_alice)->GetUserName());
}

TEST_P(AdminDialogs, DirectoryRepositoryNeedsNoPasswordAndStoresAPlaceholder)
{
    SetAuthDomain();
    CUserDlgLogic dlg(*m_doc, nullptr, nullptr);
    ASSERT_TRUE(dlg.Init());
    EXPECT_FALSE(dlg.m_bPasswordEnabled);
    EXPECT_FALSE(dlg.m_rights.AreChecksEnabled());
    EXPECT_FALSE(dlg.m_bSecurityShown);
    EXPECT_EQ(CUserDlgLogic::kDomainTip, dlg.GetToolTip(kIdcPassword));
    EXPECT_EQ(CUserDlgLogic::kDomainTip, dlg.GetToolTip(kIdcConfirmPassword));
    EXPECT_EQ("", dlg.GetToolTip(kIdcUserName));
    EXPECT_EQ("", dlg.m_strPassword) << "the placeholder never reaches a box";
    // Only the names are filled in; with a domain the save must pass without the length check that
    // refuses an empty password elsewhere.
    dlg.m_strUsername = "domainer";
    dlg.m_strFirstName = "Dom";
    dlg.m_strLastName = "Ainer";
    ASSERT_EQ(CUserDlgLogic::eOk, dlg.OnOK());
    TPtr<QVDB::IUser> stored = Users()->FindByUsername("domainer");
    ASSERT_TRUE(stored);
    const std::string placeholder = stored->GetPassword().GetClearText();
    EXPECT_EQ(20u, placeholder.size());
    // rfind with position 0 looks only at the very start, so this checks that the placeholder
    // begins with the directory default. The rest fills it up to 20 characters, the longest
    // password the dialog accepts.
    EXPECT_EQ(0u, placeholder.rfind(QVFC::DirectoryDefaultPassword(), 0));
    EXPECT_TRUE(Messages().empty());

    CUserDlgLogic own(*m_doc, &m_admin, nullptr);
    ASSERT_TRUE(own.Init());
    EXPECT_FALSE(own.CanEditSecurityQuestions()) << "never with a domain";
}

TEST_P(AdminDialogs, HelpTopicsAndAGoneUser)
{
    // OnHelp is called without Init, so the topic depends only on what the constructor was given:
    // 300 to add a user, 600 to edit one, 200 to add a group and 500 to edit one.
    CUserDlgLogic add(*m_doc, nullptr, nullptr);
    add.OnHelp();
    CUserDlgLogic edit(*m_doc, &m_alice, nullptr);
    edit.OnHelp();
    CQuarrelDlgLogic addGroup(*m_doc, nullptr);
    addGroup.OnHelp();
    const CEntity review(CEntity::eQuarrel, m_review, "Review");
    CQuarrelDlgLogic editGroup(*m_doc, &review);
    editGroup.OnHelp();
    std::vector<unsigned> topics;
    for (const auto& call : m_docUi.m_calls)
        topics.push_back(call.number);
    EXPECT_EQ((std::vector<unsigned>{300, 600, 200, 500}), topics);

    // No user has this id, so Init fails and the dialog is not to be shown.
    const LIdent gone(987654);
    CUserDlgLogic missing(*m_doc, &gone, nullptr);
    EXPECT_FALSE(missing.Init());
}

TEST_P(AdminDialogs, RolePageStartsAsANewUserAndChecksItsPassword)
{
    CBaseUserChildDlgLogic page(*m_doc);
    ASSERT_TRUE(page.Init());
    // A reference to the page's own object, so the checks further down see each change made
    // through page.m_rights.
    const CUserRightsLogic& rights = page.m_rights;
    EXPECT_FALSE(rights.Items()[rights.PowerEditorItem()].enabled);
    EXPECT_FALSE(rights.Items()[rights.CustomCategoriesItem()].enabled);
    EXPECT_TRUE(rights.Items()[rights.ReplicateItem()].checked);
    EXPECT_EQ('A', page.GetUserState());
    EXPECT_EQ(RoleNumber("External User"), page.GetRoleId());
    // "External User", the type at the start, keeps custom categories disabled; this type enables
    // them.
    page.m_rights.OnSelchangeUserType(TypeOf(rights, "Case Manager"));
    EXPECT_TRUE(rights.Items()[rights.CustomCategoriesItem()].enabled);
    page.m_rights.SetTypeText("Nobody's Type");
    EXPECT_EQ(-1, page.GetRoleId());

    for (const char* bad : {"", "12345", "123456789012345678901"}) {
        // Both boxes get the same text, so it is the length (0, 5 and 21 characters) that fails
        // and not the comparison.
        page.m_strPassword = page.m_strConfirmPassword = bad;
        EXPECT_FALSE(page.ValidatePassword()) << bad;
    }
    page.m_strPassword = "123456";
    page.m_strConfirmPassword = "123457";
    EXPECT_FALSE(page.ValidatePassword());
    EXPECT_EQ(kIdcPassword, page.m_nFocus);
    page.m_strConfirmPassword = "123456";
    EXPECT_TRUE(page.ValidatePassword());
    EXPECT_EQ((std::vector<unsigned>{kStrPasswordLength, kStrPasswordLength, kStrPasswordLength, kStrPasswordMismatch}),
              Messages());

    page.SetHidePassword(true);
    // The empty password was refused above, so only hiding it can let it pass now.
    page.m_strPassword.clear();
    EXPECT_TRUE(page.ValidatePassword()) << "a hidden password passes";
}

TEST_P(AdminDialogs, GroupDialogAddsRenamesAndRefusesBadNames)
{
    CQuarrelDlgLogic add(*m_doc, nullptr);
    ASSERT_TRUE(add.Init());
    EXPECT_EQ("Add New Group", add.m_strCaption);
    add.m_strName = "   ";
    EXPECT_EQ(CQuarrelDlgLogic::eStay, add.OnOK());
    // The blanks are trimmed and the case is ignored, so this collides with the seeded group
    // "Review".
    add.m_strName = " review ";
    EXPECT_EQ(CQuarrelDlgLogic::eStay, add.OnOK()) << "taken, whatever the case";
    EXPECT_EQ("review", add.m_strName) << "the typed name stays";
    EXPECT_EQ(kIdcGroupName, add.m_nFocus);
    EXPECT_EQ((std::vector<unsigned>{kStrGroupNameRequired, kStrGroupNameTaken}), Messages());
    add.m_strName = "Discovery";
    m_view.m_updates.clear();
    ASSERT_EQ(CQuarrelDlgLogic::eOk, add.OnOK());
    // After a successful OK, Entity() describes the new group, which gives the caller its id.
    EXPECT_EQ(CEntity::eQuarrel, add.Entity().m_nType);
    EXPECT_EQ("Discovery", TPtr<QVDB::IQuarrel>(Group(add.Entity().m_id))->GetName());
    ASSERT_FALSE(m_view.Hints().empty());
    EXPECT_EQ(eHintGroupSelected, m_view.Hints().back());

    const CEntity litigation(CEntity::eQuarrel, m_litigation, "Litigation");
    CQuarrelDlgLogic edit(*m_doc, &litigation);
    ASSERT_TRUE(edit.Init());
    EXPECT_EQ("Edit Group", edit.m_strCaption);
    EXPECT_EQ("Litigation", edit.m_strName);
    // The name belongs to the group being edited, so it does not count as taken.
    ASSERT_EQ(CQuarrelDlgLogic::eOk, edit.OnOK()) << "an unchanged name";
    edit.m_strName = "Trial";
    ASSERT_EQ(CQuarrelDlgLogic::eOk, edit.OnOK());
    EXPECT_EQ("Trial", TPtr<QVDB::IQuarrel>(Group(m_litigation))->GetName());
}

TEST_P(AdminDialogs, GroupFailuresOtherThanATakenNameCancel)
{
    CQuarrelDlgLogic add(*m_doc, nullptr);
    ASSERT_TRUE(add.Init());
    add.m_strName = "Anything";
    // Without its group factory the document makes no group: a failure that is no taken name.
    TPtr<QVDB::IQuarrelFactory> groups = m_doc->m_pQuarrelFactory;
    m_doc->m_pQuarrelFactory.Reset();
    // A taken name keeps the dialog open for another try. This failure cannot be cured by typing,
    // so the dialog closes with cancel.
    EXPECT_EQ(CQuarrelDlgLogic::eCancel, add.OnOK());
    // Put back before the edit below, so that the edit fails because of the missing group and not
    // for want of a factory.
    m_doc->m_pQuarrelFactory = groups;

    const LIdent gone(424242);
    const CEntity missing(CEntity::eQuarrel, gone, "Gone");
    CQuarrelDlgLogic edit(*m_doc, &missing);
    // Unlike the user dialog, the group dialog opens for an id that does not exist; the failure
    // shows only on saving.
    ASSERT_TRUE(edit.Init());
    edit.m_strName = "Renamed";
    EXPECT_EQ(CQuarrelDlgLogic::eCancel, edit.OnOK());
    EXPECT_EQ((std::vector<unsigned>{kStrGroupNotAdded, kStrGroupNotUpdated}), Messages());
}

} // namespace

// TEST_P bodies run only for the parameters of an instantiation, so a suite needs this line to run
// on the engines at all.
TAVREL_ENGINE_SUITE(AdminDialogs);
