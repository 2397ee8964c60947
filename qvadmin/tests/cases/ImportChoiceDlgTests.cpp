// The choices of the import of older cases: the offered cases kept on OK only, the destination's
// checks and its history (alphabetical, no entry twice in any letter case, stored before the
// share question), and the owner lists.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/PathMap.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/cases/ImportChoiceDlgLogic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace ImportChoice;

namespace {

// Works on a copy of a fixed list, because the dialog writes its result back into the map it was
// given. The inner block lets a dialog go without OnOK, which must leave the map whole. The second
// dialog shows that OnOK removes the unchecked cases from that same map.
TEST(ImportChoiceDialogs, OfferedCasesKeepOnlyTheCheckedOnOK)
{
    const OfferedCases five = {{1, {"Smith", "C:\\old\\smith"}},
                               {2, {"adams", "C:\\old\\adams"}},
                               {3, {"Jones", "C:\\old\\jones"}},
                               {4, {"Baker", "C:\\old\\baker"}},
                               {5, {"Clark", "C:\\old\\clark"}}};
    OfferedCases offered = five;
    {
        CSelectCasesDlgLogic dialog(offered);
        dialog.Fill();
        std::vector<std::string> names;
        for (const auto& row : dialog.Rows()) {
            names.push_back(row.name);
            EXPECT_TRUE(row.checked);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"adams", "Baker", "Clark", "Jones", "Smith"}));
        // Row numbers follow the sorted list, not the map keys: row 1 is Baker with key 4, row 4
        // is Smith with key 1.
        dialog.SetChecked(1, false); // Baker
        dialog.SetChecked(4, false); // Smith
        dialog.SetChecked(9, false); // no such row
        // Cancel: the window ends without OnOK.
    }
    EXPECT_EQ(offered.size(), 5u);
    CSelectCasesDlgLogic dialog(offered);
    dialog.Fill();
    // DeselectAll followed by SelectAll ends with every row checked, so the two rows unchecked
    // next are the only ones dropped: 5 - 2 = 3.
    dialog.DeselectAll();
    dialog.SelectAll();
    dialog.SetChecked(1, false);
    dialog.SetChecked(4, false);
    dialog.OnOK();
    ASSERT_EQ(offered.size(), 3u);
    // Checked by map key, since rows 1 and 4 stand for keys 4 and 1.
    EXPECT_EQ(offered.count(4), 0u);
    EXPECT_EQ(offered.count(1), 0u);
    EXPECT_EQ(dialog.HelpId(), 2600u);
}

TEST(ImportChoiceDialogs, ListsSortWithoutLetterCaseBeyondTheFirstBytes)
{
    // Names equal in their first eight or sixteen bytes, a name that is another's start, letter
    // case and two names equal but for case (kept in the order offered).
    const OfferedCases offered = {{1, {"Smithson, Bob", ""}},       {2, {"smithson, al", ""}},
                                  {3, {"SMITH", ""}},               {4, {"Smithson, Al", ""}},
                                  {5, {"smi", ""}},                 {6, {"Smithsonian", ""}},
                                  {7, {"smithsoN", ""}},            {8, {"Smithson, Albert Q", ""}},
                                  {9, {"smithson, albert P", ""}}, {10, {"SMITHSON, ALBERT", ""}}};
    OfferedCases kept = offered;
    CSelectCasesDlgLogic dialog(kept);
    dialog.Fill();
    std::vector<int> keys;
    for (const auto& row : dialog.Rows())
        keys.push_back(row.key);
    // A shorter name comes before a longer one that begins with it: 5 (smi), 3 (SMITH), 7
    // (smithsoN). Keys 2 and 4 differ only in case, so they stay in key order, ahead of 10, 9 and
    // 8 (albert, albert P, albert Q). Key 1 (Bob) precedes 6 because the comma sorts before the i
    // of Smithsonian.
    EXPECT_EQ(keys, (std::vector<int>{5, 3, 7, 2, 4, 10, 9, 8, 1, 6}));
}

