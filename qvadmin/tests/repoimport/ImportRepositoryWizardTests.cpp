// The repository import wizard without windows and without a server: the repository page with
// its list, Next's failures and the login loop, the options page's folder checks, and the
// sheet's moves and help topics.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "qvadmin/repoimport/CaseDestPath.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/tests/support/RepositoryListFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using admintest::CScriptedRepositoryDialogPort;
using importtest::CScriptedImportDialogs;
using importtest::SMemStore;
using importtest::TLegacyScripted;
using QVFC::LIdent;
using uitest::CScriptedUIServices;
using namespace RepositoryDialogs;

namespace {

using admintest::Messages;
using CTestRepositoryPage = TLegacyScripted<CRepositorySelectionPage>;

// Saves an entry in the given slot with an identity derived from it: slot 4 gets 204. The
// assertion leaves only this helper, so the calling test runs on after a failure.
void AddLegacyEntry(int slot, const std::string& name, const std::string& host)
{
    CRegistryReposEntry entry(slot, name, LIdent(static_cast<unsigned long>(200 + slot)), host, "", "QV", 3050, "", "");
    ASSERT_TRUE(entry.Save(slot, true));
}

class ImportWizard : public admintest::RepositoryListTest {
protected:
    void SetUp() override
    {
        RepositoryListTest::SetUp();
        importtest::FillOldFirm(old);
    }
    // The path map belongs to the whole process, so a share mapped by one test would still be
    // there in the next.
    void TearDown() override
    {
        PathMap::Process().Clear();
        RepositoryListTest::TearDown();
    }
    // A sheet over no open repository whose first page reaches the old repositories by host.
    CTestRepositoryPage& PageOf(CImportRepositoryPropertySheet& sheet)
    {
        // The sheet takes ownership of the page, so the reference is taken first. It is valid only
        // while the sheet lives.
        auto page = std::make_unique<CTestRepositoryPage>(&sheet);
        CTestRepositoryPage& held = *page;
        // Three hosts lead to the same store, and the two listed as failures do not get through to
        // it. A host missing here, such as "missing-host", has no store at all and fails with a
        // different message.
        held.stores = {{"old-host", &old}, {"dead-host", &old}, {"broken-host", &old}};
        held.failures = {{"dead-host", 1}, {"broken-host", 2}};
        sheet.SetRepositoryPage(std::move(page));
        return held;
    }

