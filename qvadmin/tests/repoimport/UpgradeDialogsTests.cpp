// The upgrade dialogs without windows: the options dialog's folder checks, the case question,
// the results' clipboard text, and the older program's repository list with adding, removing,
// the local check, the network search and the road of one upgrade up to the engine.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repoimport/CRepositoryUpgradeOptsDlgLogic.h"
#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlgLogic.h"
#include "qvadmin/repoimport/CUpgradeResultsDlgLogic.h"
#include "qvadmin/repoimport/CaseDestPath.h"
#include "qvadmin/repositories/CManageRepDlgLogic.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/tests/support/RepositoryListFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using admintest::CScriptedRepositoryDialogPort;
using admintest::LineTexts;
using admintest::Messages;
using importtest::CScriptedImportDialogs;
using importtest::SMemStore;
using importtest::TLegacyScripted;
using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;
using uitest::CScriptedUIServices;
using namespace RepositoryDialogs;

namespace {

void AddLegacyEntry(int slot, const std::string& name, const std::string& host, const std::string& db = "QV")
{
    CRegistryReposEntry entry(slot, name, LIdent(static_cast<unsigned long>(100 + slot)), host, "", db, 3050, "sysdba",
                              "ENCODED");
    ASSERT_TRUE(entry.Save(slot, true));
}

std::string LegacyValue(const std::string& sub, const char* name)
{
    LRegKey key(HKEY_CURRENT_USER, (std::string(kLegacyAdminKey) + sub).c_str(), true, false, true);
    LString value;
    if (key.IsOpen())
        key.ReadString(name, value, "");
    return value;
}

using CTestUpgradeDlg = TLegacyScripted<CUpgradeRepositoryDlgLogic>;

class UpgradeDialogs : public admintest::RepositoryListTest {
protected:
    void TearDown() override
    {
        PathMap::Process().Clear();
        RepositoryListTest::TearDown();
    }

    TestFolder data;
    CScriptedImportDialogs dialogs;
};

TEST_F(UpgradeDialogs, OptionsDialogChecksMakesAndRemembersTheFolder)
{
    // The share is a folder of its own: a folder under a share of the path map is on the network.
    std::filesystem::create_directories(data.Path() + "/share");
    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\cases", data.Path() + "/share"));
    const std::string local = data.Path() + "/new/deeper";
    struct Row {
        std::string folder;
        std::vector<int> answers;   // to the local-folder question
        CRepositoryUpgradeOptsDlgLogic::Outcome outcome;
        std::string kept;           // the folder afterwards
        std::string message;        // the first message box, "" for none
        bool stored;
    };
    const Row rows[] = {
        {"", {}, CRepositoryUpgradeOptsDlgLogic::Outcome::StayOpen, "", "You must provide an upgrade directory.", false},
        {local, {AdminIds::kIdNo}, CRepositoryUpgradeOptsDlgLogic::Outcome::FocusFolder, local + "/",
         "Cases located in folders of this computer will not be accessible to all users.\r\n\r\nFolders on a network "
         "share (a share of the path map, such as \\\\MyServer\\MyCases) are recommended.\r\n\r\nDisregard recommendation and continue?",
         false},
        {local, {AdminIds::kIdYes}, CRepositoryUpgradeOptsDlgLogic::Outcome::CloseOk, local + "/", "", true},
        {"\\\\srv\\cases\\upgraded", {}, CRepositoryUpgradeOptsDlgLogic::Outcome::CloseOk, "\\\\srv\\cases\\upgraded\\", "",
         true},
        {"Q:\\nowhere", {}, CRepositoryUpgradeOptsDlgLogic::Outcome::StayOpen, "Q:\\nowhere\\",
         "Unable to access the selected directory. Please select another location.", false},
    };
    for (const Row& row : rows) {
        WriteCaseDestPath("before", 0);
        ui.ClearCalls();
        ui.ScriptMessageBoxAnswers(row.answers);
        CRepositoryUpgradeOptsDlgLogic dlg;
        EXPECT_EQ("before", dlg.m_strUpgradeDir);
        dlg.m_strUpgradeDir = row.folder;
        EXPECT_EQ(row.outcome, dlg.OnOK()) << row.folder;
        EXPECT_EQ(row.kept, dlg.m_strUpgradeDir);
        const auto boxes = ui.CallsOf("MessageBox");
        if (row.message.empty() && row.kept.rfind("\\\\", 0) == 0) {
            EXPECT_TRUE(boxes.empty()) << "a network folder is not questioned";
        }
        if (!row.message.empty()) {
            ASSERT_FALSE(boxes.empty()) << row.folder;
            EXPECT_EQ(row.message, boxes.front().text);
        }
        EXPECT_EQ(row.stored ? row.kept : "before", ReadCaseDestPath("", 0)) << row.folder;
    }
    EXPECT_TRUE(std::filesystem::is_directory(local));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() + "/share/upgraded"));
}

