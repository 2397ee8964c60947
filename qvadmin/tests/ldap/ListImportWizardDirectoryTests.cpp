// The list-import wizard's directory road on the seeded repository of every engine, against
// the run's directory server: the users page and its group box, the default-user page skipped
// without ticked users, "Nothing to import", and an import through the directory importer
// with its progress, refreshes and closing hint.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/lists/CListImportWizard.h"
#include "qvadmin/tests/support/AdminDocFixture.h"

#include "platform/directory/tests/support/DirectoryTestServer.h"

#include <algorithm>
#include <set>

using admintest::AdminDocTest;
using QVFC::LIdent;

namespace {

// Makes users and groups through the repository's factories, as the document's create
// commands do; the directory road does not call it (the importer writes itself).
class CUnusedCreator : public IListImportCreator {
public:
    LIdent CreateUser(const QVDB::SUserEntryEx&, const char*, int, const std::vector<QVDB::SPermissionEntry>&,
                      const char*) override
    {
        ADD_FAILURE() << "the directory road creates users through the importer";
        return {};
    }
    LIdent CreateQuarrel(const QVDB::SQuarrelEntry&) override
    {
        ADD_FAILURE() << "the directory road creates groups through the importer";
        return {};
    }
};

// The wizard is built in SetUp rather than in a constructor because it takes a reference to the
// document, which the base fixture provides. It is declared after the creator and the model, so it
// is also destroyed before them.
class ListImportDirectory : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be asked about here before the document is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!directorytest::FindLdapServer(&m_server))
            GTEST_SKIP() << "no directory server in this run";
        // The settings name the server before the wizard exists, as ToUsers expects the directory
        // choice to be enabled already on the source page.
        directorytest::PointSettingsAt(m_server);
        Connect();
        LoadAndPump();
        m_wizard = std::make_unique<CImListWizard>(*m_doc, m_creator);
        m_wizard->AddPagesTo(m_model);
        m_model.Start();
    }
    void TearDown() override
    {
        // This runs after a skipped SetUp too, when the pointer is still null and reset does
        // nothing. Otherwise the wizard goes while the document it refers to is still there.
        m_wizard.reset();
        AdminDocTest::TearDown();
    }
    // From the source page to the users page.
    void ToUsers()
    {
        ASSERT_TRUE(m_wizard->m_page1.IsDirectoryEnabled());
        EXPECT_EQ(m_wizard->m_page1.m_nSource, CImListWizardPage1::kSourceDirectory);
        ASSERT_TRUE(m_model.Next());
        ASSERT_EQ(m_model.Current(), 5);
    }
    // Sets each row both ways, so ticks from before do not survive for accounts outside the set.
    // The comparison is exact in letter case.
    void Tick(ActiveDirectory::CAdUserListModel& users, const std::set<std::string>& accounts)
    {
        for (size_t row = 0; row < users.Count(); ++row)
            users.SetChecked(row, accounts.count(users.UserOf(row).GetSAMAccountName().GetString()) > 0);
    }

    directorytest::LdapServer m_server;
    CUnusedCreator m_creator;
    CWizardModel m_model;
    std::unique_ptr<CImListWizard> m_wizard;
};

} // namespace

TEST_P(ListImportDirectory, WithoutTickedUsersTheDefaultUserPageIsSkippedAndNothingTickedStays)
{
    ToUsers();
    auto& users = m_wizard->m_adUsers.m_users;
    EXPECT_EQ(users.Key(), "*");
    ASSERT_GE(users.Count(), 4u);
    EXPECT_TRUE(users.IsChecked(0));

    // The group box reads the groups on its first drop-down; a group shows its members only.
    auto& box = m_wizard->m_adUsers.m_groupBox;
    // Before the drop-down the box holds a single entry, so "Solo" can only be looked for after
    // OnDropDown has run.
    EXPECT_EQ(box.Entries().size(), 1u);
    m_wizard->m_adUsers.OnDropDown();
    const auto solo = std::find_if(box.Entries().begin(), box.Entries().end(),
                                   [](const auto& e) { return e.text == "Solo"; });
    ASSERT_NE(solo, box.Entries().end());
    // The handler takes a position in the box, hence the distance from begin() rather than the
    // entry itself.
    m_wizard->m_adUsers.OnSelchangeGroup(size_t(solo - box.Entries().begin()));
    ASSERT_EQ(users.Count(), 1u);
    EXPECT_EQ(std::string(users.UserOf(0).GetSAMAccountName().GetString()), "AArcher");

    // The list holds one row at this point, Solo's member, and unticking it is what makes Next go
    // from page 5 to 7 instead of 6.
    users.SelectAll(false);
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 7) << "no user ticked: the default-user page is skipped";
    EXPECT_EQ(m_model.NextText(), "Finish");
    EXPECT_GT(m_wizard->m_adGroups.m_groups.Count(), 3u);
    ASSERT_TRUE(m_model.Back());
    EXPECT_EQ(m_model.Current(), 5) << "and Back returns to the users";
    EXPECT_EQ(m_model.NextText(), CWizardModel::kNextText);

    ASSERT_TRUE(m_model.Next());
    m_wizard->m_adGroups.m_groups.SelectAll(false);
    // Cleared after the move to page 7, so the one message box counted below belongs to the
    // refused Next.
    m_ui.ClearCalls();
    EXPECT_FALSE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 7);
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CImListWizardAdGroups::kNothingToImport);
}