    TestFolder data;
    CScriptedImportDialogs dialogs;
    SMemStore old;
    // Each sheet gets a pointer to this list. As a fixture member it outlives the sheets, which
    // are locals of the tests.
    QVDB::CCaseEntryOptVecMgr cases;
};

TEST_F(ImportWizard, RepositoryPageListsAddsAndRemoves)
{
    CImportRepositoryPropertySheet sheet({}, &cases);
    CTestRepositoryPage& page = PageOf(sheet);
    sheet.Start();
    EXPECT_TRUE(page.Records().empty());
    // With no repository selected the first page offers neither Next nor Back.
    EXPECT_FALSE(sheet.Buttons().next);
    EXPECT_FALSE(sheet.Buttons().back);
    EXPECT_TRUE(sheet.GetReloadCases());

    // The slots run opposite to the names, so a list in slot order would fail the check below.
    AddLegacyEntry(4, "Zulu", "zulu-host");
    AddLegacyEntry(9, "Alpha", "old-host");
    // The entries were saved after Start, so the page has to read the list again to show them.
    page.LoadRepositories();
    ASSERT_EQ(2u, page.Records().size());
    EXPECT_EQ("Alpha", page.Records()[0].name) << "sorted by name";
    EXPECT_EQ(9, page.Records()[0].slot);

    // A listed host in another letter case: its row gets the focus, nothing is written.
    CScriptedRepositoryDialogPort::SAddAnswer same;
    same.result = AdminIds::kIdOk;
    same.host = "ZULU-HOST";
    same.name = "Again";
    CScriptedRepositoryDialogPort::SAddAnswer fresh;
    fresh.result = AdminIds::kIdOk;
    fresh.host = "new-host";
    fresh.name = "Middle";
    // The answers are used up in order: the first OnAdd gets the known host, the second the new
    // one.
    port.addAnswers = {same, fresh};
    page.OnAdd();
    // "ZULU-HOST" matches row 1, Zulu. The name "Again" is ignored and the list stays at two rows.
    EXPECT_EQ(1, page.GetSelectedRecord());
    EXPECT_EQ(2u, page.Records().size());
    EXPECT_TRUE(sheet.Buttons().next);
    page.OnAdd();
    ASSERT_EQ(3u, page.Records().size());
    // The new row is found through the selection, because sorting by name puts it between Alpha
    // and Zulu.
    EXPECT_EQ("Middle", page.Records()[page.GetSelectedRecord()].name);
    EXPECT_EQ(0, page.Records()[page.GetSelectedRecord()].slot) << "the first free slot";
    // Loading slot 0 afresh proves that the entry was really stored, not just shown in the list.
    CRegistryReposEntry saved;
    EXPECT_TRUE(saved.Load(0, true));

    // Answers the question that OnRemove asks. With Yes, both the row and the stored entry go, and
    // no row stays selected.
    ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    page.OnRemove();
    EXPECT_EQ("Remove the \"Middle\" repository from the list?", Messages(ui).back());
    EXPECT_EQ(2u, page.Records().size());
    EXPECT_FALSE(saved.Load(0, true));
    EXPECT_FALSE(page.CanGoOn());

    // Locate finds this machine's repository through "LocalAlias": its row is shown selected.
    std::string hostName;
    // The machine's own name differs from one computer to another, so it is asked for and the
    // store is filed under it.
    ASSERT_TRUE(GetLocalHostName(hostName));
    page.localAlias = "QVLOCAL";
    page.stores[hostName] = &old;
    // This answer scripts no host and no name, so the new row has to come from the search on this
    // machine.
    port.addAnswers = {CScriptedRepositoryDialogPort::Result(1139)};
    page.OnAdd();
    ASSERT_EQ(3u, page.Records().size());
    ASSERT_TRUE(page.CanGoOn());
    EXPECT_EQ("Old Repository", page.Records()[page.GetSelectedRecord()].name);
    EXPECT_TRUE(sheet.Buttons().next);
}

TEST_F(ImportWizard, RepositoryPageNextConnectsAndLogsTheAdministratorIn)
{
    AddLegacyEntry(0, "Gone", "missing-host");
    AddLegacyEntry(1, "Dead", "dead-host");
    AddLegacyEntry(2, "Broken", "broken-host");
    AddLegacyEntry(3, "Old", "old-host");
    CImportRepositoryPropertySheet sheet({}, &cases);
    CTestRepositoryPage& page = PageOf(sheet);
    sheet.Start();

    // Nothing is selected yet, so Next stays on the page and asks for a selection.
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_EQ("Please select a repository to upgrade.", Messages(ui).back());

    struct Row {
        const char* name;
        const char* message;
    };
    // Each row names a repository that Next cannot connect to and the message it must show. The
    // sheet must stay on its first page every time.
    const Row failures[] = {
        {"Gone", "Unable to obtain connection to previous repository."},
        {"Dead", "Unable to initialize connection to previous repository."},
        {"Broken", "Unable to initialize connection to previous repository."},
    };
    for (const Row& row : failures) {
        // The list is sorted by name (Broken, Dead, Gone, Old) and not by slot, so the row is
        // looked up by its name.
        for (size_t i = 0; i < page.Records().size(); ++i)
            if (page.Records()[i].name == row.name)
                page.SelectRecord(static_cast<int>(i));
        EXPECT_FALSE(sheet.Next()) << row.name;
        EXPECT_EQ(CImportRepositoryPropertySheet::eRepositoryPage, sheet.GetActivePage());
        EXPECT_EQ(row.message, Messages(ui).back()) << row.name;
    }
    // The box shows only a general sentence; the exception's own text goes to the log.
    EXPECT_TRUE(Logged("Caught QVDB::Exception: 2, Connect, the server does not answer, 16, 335544721"));

    for (size_t i = 0; i < page.Records().size(); ++i)
        if (page.Records()[i].name == "Old")
            page.SelectRecord(static_cast<int>(i));
    // A clerk is refused and asked again; Cancel ends on this page.
    dialogs.logins = {{"clerk", "clerk-pw"}};
    // The earlier messages are dropped so that the whole list can be compared.
    ui.ClearCalls();
    EXPECT_FALSE(sheet.Next());
    EXPECT_EQ((std::vector<std::string>{"Unable to validate the administrative user in the old repository.\nPlease "
                                        "ensure that the administrative user credentials are correct."}),
              Messages(ui));
    // Two prompts but one message: the clerk is refused, the second prompt finds no scripted login
    // left and counts as Cancel, and a cancel adds no message.
    EXPECT_EQ((std::vector<std::string>{"Administrator login for Old Repository",
                                        "Administrator login for Old Repository"}),
              dialogs.loginCaptions);
    // Taken after the cancelled login, for comparison with the builder that the next attempt
    // leaves.
    const auto first = sheet.GetSourceBuilder();

    // A wrong password does not end the attempt: the loop asks again, and the second login
    // succeeds within the same Next.
    dialogs.logins = {{"admin", "wrong"}, {"admin", "admin-pw"}};
    EXPECT_TRUE(sheet.Next());
    EXPECT_EQ(CImportRepositoryPropertySheet::eCasePage, sheet.GetActivePage());
    ASSERT_TRUE(sheet.GetSourceBuilder());
    EXPECT_NE(first.Get(), sheet.GetSourceBuilder().Get()) << "a second Next replaces the builder";
    // Looks through every captured log line, since a password must not show up in the log even
    // after a successful login.
    for (const auto& line : sink->Texts())
        EXPECT_EQ(std::string::npos, line.find("admin-pw"));

    // Without an open repository the case page lists nothing and says why in the log.
    EXPECT_EQ(0u, sheet.CasePage().Cases().RecordCount());
    EXPECT_TRUE(Logged("New Factory is not initialized"));
    // The flag is true in a new sheet, as the first test shows. Reaching the case page turns it
    // off even though no cases could be listed.
    EXPECT_FALSE(sheet.GetReloadCases());
}

TEST_F(ImportWizard, OptionsPageChecksTheFolderOnFinish)
{
    // The share is a folder of its own: a folder under a share of the path map is on the network.
    std::filesystem::create_directories(data.Path() + "/share");
    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\cases", data.Path() + "/share"));
    // An ordinary file, passed further down as if it were a folder.
    const std::string file = data.Path() + "/a-file";
    std::ofstream(file) << "x";
    struct Row {
        std::string folder;
        // The answers to the message boxes, in order; rows that must ask nothing leave this empty.
        std::vector<int> answers;
        CRepositoryImportOptionsPage::Outcome outcome;
        // The text expected in the page's field after the check, whatever the outcome.
        std::string kept;
        std::string message; // the last message box, "" for none
    };
    using O = CRepositoryImportOptionsPage::Outcome;
    // Neither level of this path exists beforehand, and yet Finish accepts it once the question is
    // answered with Yes.
    const std::string local = data.Path() + "/made/here";
    // Blank input stays exactly as typed. Other input is trimmed and gets the separator of its own
    // style even when it is then refused: "Q:\nowhere" is kept with a backslash at the end,
    // "/…/a-file" with a slash. Only folders on this computer raise the question, and No returns
    // to the folder field.
    const Row rows[] = {
        {"", {}, O::Stay, "", "You must provide an upgrade directory."},
        {"   ", {}, O::Stay, "   ", "You must provide an upgrade directory."},
        {"  " + local + "  ", {AdminIds::kIdNo}, O::FocusFolder, local + "/",
         "Cases located in folders of this computer will not be accessible to all users.\r\n\r\nFolders on a network "
         "share (a share of the path map, such as \\\\MyServer\\MyCases) are recommended.\r\n\r\nDisregard recommendation and continue?"},
        {local, {AdminIds::kIdYes}, O::Finish, local + "/", ""},
        {"\\\\srv\\cases\\imported", {}, O::Finish, "\\\\srv\\cases\\imported\\", ""},
        // Two slashes as POSIX writes a network path: no question either.
        {"/" + data.Path() + "/net", {}, O::Finish, "/" + data.Path() + "/net/", ""},
        {"Q:\\nowhere", {}, O::Stay, "Q:\\nowhere\\", "Unable to access the selected directory. Please select another "
                                                       "location."},
        {file, {}, O::Stay, file + "/",
         "You do not have access to the selected directory.\r\nPlease ensure you have access to the selected "
         "directory, or select another location."},
    };
    for (const Row& row : rows) {
        // Set again for each row, because a row that finishes overwrites the remembered folder.
        WriteCaseDestPath("before", 0);
        ui.ClearCalls();
        ui.ScriptMessageBoxAnswers(row.answers);
        CRepositoryImportOptionsPage page;
        // A new page starts from the remembered folder.
        EXPECT_EQ("before", page.m_strTargetDir);
        page.m_strTargetDir = row.folder;
        page.m_nMode = 1;
        EXPECT_EQ(row.outcome, page.OnWizardFinish()) << row.folder;
        EXPECT_EQ(row.kept, page.m_strTargetDir) << row.folder;
        const auto texts = Messages(ui);
        // Without an expected message the only boxes allowed are the scripted questions: one for
        // the local folder answered with Yes, none for the network paths.
        if (row.message.empty()) {
            EXPECT_EQ(row.answers.size(), texts.size()) << row.folder;
        } else {
            ASSERT_FALSE(texts.empty()) << row.folder;
            EXPECT_EQ(row.message, texts.back()) << row.folder;
        }
        // Only Finish remembers the folder and fills the options. After Stay or FocusFolder the
        // earlier folder is still stored.
        if (row.outcome == O::Finish) {
            EXPECT_EQ(row.kept, ReadCaseDestPath("", 0));
            EXPECT_EQ(1, page.GetOptions().m_nOpenCaseMode);
            EXPECT_EQ(row.kept, page.GetOptions().m_strTargetDir);
        } else {
            EXPECT_EQ("before", ReadCaseDestPath("", 0)) << row.folder;
        }
    }
    // The box leaves out the error number and the path; the log has both.
    EXPECT_TRUE(Logged("Failed to access directory(3): Q:\\nowhere\\"));

    // Browse adds the separator the text lacks.
    ui.ScriptFolders({data.Path() + "/picked"});
    CRepositoryImportOptionsPage page;
    page.OnBrowse();
    // The folder comes back as ".../picked" and is shown as ".../picked/".
    EXPECT_EQ(data.Path() + "/picked/", page.m_strTargetDir);
    EXPECT_EQ(CRepositoryImportOptionsPage::kBrowseTitle, ui.CallsOf("BrowseForFolder").back().text);
}

TEST_F(ImportWizard, SheetPassesOverTheIndexPageWithoutCasesAndHelpsPerPage)
{
    AddLegacyEntry(0, "Old", "old-host");
    CImportRepositoryPropertySheet sheet({}, &cases);
    CTestRepositoryPage& page = PageOf(sheet);
    sheet.Start();
    // Help is asked for once on each of the four pages, and the topics are compared together at
    // the end.
    sheet.OnHelp();
    page.SelectRecord(0);
    dialogs.logins = {{"admin", "admin-pw"}};
    ASSERT_TRUE(sheet.Next());
    sheet.OnHelp();
    EXPECT_TRUE(sheet.Buttons().back);
    // While the case list is empty the sheet leaves out the search-index page in both directions:
    // Next goes to the options and Back returns to the cases.
    EXPECT_TRUE(sheet.Next()) << "no case chosen";
    EXPECT_EQ(CImportRepositoryPropertySheet::eOptionsPage, sheet.GetActivePage());
    sheet.OnHelp();
    EXPECT_TRUE(sheet.Buttons().finish);
    EXPECT_FALSE(sheet.Buttons().next);
    sheet.Back();
    EXPECT_EQ(CImportRepositoryPropertySheet::eCasePage, sheet.GetActivePage());

    // With a case chosen Back goes through the search-index page.
    cases.push_back(std::make_shared<QVDB::CCaseEntryOpt>(QVDB::SCaseEntry(), 0));
    sheet.Next();
    EXPECT_EQ(CImportRepositoryPropertySheet::eIndexPage, sheet.GetActivePage());
    sheet.Next();
    EXPECT_EQ(CImportRepositoryPropertySheet::eOptionsPage, sheet.GetActivePage());
    sheet.Back();
    EXPECT_EQ(CImportRepositoryPropertySheet::eIndexPage, sheet.GetActivePage());
    sheet.OnHelp();
    // The topics follow the order of the visits: repository, cases, options, search index.
    EXPECT_EQ((std::vector<unsigned>{21, 22, 20, 23}), dialogs.helpTopics);
    EXPECT_EQ("Search Index Build", std::string(sheet.GetActiveInfo().title));
}

// The case page over its list's model: the four options list the cases by status, checks
// survive hiding, and Next chooses only checked cases that are listed, keeping the entries
// (and their options) of cases still chosen and appending newly chosen ones.
TEST_F(ImportWizard, CasePageFiltersByStatusAndChoosesOnlyListedChecks)
{
    // The sheet is never started, so the test fills the case page's model by hand and needs no
    // repository.
    CImportRepositoryPropertySheet sheet({}, &cases);
    CCaseSelectionPage& page = sheet.CasePage();
    // Statuses 1 and 8 both count as previously imported. "Odd" has 5, which is 1 and 4 combined,
    // yet the deleted option alone does not list it: the status is compared as a whole value and
    // not bit by bit.
    const struct {
        const char* name;
        int32_t status;
    } kCases[] = {{"Never", 0}, {"Imported", 1}, {"Moved", 8}, {"Failed", 2}, {"Deleted", 4}, {"Odd", 5}};
    for (const auto& c : kCases) {
        QVDB::SCaseEntry entry;
        entry.m_ident = LIdent(c.name);
        entry.m_strName = c.name;
        page.Cases().AddCase(entry, c.status, true, false);
    }
    // Rows holds the record numbers of the listed cases only, so this gives what is visible, in
    // list order.
    auto listed = [&] {
        std::vector<std::string> names;
        for (size_t record : page.Cases().Rows())
            names.push_back(page.Cases().RecordAt(record).name);
        return names;
    };
    // Searches all records, hidden ones included, because a check belongs to the record and not to
    // its visible row.
    auto check = [&](const char* name, bool checked) {
        for (size_t i = 0; i < page.Cases().RecordCount(); ++i)
            if (page.Cases().RecordAt(i).name == name)
                page.Cases().CheckRecord(i, checked);
    };
    auto chosen = [&] {
        std::vector<std::string> names;
        for (const auto& entry : cases)
            names.push_back(entry->m_entry.m_strName);
        return names;
    };
    using Names = std::vector<std::string>;
    const struct {
        bool never, previously, deleted, failed;
        Names listed;
    } kOptions[] = {
        {true, false, false, true, {"Never", "Failed", "Odd"}}, // the page's defaults
        {true, true, false, true, {"Never", "Imported", "Moved", "Failed", "Odd"}},
        {false, false, true, false, {"Deleted"}},
        {false, false, false, false, {}},
    };
    // The flags alone change nothing; OnOptionsChanged applies them to the list.
    for (const auto& o : kOptions) {
        page.m_bListNeverImported = o.never;
        page.m_bListPreviouslyImported = o.previously;
        page.m_bListDeleted = o.deleted;
        page.m_bListFailed = o.failed;
        page.OnOptionsChanged();
        EXPECT_EQ(listed(), o.listed) << o.never << o.previously << o.deleted << o.failed;
    }

    // Defaults again; "Never" and "Failed" checked, then "Imported" listed and checked too.
    page.m_bListDeleted = false;
    // The last row of the table left every option off, so the previously imported cases are still
    // hidden here.
    page.m_bListNeverImported = page.m_bListFailed = true;
    page.OnOptionsChanged();
    check("Never", true);
    check("Failed", true);
    page.m_bListPreviouslyImported = true;
    page.OnOptionsChanged();
    EXPECT_EQ(page.Cases().GetCheckedCount(), 2) << "checks survive a change of the options";
    check("Imported", true);
    EXPECT_TRUE(page.OnWizardNext());
    // The order is that of the list and not of the clicks: "Imported" was checked last but comes
    // second.
    EXPECT_EQ(chosen(), (Names{"Never", "Imported", "Failed"}));
    // Marks the kept entry, so that the second Next can show whether it was preserved or built
    // anew.
    cases.front()->m_nFlags = QVDB::CCaseEntryOpt::eBuildWordIndex;

    // Back: "Imported" hidden while checked, "Failed" unchecked, "Odd" newly checked.
    page.m_bListPreviouslyImported = false;
    page.OnOptionsChanged();
    check("Failed", false);
    check("Odd", true);
    EXPECT_TRUE(page.OnWizardNext());
    // "Never" stays in its place, "Odd" is added at the end, "Failed" went with its check, and
    // "Imported" is left out because it is hidden, although still checked.
    EXPECT_EQ(chosen(), (Names{"Never", "Odd"}));
    EXPECT_EQ(cases.front()->m_nFlags, uint32_t(QVDB::CCaseEntryOpt::eBuildWordIndex)) << "the kept entry's options";

    // Nothing listed is checked: Next goes straight to the options page with an empty list.
    page.m_bListNeverImported = page.m_bListFailed = false;
    page.OnOptionsChanged();
    // False from the page itself means that no case is chosen, not that Next is refused. The
    // sheet's page logic turns it into the dialog id of the options page, which leads past the
    // search index.
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_TRUE(cases.empty());
    EXPECT_EQ(sheet.PageLogic(CImportRepositoryPropertySheet::eCasePage)->OnWizardNext(),
              static_cast<int>(CRepositoryImportOptionsPage::IDD));
}

} // namespace