// Gives each test its own home with real folders behind a mapped drive and a mapped share, so that
// Windows paths can be checked against the disk. The scripted UI supplies the answers and records
// the calls that would otherwise open windows.
class DestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.File("d/C"));
        fs::create_directories(home.File("share/cases"));
        // With this mapping D:\C leads to d/C in the test's home, which was created above. A path
        // such as D:\missing has no folder behind it and can be used for the refusals.
        ASSERT_TRUE(PathMap::Process().SetMapping("D:", home.File("d")));
        ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\share", home.File("share")));
    }
    void TearDown() override
    {
        // The path map belongs to the whole process and outlives the fixture, so a mapping left
        // here would lead later tests into this test's home.
        PathMap::Process().RemoveMapping("D:");
        PathMap::Process().RemoveMapping("\\\\srv\\share");
    }
    // Reads the ten history slots in order. An unset slot comes back as the default "-", which
    // makes gaps and the end of the list visible in a comparison.
    static std::vector<std::string> History()
    {
        std::vector<std::string> history;
        for (int i = 0; i < 10; ++i)
            history.push_back(ReadCaseDestPath("-", i));
        return history;
    }
    TempHome home;
    uitest::CScriptedUIServices ui;
};

TEST_F(DestinationTest, TheHistoryIsStoredAlphabeticallyBeforeTheShareQuestion)
{
    // Slots 3, 5 and 6 stay unset, and slot 4 repeats slot 0 in other letter case. Init has to
    // read past the gaps and drop the repeat, so five stored paths give four entries.
    WriteCaseDestPath("C:\\B", 0);
    WriteCaseDestPath("C:\\A", 1);
    WriteCaseDestPath("d:\\C", 2);
    WriteCaseDestPath("c:\\b", 4); // the same folder in other letter case
    WriteCaseDestPath("E:\\stale", 7);
    CSelectCaseDestDlgLogic dialog(false);
    dialog.Init();
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"C:\\A", "C:\\B", "d:\\C", "E:\\stale"}));
    // The destination offered first is that of slot 0, even though C:\A stands before it in the
    // sorted list.
    EXPECT_EQ(dialog.GetDestination(), "C:\\B");
    EXPECT_EQ(dialog.Prompt(), "Please select the folder to which the case will be imported:");
    EXPECT_EQ(dialog.HelpId(), 2500u);
    // A mapped drive asks the share question; No keeps the dialog, the history is stored.
    dialog.SetDestination("D:\\C");
    // One answer is used for each question: the first OnOK gets No and stays, the second gets Yes
    // and ends.
    ui.ScriptMessageBoxAnswers({XID_NO, XID_YES});
    EXPECT_EQ(dialog.OnOK(), CSelectCaseDestDlgLogic::eStayFocusCombo);
    // The chosen folder takes slot 0 and the others follow alphabetically. The typed D:\C replaces
    // the stored d:\C instead of joining it, so four entries remain and six slots are unset.
    EXPECT_EQ(History(), (std::vector<std::string>{"D:\\C", "C:\\A", "C:\\B", "E:\\stale", "-", "-", "-", "-", "-", "-"}));
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_NE(ui.CallsOf("MessageBox")[0].text.find("Disregard recommendation and continue?"), std::string::npos);
    EXPECT_EQ(dialog.OnOK(), CSelectCaseDestDlgLogic::eEnd);
    // A share asks nothing.
    ui.ClearCalls();
    dialog.SetDestination("\\\\srv\\share\\cases");
    EXPECT_EQ(dialog.OnOK(), CSelectCaseDestDlgLogic::eEnd);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
    EXPECT_EQ(ReadCaseDestPath("-", 0), "\\\\srv\\share\\cases");
    // Browse starts at the typed folder; the chosen one joins the list.
    ui.ScriptFolders({"\\\\srv\\share\\other"});
    dialog.Browse();
    EXPECT_EQ(dialog.GetDestination(), "\\\\srv\\share\\other");
    EXPECT_NE(std::find(dialog.Entries().begin(), dialog.Entries().end(), "\\\\srv\\share\\other"),
              dialog.Entries().end());
    ASSERT_EQ(ui.CallsOf("BrowseForFolder").size(), 1u);
    EXPECT_EQ(ui.CallsOf("BrowseForFolder")[0].text, "Select the destination directory for the imported cases");
}