TEST_P(ListImportDirectory, ImportsTheTickedUsersAndGroupsThroughTheImporter)
{
    ToUsers();
    auto& users = m_wizard->m_adUsers.m_users;
    Tick(users, {"AArcher", "BBaker"});
    ASSERT_TRUE(m_model.Next());
    ASSERT_EQ(m_model.Current(), 6);
    CBaseUserChildDlgLogic& child = m_wizard->m_defUser.Child();
    ASSERT_TRUE(m_wizard->m_defUser.IsReady());
    // Both fields agree, so the refusal comes from the password itself and not from a mismatch.
    child.m_strPassword = "short";
    child.m_strConfirmPassword = "short";
    EXPECT_FALSE(m_model.Next()) << "the child page's password check";
    child.m_strPassword = "Default-pw1";
    child.m_strConfirmPassword = "Default-pw1";
    ASSERT_TRUE(m_model.Next());
    ASSERT_EQ(m_model.Current(), 7);
    // The handler is asked directly, which leaves the model on page 7 for the import that follows.
    EXPECT_EQ(m_model.FindTemplate(m_wizard->m_adGroups.OnWizardBack()), 6) << "Back goes to the default user now";

    auto& groups = m_wizard->m_adGroups.m_groups;
    for (size_t row = 0; row < groups.Count(); ++row)
        groups.SetChecked(row, std::string(groups.GroupOf(row).GetName().GetString()) == "Solo");
    // Connecting and loading may have sent hints of their own; the counts below are for the import
    // alone.
    m_view.m_hints.clear();
    m_ui.ClearCalls();
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 4) << (m_wizard->Messages().empty() ? "" : m_wizard->Messages()[0].m_strText);

    const QVDB::SUserEntryEx* ann = m_doc->GetUserNameEntry("AArcher");
    const QVDB::SUserEntryEx* bob = m_doc->GetUserNameEntry("BBaker");
    ASSERT_TRUE(ann && bob) << "each added user was refreshed into the cache";
    const QVDB::SQuarrelEntry* solo = m_doc->GetQuarrelNameEntry("Solo");
    ASSERT_TRUE(solo) << "the added group too";
    std::vector<QVDB::SUserEntry> members;
    // BBaker is imported as well but is no member of Solo, so the group must end up with one user,
    // and with the identifier the cache holds for it.
    Group(solo->m_ident)->GetUsers(members);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].m_ident, ann->m_ident);

    const auto windows = m_ui.ProgressWindows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back()->caption, CImListWizard::kProgressTitle);
    // Two users and one group make three steps, and the position has to reach the upper bound.
    EXPECT_EQ(windows.back()->upper, 3);
    EXPECT_EQ(windows.back()->position, 3);
    EXPECT_FALSE(windows.back()->open);
    ASSERT_FALSE(m_view.m_hints.empty());
    EXPECT_EQ(m_view.m_hints.back(), CImListWizard::kUpdateHintBulk);
    // The literal is a long to match the hints; two ticked users give two such hints, before the
    // bulk hint that closes the import.
    EXPECT_EQ(std::count(m_view.m_hints.begin(), m_view.m_hints.end(), 7L), 2) << "one user-added hint each";
    EXPECT_TRUE(child.m_strPassword.empty()) << "the default password is dropped once used";
}

TAVREL_ENGINE_SUITE(ListImportDirectory);