TEST_F(UpgradeDialogs, CaseQuestionAndResultsText)
{
    EXPECT_EQ("Open Case", CUpgradePromptDlgLogic(true, "m").GetTitle());
    EXPECT_EQ("Offline Case", CUpgradePromptDlgLogic(false, "m").GetTitle());
    // Skip, Upgrade, and the close box (Cancel) as Stop.
    dialogs.promptAnswers = {1, 1133, AdminIds::kIdCancel};
    CUpgradeImportUI importUi;
    EXPECT_EQ(IRepositoryImportUI::kSkip, importUi.PromptCase(true, "The case is open."));
    EXPECT_EQ(IRepositoryImportUI::kUpgrade, importUi.PromptCase(false, "The case is offline."));
    EXPECT_EQ(IRepositoryImportUI::kStop, importUi.PromptCase(true, "Again."));
    EXPECT_EQ((std::vector<std::string>{"Open Case", "Offline Case", "Open Case"}), dialogs.promptTitles);

    struct Row {
        std::vector<std::string> names, messages;
        std::string text;
    };
    const Row rows[] = {
        {{}, {}, "There is nothing to report."},
        {{"", "Smith"}, {"", "Imported."}, "No Case Name: No Message\r\n\r\nSmith: Imported.\r\n\r\n"},
    };
    for (const Row& row : rows) {
        CUpgradeResultsDlgLogic results(row.names, row.messages);
        EXPECT_EQ(row.names.size(), results.Rows().size());
        EXPECT_TRUE(results.OnCopyToClipboard());
        EXPECT_EQ(row.text, dialogs.clipboard);
    }
}

TEST_F(UpgradeDialogs, ListShowsTheOlderEntriesAndRemovesWithReselection)
{
    AddLegacyEntry(0, "Alpha", "alpha-host");
    AddLegacyEntry(3, "Beta", "beta-host");
    AddLegacyEntry(7, "Gamma", "gamma-host");
    // The current program's own list is another list.
    CRegistryReposEntry own(1, "Own", LIdent(1ul), "own-host", "", "db", 0, "", "");
    ASSERT_TRUE(own.Save(1, false));

    CTestUpgradeDlg dlg(nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ((std::vector<std::string>{"Alpha [alpha-host]", "Beta [beta-host]", "Gamma [gamma-host]"}),
              LineTexts(dlg));
    EXPECT_EQ(-1, dlg.GetSelectedLine());

    dlg.OnUpgrade();
    EXPECT_EQ((std::vector<std::string>{"Please select a repository to upgrade."}), Messages(ui));

    dlg.OnSelectionChange(2);
    ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdYes});
    dlg.OnRemove();
    EXPECT_EQ(3u, dlg.Lines().size());
    dlg.OnRemove();
    EXPECT_EQ("Remove the \"Gamma\" repository from the list?", Messages(ui).back());
    EXPECT_EQ((std::vector<std::string>{"Alpha [alpha-host]", "Beta [beta-host]"}), LineTexts(dlg));
    EXPECT_EQ(1, dlg.GetSelectedLine()) << "the new last line";
    CRegistryReposEntry gone;
    EXPECT_FALSE(gone.Load(7, true));
    EXPECT_TRUE(gone.Load(3, true));

    dlg.OnHelp();
    EXPECT_EQ((std::vector<unsigned>{20}), dialogs.helpTopics);
}