TEST_F(DestinationTest, RefusedDestinationsKeepTheDialogAndTheHistory)
{
    // This path marks the history: if a refused destination were stored, slot 0 would no longer
    // hold it.
    WriteCaseDestPath("C:\\kept", 0);
    struct Row {
        std::string destination;
        const char* message;
    } rows[] = {
        {"relative\\folder", "Please check that you have entered a valid path."},
        {"D:\\C|x", "Please check that you have entered a valid path."},
        {"D:\\missing", "Cannot write to the destination you selected."},
        {"\\\\srv\\share\\missing", "Cannot write to the destination you selected."},
    };
    for (const Row& row : rows) {
        // Clearing the recorded calls lets the count below cover this row's message alone.
        ui.ClearCalls();
        CSelectCaseDestDlgLogic dialog(true);
        dialog.Init();
        dialog.SetDestination(row.destination);
        EXPECT_EQ(dialog.OnOK(), CSelectCaseDestDlgLogic::eStay) << row.destination;
        ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u) << row.destination;
        EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, row.message);
        EXPECT_EQ(ReadCaseDestPath("-", 0), "C:\\kept");
    }
    if (::geteuid() != 0) { // root writes anywhere
        fs::create_directories(home.File("d/locked"));
        // The folder exists and can be listed but not written to, so the refusal is the one about
        // access and not the one about a missing destination.
        fs::permissions(home.File("d/locked"), fs::perms::owner_read | fs::perms::owner_exec);
        ui.ClearCalls();
        CSelectCaseDestDlgLogic dialog(true);
        dialog.SetDestination("D:\\locked");
        EXPECT_EQ(dialog.OnOK(), CSelectCaseDestDlgLogic::eStay);
        ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
        EXPECT_EQ(ui.CallsOf("MessageBox")[0].text,
                  "You do not have access to the selected directory.\r\nPlease ensure you have access to the selected "
                  "directory, or select another location.");
        fs::permissions(home.File("d/locked"), fs::perms::owner_all);
    }
    // The constructor's flag selects the batch wording and help page: true gives 2510 here, while
    // false gave 2500 in the history test.
    CSelectCaseDestDlgLogic batch(true);
    EXPECT_EQ(batch.Prompt(), "Please enter the folder to which the cases will be imported:");
    EXPECT_EQ(batch.HelpId(), 2510u);
}

TEST(ImportChoiceDialogs, OwnersAreChosenFromTheSortedList)
{
    // The ids run in another order than the names, so a list sorted by id would put Jones (3)
    // first instead of adams (9).
    const QVFC::LIdent smith(uint32_t(7)), adams(uint32_t(9)), jones(uint32_t(3));
    CSelectAnnoOwnerDlgLogic whole({{smith, "Smith"}, {adams, "adams"}, {jones, "Jones"}});
    EXPECT_EQ(whole.Entries()[0].name, "adams");
    // Without a call to Select, OnOK takes the first entry of the sorted list.
    whole.OnOK();
    EXPECT_EQ(whole.GetOwner(), adams);
    // Entry 2 of adams, Jones, Smith is Smith; valid entries here are 0 to 2.
    whole.Select(2);
    whole.Select(5); // no such entry: the selection stays
    whole.OnOK();
    EXPECT_EQ(whole.GetOwner(), smith);
    EXPECT_EQ(whole.HelpId(), 2400u);

    CBatchImport1ALogic::UserMap users = {{smith, {smith, "Smith"}}, {jones, {jones, "Jones"}}};
    CBatchImport1ALogic perCase(users, "Smith v Jones");
    EXPECT_EQ(perCase.Caption(), "Select an owner for any applicable items in case Smith v Jones");
    EXPECT_FALSE(perCase.IsApplyToAll());
    perCase.SetApplyToAll(true);
    perCase.OnOK();
    EXPECT_EQ(perCase.GetOwner(), jones);
    EXPECT_TRUE(perCase.IsApplyToAll());
    // No users: an empty owner.
    CBatchImport1ALogic none({}, "Empty");
    // With an empty list there is no first entry to take, so OnOK must cope without one.
    none.OnOK();
    EXPECT_TRUE(none.GetOwner().IsEmpty());
}

} // namespace