TEST_F(UpgradeDialogs, AddWritesTheOlderListAndLocateSearchesTheNetwork)
{
    AddLegacyEntry(0, "Alpha", "alpha-host");
    SMemStore found;
    found.repositoryId = LIdent("FOUND01");
    found.repositoryName = "Found Repository";
    SMemStore listed;
    listed.repositoryName = "Name On The Server";

    CTestUpgradeDlg dlg(nullptr);
    dlg.stores = {{"new-host", &found}, {"alpha-host", &listed}};
    dlg.OnInitDialog();

    // A listed host in another letter case adds nothing and says nothing.
    CScriptedRepositoryDialogPort::SAddAnswer same;
    same.result = AdminIds::kIdOk;
    same.host = "ALPHA-HOST";
    same.name = "Duplicate";
    port.addAnswers = {same};
    dlg.OnAdd();
    EXPECT_EQ(1u, dlg.Lines().size());
    EXPECT_TRUE(Messages(ui).empty());
    EXPECT_EQ((std::vector<std::string>{"Add(legacy)"}), port.calls);

    // Locate with nothing found says so and opens the add dialog again.
    port.addAnswers = {CScriptedRepositoryDialogPort::Result(1139), CScriptedRepositoryDialogPort::Result(2)};
    dlg.OnAdd();
    EXPECT_EQ((std::vector<std::string>{"No new repositories were located."}), Messages(ui));
    EXPECT_EQ(3u, port.calls.size());

    // The search finds the listed server and a new one: the listed one keeps the
    // administrator's name under its own slot, the new one takes the first free slot.
    QVFC::LOpenSLP::ServiceURL a, b;
    a.host = "alpha-host";
    a.port = 3051;
    a.srvPart = "QVALPHA";
    b.host = "new-host";
    b.port = 3050;
    b.srvPart = "QVNEW";
    dlg.servers = {a, b};
    port.addAnswers = {CScriptedRepositoryDialogPort::Result(1139)};
    dlg.OnAdd();
    EXPECT_EQ((std::vector<std::string>{"Alpha [alpha-host]", "Found Repository [new-host]"}), LineTexts(dlg));
    EXPECT_EQ(1, dlg.GetSelectedLine());
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(0, true));
    EXPECT_EQ("Alpha", entry.GetName());
    EXPECT_EQ("QVALPHA", entry.GetDBName());
    EXPECT_EQ(3051, entry.GetPort());
    ASSERT_TRUE(entry.Load(1, true));
    EXPECT_EQ("QVNEW", entry.GetDBName());
    const auto& progress = ui.ProgressWindows();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ("Locating Vorbex Tavrel Repositories on network...", progress.back()->caption);

    // A new host by hand: the first free slot, with its credentials in the older layout.
    CScriptedRepositoryDialogPort::SAddAnswer fresh;
    fresh.result = AdminIds::kIdOk;
    fresh.host = "third-host";
    fresh.database = "QVTHIRD";
    fresh.name = "Third";
    port.addAnswers = {fresh};
    dlg.OnAdd();
    EXPECT_EQ("Third [third-host]", LineTexts(dlg).back());
    EXPECT_EQ("Third", LegacyValue("Repositories\\Repository 2", "Name"));
    EXPECT_EQ("QVTHIRD", LegacyValue("Repositories\\Repository 2\\Connect", "DBName"));
}

TEST_F(UpgradeDialogs, LocalCheckRegistersThisMachinesOlderRepositoryOnce)
{
    std::string hostName;
    ASSERT_TRUE(GetLocalHostName(hostName));
    SMemStore local;
    local.repositoryId = LIdent("LOCAL01");
    local.repositoryName = "Local Repository";

    {
        CTestUpgradeDlg dlg(nullptr);
        int slot = -1;
        EXPECT_FALSE(dlg.CheckForLocal(&slot));
        EXPECT_TRUE(Logged("No local alias found"));
    }
    {
        // The connection fails: nothing is written, the placeholder stays in memory only.
        CTestUpgradeDlg dlg(nullptr);
        dlg.localAlias = "QVLOCAL";
        dlg.stores = {{hostName, &local}};
        dlg.failures = {{hostName, 2}};
        int slot = -1;
        EXPECT_FALSE(dlg.CheckForLocal(&slot));
        EXPECT_EQ(CRepositorySlotTable::kUninitialisedName, dlg.GetName(0));
        EXPECT_TRUE(Logged("the server does not answer, type=2, code=16"));
        CRegistryReposEntry none;
        EXPECT_FALSE(none.Load(0, true));
        EXPECT_EQ(0, ReadSettingsInt("AddedLocal", 0, kLegacyAdminKey));
    }
    CTestUpgradeDlg dlg(nullptr);
    dlg.localAlias = "QVLOCAL";
    dlg.stores = {{hostName, &local}};
    int slot = -1;
    ASSERT_TRUE(dlg.CheckForLocal(&slot));
    EXPECT_EQ(0, slot);
    EXPECT_EQ("Local Repository", dlg.GetName(0));
    EXPECT_EQ(LIdent("LOCAL01"), dlg.GetIdent(0));
    EXPECT_EQ(3050, dlg.GetConnection(0).m_nPort);
    EXPECT_EQ(1, ReadSettingsInt("AddedLocal", 0, kLegacyAdminKey));
    EXPECT_EQ("Repository 0", ReadDefaultRepository(kLegacyAdminKey));
    // Once added it is not looked for again.
    EXPECT_FALSE(dlg.CheckForLocal(&slot));

    // A listed entry of the alias on this machine counts as the local one.
    WriteSettingsInt("AddedLocal", 0, kLegacyAdminKey);
    CTestUpgradeDlg again(nullptr);
    again.localAlias = "qvlocal";
    again.stores = {{hostName, &local}};
    again.OnInitDialog();
    EXPECT_FALSE(again.CheckForLocal(&slot));
    EXPECT_TRUE(Logged("Alias already exists."));
    EXPECT_EQ(1u, again.Lines().size());
}

TEST_F(UpgradeDialogs, UpgradeAsksCredentialsUntilTheyNameAnAdministrator)
{
    SMemStore old;
    importtest::FillOldFirm(old);
    AddLegacyEntry(0, "Old", "old-host");
    const std::string folder = data.Path() + "/cases";
    ui.SetDefaultMessageBoxAnswer(AdminIds::kIdYes);

    CTestUpgradeDlg dlg(nullptr);
    dlg.stores = {{"old-host", &old}};
    dlg.OnInitDialog();
    dlg.OnSelectionChange(0);

    // Cancelled options end it before any connection.
    dlg.OnUpgrade();
    EXPECT_TRUE(dlg.connectedHosts.empty());

    // A clerk is no administrator; then the administrator; then there is no open repository.
    dialogs.optionAnswers = {{folder, 0, "clerk", "clerk-pw"}, {folder, 0, "admin", "wrong"},
                             {folder, 0, "admin", "admin-pw"}};
    dlg.OnUpgrade();
    const auto texts = Messages(ui);
    int refusals = 0;
    for (const auto& text : texts)
        refusals += text == "Unable to validate the administrative user in the old repository.\nPlease ensure that "
                            "the admin credentials are correct.";
    EXPECT_EQ(2, refusals);
    EXPECT_EQ("You must have an open repository in order to perform this operation.", texts.back());
    EXPECT_FALSE(dlg.GetUpgraded());
    EXPECT_EQ(1u, dlg.Lines().size()) << "a failed upgrade keeps the entry";
    for (const auto& line : sink->Texts())
        EXPECT_EQ(std::string::npos, line.find("admin-pw"));

    // An old repository without administrators cannot be upgraded.
    old.roles.front().permissions.clear();
    ui.ClearCalls();
    dialogs.optionAnswers = {{folder, 0, "admin", "admin-pw"}};
    dlg.OnUpgrade();
    EXPECT_EQ("Unable to continue.\nThere are no administrative users defined in the old repository.",
              Messages(ui).back());

    // No connection at all.
    dlg.stores.clear();
    ui.ClearCalls();
    dialogs.optionAnswers = {{folder, 0, "admin", "admin-pw"}};
    dlg.OnUpgrade();
    EXPECT_EQ("Unable to obtain connection to previous repository.", Messages(ui).back());
}

TEST_F(UpgradeDialogs, ManageDialogUpgradesOnlyOverAnOpenRepository)
{
    CManageRepDlgLogic manage(nullptr, false);
    manage.OnUpgradeRepositories();
    EXPECT_EQ((std::vector<std::string>{"Before upgrading an older repository, you must open a Vorbex Tavrel "
                                        "repository."}),
              Messages(ui));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
