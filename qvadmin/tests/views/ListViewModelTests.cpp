// The case, user and group lists and the user report without windows: the sorts, the hints
// over rows of cached entries, the context menus as the selection and the shown entity decide,
// the report tree's merge, its selection and menus, the printout, and the load thread's
// completion.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/FakeAdminServices.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/views/CQuarrelsListModel.h"
#include "qvadmin/views/CUserReportLoader.h"
#include "qvadmin/views/CUserReportModel.h"
#include "qvadmin/views/CUsersListModel.h"

#include "qvadmin/document/CAdminDoc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

using QVFC::LIdent;

namespace {

// Without an id one is derived from the name: "| 1" keeps the low bit set, so the result is never
// 0 and the same name gives the same identifier within a run. Tests that rename a case or compare
// two loads pass the id themselves. A state of 2 makes a case unmanaged.
QVDB::SCaseEntry Case(const char* name, int32_t state = 0, uint32_t id = 0)
{
    QVDB::SCaseEntry entry;
    entry.m_strName = name;
    entry.m_nState = state;
    entry.m_ident = LIdent(id ? id : static_cast<uint32_t>(std::hash<std::string>{}(name) | 1));
    return entry;
}

// Works for models whose rows point to entries with m_strName, that is cases and groups. The user
// rows are compared by m_strUserName, so their test builds its own string.
template <class Model>
std::vector<std::string> Names(const Model& model)
{
    std::vector<std::string> names;
    for (const auto* row : model.m_rows)
        names.push_back(row->m_strName);
    return names;
}

// Stands in for the commands that change the database. Each call is noted as "name:count", for
// example "DeleteCases:2", so a test sees which command ran, in what order and with how many
// entities. The count is taken during the call, because a model may empty the selection
// afterwards, as Drop does. Setting answer to false would make the commands report failure.
struct RecordingCommands : IAdminListCommands {
    std::vector<std::string> calls;
    bool answer = true;
    bool Record(const std::string& name, const CEntitySelection& sel)
    {
        calls.push_back(name + ":" + std::to_string(sel.size()));
        return answer;
    }
    bool DeleteCases(CEntitySelection& s) override { return Record("DeleteCases", s); }
    bool AddQuarrelCases(const LIdent&, CEntitySelection& s) override { return Record("AddQuarrelCases", s); }
    bool AddUserCases(const LIdent&, CEntitySelection& s) override { return Record("AddUserCases", s); }
    bool DeleteQuarrels(CEntitySelection& s) override { return Record("DeleteQuarrels", s); }
    bool CopyQuarrels(CEntitySelection& s) override { return Record("CopyQuarrels", s); }
    bool AddCaseQuarrels(const LIdent&, CEntitySelection& s, bool) override { return Record("AddCaseQuarrels", s); }
    bool AddUserQuarrels(const LIdent&, CEntitySelection& s) override { return Record("AddUserQuarrels", s); }
    bool SetUsersState(CEntitySelection& s, char) override { return Record("SetUsersState", s); }
    bool DeleteUsers(CEntitySelection& s) override { return Record("DeleteUsers", s); }
    bool AddCaseUsers(const LIdent&, CEntitySelection& s, bool) override { return Record("AddCaseUsers", s); }
    bool AddQuarrelUsers(const LIdent&, CEntitySelection& s, bool) override { return Record("AddQuarrelUsers", s); }
    // This command takes a role and no selection, so an empty one is recorded and the entry reads
    // "SetUserRole:0".
    bool SetUserRole(const LIdent&, int) override { return Record("SetUserRole", {}); }
    bool RemoveUserQuarrels(const LIdent&, CEntitySelection& s) override { return Record("RemoveUserQuarrels", s); }
    bool RemoveUserCases(const LIdent&, CEntitySelection& s) override { return Record("RemoveUserCases", s); }
    bool ForceCasesOnline(const LIdent&, CEntitySelection& s) override { return Record("ForceCasesOnline", s); }
    bool ForceCasesOffline(const LIdent&, CEntitySelection& s) override { return Record("ForceCasesOffline", s); }
};

// The temporary home is a member, so it exists before the test body builds a model. Models read
// their sort settings when constructed, and a fresh home gives them the defaults and keeps one
// test's settings from the next.
class ListModels : public ::testing::Test {
protected:
    TempHome m_home;
};

TEST_F(ListModels, CasesSortNaturallyAndFlagsKeepNamesAscending)
{
    // State 16 is what column 3 sorts by: "Case 10" and "Case 2" have it, the other two do not.
    // The mixed case of "case 9" shows that the name order does not look at upper and lower case.
    std::vector<QVDB::SCaseEntry> cases{Case("Case 10", 16), Case("case 9"), Case("Case 2", 16), Case("Beta")};
    CCasesListModel model(nullptr);
    for (auto& c : cases)
        model.m_rows.push_back(&c);
    EXPECT_EQ(model.Columns().size(), 5u) << "no allow-copy column without the setting";
    EXPECT_EQ(model.FlagOfColumn(5), 0);

    model.Sort();
    // Digits compare as numbers: 9 comes before 10, where a comparison by character would put
    // "Case 10" before "Case 2". Clicking the column that is already sorted reverses the order.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Beta", "Case 2", "case 9", "Case 10"}));
    model.ClickColumn(0);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Case 10", "case 9", "Case 2", "Beta"}));

    model.ClickColumn(3); // ascending: without the lock first
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Beta", "case 9", "Case 2", "Case 10"}));
    model.ClickColumn(3); // descending: with it first, names still ascending
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Case 2", "Case 10", "Beta", "case 9"}));

    // A column the list does not know compares equal: the order stands.
    model.m_nSortColumn = 9;
    const auto before = Names(model);
    model.Sort();
    EXPECT_EQ(Names(model), before);
}

TEST_F(ListModels, AllowCopyColumnFollowsTheSetting)
{
    {
        // The settings are written and the key goes out of scope before the model is built, since
        // the constructor is where the columns and the saved sort are read.
        QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
        key.WriteInt("AllowNewCaseFromSecureCase", 1);
        key.WriteInt("CaseListSortColumn", 5);
        key.WriteInt("CaseListSortAscending", 0);
    }
    CCasesListModel model(nullptr);
    ASSERT_EQ(model.Columns().size(), 6u);
    EXPECT_STREQ(model.Columns()[5].header, "Allow Copy");
    EXPECT_EQ(model.m_nSortColumn, 5);
    EXPECT_FALSE(model.m_bSortAscending);
    QVDB::SCaseEntry copyable = Case("A", 32);
    // The entry has state 32 alone. Column 5 gives image 0, column 3, whose state is 16, gives
    // image 1, and column 1 has no image, which is -1.
    EXPECT_EQ(model.CellImage(copyable, 5), 0);
    EXPECT_EQ(model.CellImage(copyable, 3), 1);
    EXPECT_EQ(model.CellImage(copyable, 1), -1);
    model.m_nSortColumn = 0;
    // The sort column is set directly and not through ClickColumn, so the direction loaded above
    // stays descending. Both values are written, and the direction is read back as 0.
    model.SaveSortSettings();
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
    // The default of -1 tells a missing value from a stored 0, which is the value expected for
    // both.
    EXPECT_EQ(key.ReadInt("CaseListSortColumn", -1), 0);
    EXPECT_EQ(key.ReadInt("CaseListSortAscending", -1), 0);
}

// The hints are given as raw numbers, four for each list. These kinds act on the entry they carry,
// so a null entry has to leave the rows alone instead of being followed.
TEST_F(ListModels, HintsWithoutTheirEntryAreIgnored)
{
    CCasesListModel cases(nullptr);
    CUsersListModel users(nullptr);
    CQuarrelsListModel groups(nullptr);
    for (long hint : {2L, 3L, 4L, 24L})
        EXPECT_FALSE(cases.OnUpdate(hint, nullptr, CEntity()).rowsChanged) << hint;
    for (long hint : {6L, 7L, 8L, 25L})
        EXPECT_FALSE(users.OnUpdate(hint, nullptr, CEntity()).rowsChanged) << hint;
    for (long hint : {10L, 11L, 12L, 26L})
        EXPECT_FALSE(groups.OnUpdate(hint, nullptr, CEntity()).rowsChanged) << hint;
}

TEST_F(ListModels, CaseHintsKeepRowsInStep)
{
    QVDB::SCaseEntry a = Case("Alpha"), b = Case("Bravo"), c = Case("Charlie");
    CCasesListModel model(nullptr);
    // The rows start out of order on purpose: adding Charlie sorts the whole list, not just the
    // place of the new row.
    model.m_rows = {&b, &a};
    EXPECT_TRUE(model.OnUpdate(eHintCaseAdded, &c, CEntity()).rowsChanged);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    // Bravo is what the report pane shows. Removing it returns show with an entity of type eNone,
    // which tells the caller to clear the pane. Removing Alpha afterwards leaves show false, since
    // the identifiers differ.
    const CEntity shown(b);
    SListUpdate removed = model.OnUpdate(eHintCaseRemoved, &b, shown);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Alpha", "Charlie"}));
    EXPECT_TRUE(removed.show);
    EXPECT_EQ(removed.m_show.m_nType, CEntity::eNone);
    EXPECT_FALSE(model.OnUpdate(eHintCaseRemoved, &a, shown).show) << "another case shown stays";
    const CEntity select(c);
    // Alpha and Bravo are gone by now, so Charlie stands in row 0, and selectOnly is that row
    // index.
    EXPECT_EQ(model.OnUpdate(eHintCaseSelected, &select, CEntity()).selectOnly, 0);
}

TEST_F(ListModels, CaseMenuByShownEntityAndSelection)
{
    // State 2 makes the second case unmanaged. The table uses it to show that such a case can be
    // edited and moved but is not offered for adding to a group.
    QVDB::SCaseEntry managed = Case("M"), unmanaged = Case("U", 2);
    CCasesListModel model(nullptr);
    model.m_rows = {&managed, &unmanaged};
    const CEntity user(CEntity::eUser, LIdent(7u), "u"), group(CEntity::eQuarrel, LIdent(8u), "g");
    struct Row {
        std::vector<int> rows;
        CEntity shown;
        bool toUser, toGroup, edit;
    } table[] = {
        {{0}, user, true, false, true},     {{0, 1}, user, false, false, false},
        {{0}, group, false, true, true},    {{1}, group, false, false, true},
        {{0}, CEntity(), false, false, true},
    };
    // Adding to the shown user or group depends on the type of the shown entity and on the rows:
    // with both rows selected the unmanaged one rules it out. Edit and move depend on the number
    // of rows alone and need exactly one in these cases.
    for (const Row& row : table) {
        const SContextMenu menu = model.ContextMenu(row.rows, row.shown, true, false);
        EXPECT_EQ(menu.Has(ListCmd::CaseAddToUser), row.toUser) << row.rows.size() << row.shown.m_nType;
        EXPECT_EQ(menu.Has(ListCmd::CaseAddToGroup), row.toGroup) << row.rows.size() << row.shown.m_nType;
        EXPECT_EQ(menu.Has(ListCmd::CaseEdit), row.edit);
        EXPECT_EQ(menu.Has(ListCmd::CaseMove), row.edit);
    }
    EXPECT_TRUE(model.ContextMenu({0}, CEntity(), false, false).popup.size() > 0);
    // The third argument switches user tracking: with false the command is left out of the menu,
    // not greyed. The fourth is the hosted mode, which drops the copy command.
    EXPECT_FALSE(model.ContextMenu({0}, CEntity(), false, false).Has(ListCmd::CaseUserTracking));
    const SContextMenu hosted = model.ContextMenu({0}, CEntity(), true, true);
    EXPECT_FALSE(hosted.Has(ListCmd::CaseCopy));
    // Leaving out commands must not leave two separators side by side. The loop starts at 1
    // because each entry is compared with the one before it.
    for (size_t i = 1; i < hosted.popup.size(); ++i)
        EXPECT_FALSE(hosted.popup[i].IsSeparator() && hosted.popup[i - 1].IsSeparator());
    EXPECT_TRUE(model.ContextMenu({}, CEntity(), true, false).Empty()) << "no row under the point";

    // Unmanaged cases are neither added nor dragged.
    const CEntitySelection dragged = model.Selection({0, 1}, true);
    ASSERT_EQ(dragged.size(), 1u);
    // The selection is a map from identifier to entity, so the entry itself is in second. Without
    // the filter both cases come back, which is what deleting relies on.
    EXPECT_EQ(dragged.begin()->second.m_strName, "M");
    EXPECT_EQ(model.Selection({0, 1}, false).size(), 2u);
}

TEST_F(ListModels, CaseAndUserCommandsWaitForTheirServices)
{
    QVDB::SCaseEntry managed = Case("M"), unmanaged = Case("U", 2);
    CCasesListModel cases(nullptr);
    cases.m_rows = {&managed, &unmanaged};
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(4u);
    CUsersListModel users(nullptr);
    users.m_rows = {&user};
    // The commands are split by the service that carries them out: case management for the first
    // set, reports for the second. The loops below go through all four combinations of present and
    // absent.
    const std::set<unsigned> caseManagement{ListCmd::CaseEdit, ListCmd::CaseDelete, ListCmd::CaseMove},
        reports{ListCmd::CasePrintPermissions, ListCmd::CaseUserTracking};
    for (bool withManagement : {false, true})
        for (bool withReports : {false, true}) {
            // The menu is not handed any service. A fake counts as present while it exists, so the
            // pointers are declared inside the loop, and their end takes the services away before
            // the next combination.
            std::unique_ptr<admintest::CFakeCaseManagement> management;
            std::unique_ptr<admintest::CFakeReports> reporting;
            if (withManagement)
                management = std::make_unique<admintest::CFakeCaseManagement>();
            if (withReports)
                reporting = std::make_unique<admintest::CFakeReports>();
            const SContextMenu menu = cases.ContextMenu({0}, CEntity(), true, false);
            std::set<unsigned> expected;
            if (!withManagement)
                expected.insert(caseManagement.begin(), caseManagement.end());
            if (!withReports)
                expected.insert(reports.begin(), reports.end());
            EXPECT_EQ(menu.greyed, expected) << withManagement << withReports;
            for (unsigned id : caseManagement)
                EXPECT_TRUE(menu.Has(id)) << "greyed, not removed: " << id;
            // In the users list, tracking hangs on the reports service and not on case management,
            // so withManagement makes no difference to the expected count.
            EXPECT_EQ(users.ContextMenu({0}, CEntity(), true, false).greyed.count(ListCmd::UserTracking), withReports ? 0u : 1u);
        }

    // User tracking follows "EnableUserTracking".
    EXPECT_FALSE(IsUserTrackingEnabled());
    // The key is an unnamed object that ends with this statement, so the value is written before
    // IsUserTrackingEnabled reads the setting again. Without the value the answer is false.
    QVFC::LRegKey(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true).WriteInt("EnableUserTracking", 1);
    EXPECT_TRUE(IsUserTrackingEnabled());
}

TEST_F(ListModels, DeletingCasesAsksFirstAndTakesUnmanagedCasesToo)
{
    QVDB::SCaseEntry managed = Case("M"), unmanaged = Case("U", 2);
    CCasesListModel model(nullptr);
    model.m_rows = {&managed, &unmanaged};
    uitest::CScriptedUIServices ui;
    RecordingCommands commands;
    // The check for case management comes before the question, so the person is not asked about
    // something that cannot be done. That is why just two message boxes are counted further down,
    // although DeleteCases is called three times.
    EXPECT_FALSE(model.DeleteCases({0, 1}, commands)) << "no case management: nothing asked";
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());

    admintest::CFakeCaseManagement management;
    // The answers are used up in order: the first call gets No and must not reach the commands,
    // the second gets Yes.
    ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdYes});
    EXPECT_FALSE(model.DeleteCases({0, 1}, commands));
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_TRUE(model.DeleteCases({0, 1}, commands));
    // The count of 2 includes the unmanaged case. Deleting therefore takes the unfiltered
    // selection, unlike adding and dragging.
    EXPECT_EQ(commands.calls, std::vector<std::string>{"DeleteCases:2"});
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 2u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "Are you sure you wish to delete the selected cases?\n\nM\nU\n\n"
                                                "Their databases, case files and content folders are removed.");
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].helpId, 61511u);

    // One case: its contents, in the question and once done.
    EXPECT_EQ(CCasesListModel::DeleteQuestion({"M"}), "Are you sure you wish to delete the selected cases?\n\nM\n\n"
                                                      "Its database, case file and content folder are removed.");
    // The number of cases chooses between "Its" and "Their", and the wording has to match the
    // question that was asked before.
    EXPECT_EQ(CaseContentsRemoved(1, true), "Its database, case file and content folder were removed.");
    EXPECT_EQ(CaseContentsRemoved(2, true), "Their databases, case files and content folders were removed.");

    // Ten names at most, then how many more.
    std::vector<std::string> names;
    // Twelve names give ten lines and "and 2 more". Exactly ten names, tried last, must not add
    // such a line, which guards the edge of the limit.
    for (int i = 1; i <= 12; ++i)
        names.push_back("Case " + std::to_string(i));
    const std::string question = CCasesListModel::DeleteQuestion(names);
    EXPECT_NE(question.find("\nCase 10\nand 2 more\n"), std::string::npos) << question;
    EXPECT_EQ(question.find("Case 11"), std::string::npos);
    EXPECT_EQ(CCasesListModel::DeleteQuestion(std::vector<std::string>(names.begin(), names.begin() + 10)).find("more"),
              std::string::npos);
}

TEST_F(ListModels, GroupsStayInCacheOrderUntilAChange)
{
    QVDB::SQuarrelEntry z{LIdent(1u), "Zulu", 0}, a{LIdent(2u), "alpha 10", 0}, b{LIdent(3u), "alpha 9", 0};
    CQuarrelsListModel model(nullptr);
    // Zulu has the lower identifier and the later name, so identifier order and name order differ
    // and the checks can tell a sorted list from an unsorted one.
    model.m_rows = {&z, &a};
    model.Sort();
    EXPECT_EQ(Names(model), (std::vector<std::string>{"alpha 10", "Zulu"}));
    model.m_nSortColumn = 1; // no such column: the order is left alone
    model.m_rows = {&z, &b, &a};
    model.Sort();
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Zulu", "alpha 9", "alpha 10"}));

    // Right after a load the rows stand in the cache's (identifier) order; an addition sorts them.
    CAdminDoc doc;
    // The key in the map gives the order after a load. Zulu under 1 therefore comes before "alpha
    // 9" under 2 until something sorts the rows.
    doc.m_mapQuarrels[LIdent(1u)] = z;
    doc.m_mapQuarrels[LIdent(2u)] = b;
    CQuarrelsListModel loaded(&doc);
    loaded.OnUpdate(eHintGroupsLoaded, nullptr, CEntity());
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Zulu", "alpha 9"}));
    // The added group is not put into the document's map, so the row must come from the entry the
    // hint carries. The rows hold addresses, which means an entry has to live as long as the list
    // uses it.
    QVDB::SQuarrelEntry added{LIdent(4u), "Mike", 0};
    loaded.OnUpdate(eHintGroupAdded, &added, CEntity());
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"alpha 9", "Mike", "Zulu"}));

    const CEntity user(CEntity::eUser, LIdent(7u), "u");
    EXPECT_FALSE(model.ContextMenu({0}, user).Has(ListCmd::GroupAddToCase));
    EXPECT_TRUE(model.ContextMenu({0}, user).Has(ListCmd::GroupAddToUser));
    EXPECT_FALSE(model.ContextMenu({0, 1}, user).Has(ListCmd::GroupEdit));
    // With two rows and no entity shown, the menu is a shorter one; editing needs a single row, as
    // the check above shows.
    EXPECT_EQ(model.ContextMenu({0, 1}, CEntity()).popup.size(), 2u) << "menu 246";
    EXPECT_TRUE(model.ContextMenu({0}, CEntity()).Has(ListCmd::GroupEdit));
    EXPECT_FALSE(model.ContextMenu({0}, CEntity()).Has(ListCmd::GroupAddToUser));
}

TEST_F(ListModels, UsersSortByTheirColumnAndTiesKeepTheirPlaceBothWays)
{
    // "a 1", "A1" and "a1" compare equal (blanks and case are not looked at); "a01" comes
    // before them digit by digit, "a2" after.
    struct Row {
        const char *user, *last;
    };
    // The user names and last names are ordered differently, so sorting by one cannot pass for
    // sorting by the other. Three of the user names and two of the last names tie, which brings
    // out whether the sort is stable.
    const Row given[] = {{"a 1", "Zeta"}, {"a2", "alpha"}, {"A1", "Beta 10"}, {"a01", "beta 9"}, {"a1", "Alpha"}};
    std::vector<QVDB::SUserEntryEx> users(std::size(given));
    for (size_t i = 0; i < users.size(); ++i) {
        users[i].m_strUserName = given[i].user;
        users[i].m_strLastName = given[i].last;
    }
    CUsersListModel model(nullptr);
    // The rows point into the vector, so it must not grow or be reassigned while the model is in
    // use.
    for (auto& user : users)
        model.m_rows.push_back(&user);
    auto shown = [&] {
        std::string order;
        for (const auto* row : model.m_rows)
            order += std::string(row->m_strUserName) + "|";
        return order;
    };
    model.Sort();
    EXPECT_EQ(shown(), "a01|a 1|A1|a1|a2|");
    // Descending must not be done by reversing the ascending result: that would give "a1|A1|a 1"
    // for the tied rows, where "a 1|A1|a1" is expected.
    model.ClickColumn(0);
    EXPECT_EQ(shown(), "a2|a 1|A1|a1|a01|") << "descending: the tied rows keep their order";
    // A tie is settled by the order that stood before. After the descending sort a2 is ahead of
    // a1, so "alpha" (a2) stays ahead of "Alpha" (a1). Then come "beta 9", "Beta 10" and "Zeta".
    model.ClickColumn(2); // last name ascending: "alpha" and "Alpha" tie, "beta 9" before "Beta 10"
    EXPECT_EQ(shown(), "a2|a1|a01|A1|a 1|");
    model.m_nSortColumn = 7; // no such column: the order is left alone
    model.Sort();
    EXPECT_EQ(shown(), "a2|a1|a01|A1|a 1|");
}

TEST_F(ListModels, UserToolTipAndColumns)
{
    QVDB::SUserEntryEx user;
    user.m_strUserName = "ivan";
    user.m_strFirstName = "Ivan";
    user.m_strLastName = "Idle";
    user.m_strRoleName = "Reader User";
    user.m_cState = 'I';
    // The state letter is spelled out for the reader, 'I' as Inactive and 'A' as Active. A null
    // row gives an empty text and not a tip with blank fields.
    EXPECT_EQ(CUsersListModel::ToolTip(&user),
              "Username: ivan\nFirst Name: Ivan\nLast Name: Idle\nRole: Reader User\nState: Inactive");
    user.m_cState = 'A';
    EXPECT_NE(CUsersListModel::ToolTip(&user).find("State: Active"), std::string::npos);
    EXPECT_EQ(CUsersListModel::ToolTip(nullptr), "");
    EXPECT_EQ(CUsersListModel::Columns().size(), 4u);
    EXPECT_EQ(CUsersListModel::RowImage(user), 7);
}

// A tree in memory: items with text, image, children in order and an expanded mark.
class MemoryTree : public IReportTree {
public:
    struct Node {
        Item parent = 0;
        std::string text;
        int image = 0;
        bool expanded = false;
        std::vector<Item> children;
    };
    // Items are numbered from 1, since 0 stands for "no item" and, as a parent, for the top level.
    // Numbers are not used again after a deletion, so an equal number later proves that the very
    // same item was kept.
    Item AddItem(Item parent, const std::string& text, int image, const CEntity&) override
    {
        const Item item = ++m_next;
        m_nodes[item] = {parent, text, image, false, {}};
        (parent ? m_nodes[parent].children : m_top).push_back(item);
        return item;
    }
    // The calls are counted so that a test can see how many items a merge wrote again. Adding an
    // item does not count.
    void SetItem(Item item, const std::string& text, int image, const CEntity&) override
    {
        m_nodes[item].text = text;
        m_nodes[item].image = image;
        ++m_sets;
    }
    void DeleteItem(Item item) override
    {
        // Goes through a copy of the children, because each nested call removes its item from the
        // list being walked.
        for (Item child : std::vector<Item>(m_nodes[item].children))
            DeleteItem(child);
        // The list of siblings is found through the node's parent, so this must come before the
        // node is erased. Items without a parent are in m_top.
        auto& siblings = m_nodes[item].parent ? m_nodes[m_nodes[item].parent].children : m_top;
        siblings.erase(std::find(siblings.begin(), siblings.end(), item));
        m_nodes.erase(item);
    }
    // Returns a copy, so the caller can add or delete items while going through it.
    std::vector<Item> Children(Item item) override { return item ? m_nodes[item].children : m_top; }
    // The lookup is checked first, as operator[] on the map would create an empty node for an item
    // that is gone. Image answers -1 in that case.
    std::string Text(Item item) override { return m_nodes.count(item) ? m_nodes[item].text : ""; }
    int Image(Item item) override { return m_nodes.count(item) ? m_nodes[item].image : -1; }
    void Expand(Item item) override { m_nodes[item].expanded = true; }
    // Compares the texts byte by byte, which is simpler than the natural order of the lists. Names
    // used in the tree tests are chosen so that this is enough.
    void SortChildren(Item item) override
    {
        auto& children = m_nodes[item].children;
        std::stable_sort(children.begin(), children.end(),
                         [this](Item a, Item b) { return m_nodes[a].text < m_nodes[b].text; });
    }
    // Joins text and image as "Zed:15", so one comparison covers the order, the names and the
    // images of a folder.
    std::vector<std::string> ChildTexts(Item item)
    {
        std::vector<std::string> texts;
        for (Item child : Children(item))
            texts.push_back(m_nodes[child].text + ":" + std::to_string(m_nodes[child].image));
        return texts;
    }
    std::map<Item, Node> m_nodes;
    std::vector<Item> m_top;
    Item m_next = 0;
    int m_sets = 0;
};

// The user's identifier comes from the name, so two reports for "Alice" are the same user to a
// merge; "| 1" keeps it from being 0, which would mean that no user is shown. The entries are
// keyed by identifier and emplace keeps the first of two with the same one, so the callers give
// distinct ids within a list.
SUserReportData Report(const char* userName, std::vector<QVDB::SCaseEntry> cases,
                       std::vector<QVDB::SQuarrelEntry> groups = {}, std::vector<QVDB::SCaseEntry> offline = {},
                       std::vector<QVDB::SCaseEntry> open = {})
{
    SUserReportData data;
    data.user.m_ident = LIdent(static_cast<uint32_t>(std::hash<std::string>{}(userName) | 1));
    data.user.m_strDisplayName = userName;
    data.user.m_strUserName = userName;
    data.user.m_cState = 'A';
    for (auto& c : cases)
        data.cases.emplace(c.m_ident, c);
    for (auto& c : offline)
        data.offlineCases.emplace(c.m_ident, c);
    for (auto& c : open)
        data.openCases.emplace(c.m_ident, c);
    for (auto& g : groups)
        data.groups.emplace(g.m_ident, g);
    return data;
}

TEST(UserReport, MergeKeepsUnchangedItemsAndSortsChangedFolders)
{
    MemoryTree tree;
    CUserReportModel model(nullptr, tree);
    const QVDB::SQuarrelEntry lit{LIdent(50u), "Litigation", 0};
    // Zed is managed and Open Matter has state 2, so one folder holds both kinds. The other two
    // folders get one case each, and the identifiers 1 to 4 are what later merges recognise the
    // cases by.
    SUserReportData first = Report("Alice", {Case("Zed", 0, 1), Case("Open Matter", 2, 2)}, {lit}, {Case("Far", 0, 3)},
                                   {Case("Near", 2, 4)});
    model.Merge(first);
    const auto root = model.Root();
    ASSERT_NE(root, 0u);
    EXPECT_EQ(tree.ChildTexts(root), (std::vector<std::string>{"Groups:13", "Cases:0", "Offline Cases:4", "Open Cases:2"}));
    const auto cases = model.FolderItem(CUserReportModel::eCases);
    // The image depends on folder and state: among the cases 15 is managed and 1 is not. The
    // offline case, which is managed, has 17, and the open one with state 2 has 3.
    EXPECT_EQ(tree.ChildTexts(cases), (std::vector<std::string>{"Open Matter:1", "Zed:15"}));
    EXPECT_EQ(tree.ChildTexts(model.FolderItem(CUserReportModel::eOffline)), (std::vector<std::string>{"Far:17"}));
    EXPECT_EQ(tree.ChildTexts(model.FolderItem(CUserReportModel::eOpen)), (std::vector<std::string>{"Near:3"}));
    EXPECT_EQ(tree.ChildTexts(model.FolderItem(CUserReportModel::eGroups)), (std::vector<std::string>{"Litigation:14"}));
    // The item number is kept to see whether later merges reuse this item or delete it and add
    // another.
    const auto zed = tree.Children(cases)[1];
    tree.m_nodes[cases].expanded = false; // the person collapsed it

    // "Open Matter" leaves the cases, "Zed" stays unchanged, "Able" comes.
    SUserReportData second = Report("Alice", {Case("Zed", 0, 1), Case("Able", 0, 5)}, {lit}, {Case("Far", 0, 3)},
                                    {Case("Near", 2, 4)});
    // Taken before the merge, so the difference counts this merge alone. Able is new and comes
    // through AddItem, and Zed, Far, Near and Litigation are unchanged, which leaves the root as
    // the one SetItem.
    const int setsBefore = tree.m_sets;
    model.Merge(second);
    EXPECT_EQ(tree.ChildTexts(cases), (std::vector<std::string>{"Able:15", "Zed:15"}));
    EXPECT_EQ(tree.Children(cases)[1], zed) << "the unchanged item stays";
    EXPECT_FALSE(tree.m_nodes[cases].expanded) << "its folder keeps its expansion";
    EXPECT_EQ(tree.m_sets - setsBefore, 1) << "only the root is set again";

    // A changed name is set in place and the folder sorted.
    SUserReportData third = Report("Alice", {Case("Aardvark", 0, 1), Case("Able", 0, 5)}, {lit}, {Case("Far", 0, 3)},
                                   {Case("Near", 2, 4)});
    model.Merge(third);
    EXPECT_EQ(tree.ChildTexts(cases), (std::vector<std::string>{"Aardvark:15", "Able:15"}));
    // Identifier 1 is now called "Aardvark". The merge matches by identifier and not by name, so
    // it is still the item of Zed, moved from the second place to the first by the sort.
    EXPECT_EQ(tree.Children(cases)[0], zed);

    // A group or case shown instead: the load carries no user.
    SUserReportData none;
    // An empty user identifier makes the merge delete the root with all below it. The folder items
    // must go back to 0 as well, or later calls would use items that no longer exist.
    model.Merge(none);
    EXPECT_TRUE(tree.m_top.empty());
    EXPECT_EQ(model.FolderItem(CUserReportModel::eCases), 0u);
    EXPECT_FALSE(model.ShowsUser());
    EXPECT_TRUE(model.ContextMenu({}).Empty());
}


TEST(UserReport, SelectionMenusCommandsAndDrop)
{
    MemoryTree tree;
    CUserReportModel model(nullptr, tree);
    SUserReportData data = Report("Alice", {Case("Managed", 0, 1), Case("Open to all", 2, 2)},
                                  {{LIdent(50u), "Litigation", 0}, {LIdent(51u), "Review", 0}});
    model.Merge(data);
    const auto groups = tree.Children(model.FolderItem(CUserReportModel::eGroups));
    const auto cases = tree.Children(model.FolderItem(CUserReportModel::eCases));
    // The folder is sorted by name, so "Managed" comes first. The image check after this stops the
    // test if that should change, since everything below relies on which item is which.
    const auto managed = cases[0], unmanaged = cases[1];
    ASSERT_EQ(tree.Image(managed), 15);

    // The folder leads the list, yet first is the managed case: folders count neither for the
    // number nor for the first item. Cases and groups are kept apart because they are removed by
    // different commands.
    const auto sel = model.CollectSelection({model.FolderItem(CUserReportModel::eCases), managed, groups[0]});
    EXPECT_EQ(sel.count, 2) << "folders are skipped";
    EXPECT_EQ(sel.first, managed);
    EXPECT_EQ(sel.cases.size(), 1u);
    EXPECT_EQ(sel.groups.size(), 1u);

    const SContextMenu mixed = model.ContextMenu({managed, unmanaged});
    // FindSubPopup takes a popup it may change, while the menu here is const; the cast only serves
    // the lookup. A selection of cases offers removal but no user type.
    EXPECT_EQ(FindSubPopup(const_cast<CMenuPopup&>(mixed.popup), "Set user type"), nullptr);
    EXPECT_TRUE(mixed.Has(ListCmd::ReportRemove));
    EXPECT_TRUE(model.ContextMenu({groups[0], groups[1]}).Has(ListCmd::ReportRemoveFromGroups));
    EXPECT_TRUE(model.ContextMenu({model.Root()}).Has(ListCmd::ReportPrint));
    // A folder alone leaves an empty selection and so an empty menu, while the root stands for the
    // user and offers printing.
    EXPECT_TRUE(model.ContextMenu({model.FolderItem(CUserReportModel::eGroups)}).Empty());
    for (const auto& items : std::vector<std::vector<IReportTree::Item>>{
             {managed}, {unmanaged}, {managed, unmanaged}, {managed, groups[0]}}) {
        const SContextMenu menu = model.ContextMenu(items);
        EXPECT_FALSE(menu.Has(ListCmd::ReportForceOpen));
        EXPECT_FALSE(menu.Has(ListCmd::ReportForceClose));
    }

    RecordingCommands commands;
    // Four items become two calls, split by kind, each with both of its entities.
    EXPECT_TRUE(model.Remove({groups[0], groups[1], managed, unmanaged}, commands));
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"RemoveUserQuarrels:2", "RemoveUserCases:2"}))
        << "one call each: the caller reloads once";

    commands.calls.clear();
    // The folder chooses the command, not the type of what is dropped: this entity is a user, and
    // on the groups folder it still leads to AddUserQuarrels.
    CEntitySelection dropped{{LIdent(9u), CEntity(CEntity::eUser, LIdent(9u), "x")}};
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(CUserReportModel::eGroups), commands));
    EXPECT_TRUE(dropped.empty());
    // A drop that succeeds empties the selection, so it has to be filled again before the next
    // one.
    dropped.emplace(LIdent(9u), CEntity(CEntity::eCase, LIdent(9u), "x"));
    EXPECT_TRUE(model.Drop(dropped, model.FolderItem(CUserReportModel::eCases), commands));
    dropped.emplace(LIdent(9u), CEntity(CEntity::eCase, LIdent(9u), "x"));
    // The root is neither the groups nor the cases folder, so the drop is refused and the list of
    // calls stays at two.
    EXPECT_FALSE(model.Drop(dropped, model.Root(), commands));
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"AddUserQuarrels:1", "AddUserCases:1"}));
}

namespace {
// The printout goes to a fixed name in the user's data folder: each test that writes it keeps
// that folder in its own home, so tests running at once do not take each other's file. (The
// folders are read once a process, which ctest gives each test.)
class CDataHomeScope {
public:
    explicit CDataHomeScope(const std::string& folder)
    {
        // The text is copied before setenv, which may make the returned pointer invalid. m_had is
        // kept beside it because an empty value and a variable that is not set have to be restored
        // differently.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Puts the earlier value back, or removes the variable if there was none, so that later code
    // in the process sees the environment as it was.
    ~CDataHomeScope()
    {
        if (m_had)
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    bool m_had = false;
    std::string m_old;
};
} // namespace

TEST(UserReport, EditOpensTheItemsDialogAndPrintShowsTheReport)
{
    // The order matters: the data folder lies inside the temporary home, and as objects end in
    // reverse, the variable is restored before that home goes.
    TempHome home;
    TempTmpDir tmp;
    CDataHomeScope dataHome(home.Path() + "/share");
    CAdminDoc doc;
    MemoryTree tree;
    CUserReportModel model(&doc, tree);
    SUserReportData data = Report("Alice", {Case("Managed", 0, 1)}, {{LIdent(50u), "Litigation", 0}});
    model.Merge(data);
    const auto caseItem = tree.Children(model.FolderItem(CUserReportModel::eCases))[0];
    const auto groupItem = tree.Children(model.FolderItem(CUserReportModel::eGroups))[0];
    // Records the dialogs that the document would open. The dialog for a case goes through case
    // management instead, which is why just the group and user dialogs are counted here.
    admintest::CScriptedAdminWindows docUi;

    EXPECT_TRUE(model.ContextMenu({caseItem}).greyed.count(ListCmd::ReportCaseEdit)) << "no case management yet";
    EXPECT_FALSE(model.Edit({caseItem}));
    {
        admintest::CFakeCaseManagement management;
        LIdent edited;
        management.caseDialog = [&](CAdminDoc&, const CEntity* entity, SCaseDialogFields&) {
            edited = entity ? entity->m_id : LIdent();
            return 1;
        };
        EXPECT_FALSE(model.ContextMenu({caseItem}).greyed.count(ListCmd::ReportCaseEdit));
        EXPECT_TRUE(model.Edit({model.FolderItem(CUserReportModel::eCases), caseItem})) << "folders are skipped";
        EXPECT_EQ(management.dialogCaptions, std::vector<unsigned>{61542});
        EXPECT_EQ(edited, LIdent(1u));
    }
    // Case management is gone again at this point. Groups and users can be edited without it, and
    // the root stands for the user.
    EXPECT_TRUE(model.Edit({groupItem}));
    EXPECT_TRUE(model.Edit({model.Root()}));
    ASSERT_EQ(docUi.m_calls.size(), 2u);
    EXPECT_EQ(docUi.m_calls[0].number, 154u) << "the group dialog";
    EXPECT_EQ(docUi.m_calls[1].number, 152u) << "the user dialog";
    EXPECT_FALSE(model.Edit({model.FolderItem(CUserReportModel::eGroups)}));

    admintest::CFakeReports reports;
    // Print writes the file first and then hands its path to the reports service, so the path
    // recorded there must be the one PrintoutPath gives.
    ASSERT_TRUE(model.Print());
    EXPECT_EQ(reports.calls, std::vector<std::string>{"Report UserReport"});
    EXPECT_EQ(reports.paths, std::vector<std::string>{CUserReportModel::PrintoutPath()});

    // A printout that cannot be written is said so, and no report is shown.
    uitest::CScriptedUIServices ui;
    const std::string path = CUserReportModel::PrintoutPath();
    // A directory in the place of the file makes opening it for writing fail whatever rights the
    // user has, which is a steadier way to force the error than changing permissions.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(model.Print());
    // Still 1 from the print that worked: when the writing fails, the report must not be opened on
    // a file that is old or absent.
    EXPECT_EQ(reports.calls.size(), 1u);
    const auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    // Comparing rfind from position 0 with 0 tests for a prefix, as the reason that follows
    // depends on the system. The next check asks for a text longer than the same sentence with an
    // empty reason.
    EXPECT_EQ(boxes[0].text.rfind("The report could not be written to " + path + ": ", 0), 0u) << boxes[0].text;
    EXPECT_GT(boxes[0].text.size(), ("The report could not be written to " + path + ": .").size()) << "a reason";
    // The failed attempt must leave what stood at the path alone.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(UserReport, PrintoutEscapesAndEndsLinesInCrLf)
{
    TempHome home;
    TempTmpDir tmp;
    CDataHomeScope dataHome(home.Path() + "/share");
    MemoryTree tree;
    CUserReportModel model(nullptr, tree);
    // The names bring the characters that XML needs escaped, a percent sign that would be harmful
    // if the text were used as a format, and a letter outside ASCII that must come through
    // unchanged as UTF-8.
    SUserReportData data = Report("Ann <A&B>", {Case("R&D <2>", 0, 1), Case("100% done", 0, 2)},
                                  {{LIdent(50u), "Grüppe", 0}}, {Case("Away", 0, 3)}, {Case("Now", 2, 4)});
    model.Merge(data);
    // The order is groups, cases, offline cases, open cases. Within the cases "100% done" comes
    // before "R&D <2>" although its identifier is higher, so the printout follows the sorted tree
    // and not the maps.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                                 "<?xml-stylesheet type=\"text/xsl\" href=\"UserReport.xsl\"?>\r\n"
                                 "<USER>\r\n"
                                 "\t<USERNAME>Ann &lt;A&amp;B&gt;</USERNAME>\r\n"
                                 "\t<GROUP>Grüppe</GROUP>\r\n"
                                 "\t<CASE>100% done</CASE>\r\n"
                                 "\t<CASE>R&amp;D &lt;2&gt;</CASE>\r\n"
                                 "\t<OLCASE>Away</OLCASE>\r\n"
                                 "\t<OCASE>Now</OCASE>\r\n"
                                 "</USER>\r\n";
    const std::string path = model.WritePrintout();
    ASSERT_FALSE(path.empty());
    // In this user's own temporary folder, which nobody else can read or write.
    EXPECT_EQ(path, tmp.Path() + "/tavrel-" + std::to_string(::geteuid()) + "/UserReport.xml");
    // The mask keeps the read, write and execute bits of owner, group and others. Equal to
    // owner_all means that the last two have none.
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(path).parent_path()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::stringstream text;
    {
        // Opened as binary so that the line ends are compared as written. The block closes the
        // file before it is removed.
        std::ifstream file(path, std::ios::binary);
        text << file.rdbuf();
    }
    std::filesystem::remove(path);
    EXPECT_EQ(text.str(), expected);
}

TEST(UserReportLoader, CompletionReachesTheUiThreadAndIsDroppedAfterDestruction)
{
    // The completions are gathered here instead of running, so the test decides when the UI thread
    // would get to them. They are declared outside the loader's block because one of them must
    // outlive the loader.
    std::vector<std::function<void()>> posted;
    std::mutex postedLock;
    // Called by the loader's own thread, hence the lock. Returning true tells the loader that the
    // call was accepted and will run.
    auto post = [&](std::function<void()> call) {
        std::lock_guard<std::mutex> lock(postedLock);
        posted.push_back(std::move(call));
        return true;
    };
    int delivered = 0;
    std::string deliveredName;
    // Takes the place of the database: it fills the data it is given and reports success, without
    // looking at the identifier or the flag for stopping.
    auto load = [](const LIdent&, const std::atomic<bool>&, SUserReportData& data) {
        data.user.m_ident = LIdent(5u);
        data.user.m_strDisplayName = "Loaded";
        return true;
    };
    {
        CUserReportLoader loader(load, [&](SUserReportData& data) {
            ++delivered;
            deliveredName = data.user.m_strDisplayName;
        }, post);
        loader.SetEntity(CEntity(CEntity::eUser, LIdent(5u), "u"));
        // Returns when the load is done, but the completion is then only in the queue. delivered
        // stays 0 until the test calls it.
        loader.ReloadAndWait();
        loader.ReloadAndWait(); // posted once until the first completion runs
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(loader.IsUpdatePosted());
        // Running the completion hands over the data and clears the mark that an update is posted,
        // so the next reload can post again. The call stays in the vector, which is why the size
        // then grows to 2.
        posted.front()();
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(deliveredName, "Loaded");
        EXPECT_FALSE(loader.IsUpdatePosted());
        loader.ReloadAndWait();
        ASSERT_EQ(posted.size(), 2u);
    }
    // The queue still holds a call to a loader that has been destroyed. The call has to notice
    // this by itself and must neither touch the loader nor deliver, so the count stays at 1.
    posted.back()(); // the loader is gone: nothing happens
    EXPECT_EQ(delivered, 1);
}

TEST(UserReportLoader, AnEntityThatIsNoUserLoadsAnEmptyUser)
{
    std::vector<std::function<void()>> posted;
    bool loadCalled = false;
    // Starts as 1 so that the empty identifier at the end can only come from a delivery, not from
    // the variable's first value.
    LIdent deliveredId(1u);
    // Would note the call and report success. For a group it must not be called at all, as there
    // is no user to load.
    CUserReportLoader loader([&](const LIdent&, const std::atomic<bool>&, SUserReportData&) { return loadCalled = true; },
                             [&](SUserReportData& data) { deliveredId = data.user.m_ident; },
                             [&](std::function<void()> call) {
                                 posted.push_back(std::move(call));
                                 return true;
                             });
    loader.SetEntity(CEntity(CEntity::eQuarrel, LIdent(3u), "g"));
    loader.ReloadAndWait();
    ASSERT_EQ(posted.size(), 1u);
    // The completion is posted even without a load: the empty user it brings is what makes the
    // report tree clear itself in Merge.
    posted.front()();
    EXPECT_FALSE(loadCalled);
    EXPECT_TRUE(deliveredId.IsEmpty());
}

} // namespace

// A bulk change (the list import) takes its added rows without showing them, and shows them
// once, sorted, at its end; outside the bracket each add is shown at once.
TEST_F(ListModels, ABulkChangeShowsItsAddedRowsOnceAtItsEnd)
{
    // The names are out of order, so the sort at the end of the bracket is visible. The vector
    // keeps its size, since the rows will point into it.
    std::vector<QVDB::SUserEntryEx> users(3);
    const char* names[] = {"carol", "alice", "bob"};
    for (size_t i = 0; i < users.size(); ++i) {
        users[i].m_ident = LIdent(static_cast<uint32_t>(i + 1));
        users[i].m_strUserName = names[i];
        users[i].m_cState = 'A';
    }
    std::vector<QVDB::SQuarrelEntry> groups{{LIdent(9u), "Trial", 0}, {LIdent(8u), "Appeals", 0}};
    CAdminDoc doc;
    CUsersListModel userList(&doc);
    CQuarrelsListModel groupList(&doc);
    const CEntity none;
    // Beginning the bracket changes no row by itself. Each list keeps its own bracket, so ending
    // the one of the users below leaves the groups still collecting.
    EXPECT_FALSE(userList.OnUpdate(eHintBulkChangeBegun, nullptr, none).rowsChanged);
    EXPECT_FALSE(groupList.OnUpdate(eHintBulkChangeBegun, nullptr, none).rowsChanged);
    for (auto& user : users)
        EXPECT_FALSE(userList.OnUpdate(eHintUserAdded, &user, none).rowsChanged) << user.m_strUserName;
    // The end of the bracket brings the three waiting rows in one step, sorted: alice, bob, carol.
    EXPECT_TRUE(userList.OnUpdate(eHintBulkChangeEnded, nullptr, none).rowsChanged);
    ASSERT_EQ(3u, userList.m_rows.size());
    EXPECT_EQ("alice", userList.m_rows[0]->m_strUserName);
    EXPECT_EQ("carol", userList.m_rows[2]->m_strUserName);
    // A model outside a bracket ignores its end; the next add shows at once.
    EXPECT_FALSE(userList.OnUpdate(eHintBulkChangeEnded, nullptr, none).rowsChanged);
    QVDB::SUserEntryEx later;
    later.m_ident = LIdent(7u);
    later.m_strUserName = "dave";
    later.m_cState = 'A';
    EXPECT_TRUE(userList.OnUpdate(eHintUserAdded, &later, none).rowsChanged);

    // The groups list is still inside its bracket, so both adds wait, and "Appeals" comes before
    // "Trial" once it ends.
    EXPECT_FALSE(groupList.OnUpdate(eHintGroupAdded, &groups[0], none).rowsChanged);
    EXPECT_FALSE(groupList.OnUpdate(eHintGroupAdded, &groups[1], none).rowsChanged);
    EXPECT_TRUE(groupList.OnUpdate(eHintBulkChangeEnded, nullptr, none).rowsChanged);
    ASSERT_EQ(2u, groupList.m_rows.size());
    EXPECT_EQ("Appeals", groupList.m_rows[0]->m_strName);
}

// A refresh's changes come as one bulk change: a change, a removal or a re-sort inside it is
// shown with the rest at its end (a list filled once per change costs changes × rows), while a
// removed entity that the report pane shows is let go at once.
TEST_F(ListModels, ABulkChangeShowsItsChangesAndRemovalsOnceAtItsEnd)
{
    CAdminDoc doc;
    // Identifiers 1 to 3 get the names "a" to "c". References to entries of a std::map stay valid
    // when others are added, so the list may hold their addresses.
    for (uint32_t id = 1; id <= 3; ++id) {
        QVDB::SCaseEntry& c = doc.m_mapCases[LIdent(id)];
        c.m_ident = LIdent(id);
        c.m_strName = std::string(1, static_cast<char>('a' + id - 1));
    }
    CCasesListModel cases(&doc);
    const CEntity none;
    cases.OnUpdate(eHintCasesLoaded, nullptr, none);
    ASSERT_EQ(3u, cases.m_rows.size());
    const CEntity shown(doc.m_mapCases[LIdent(2u)]);

    EXPECT_FALSE(cases.OnUpdate(eHintBulkChangeBegun, nullptr, none).rowsChanged);
    QVDB::SCaseEntry& first = doc.m_mapCases[LIdent(1u)];
    // The row points to this entry and so has the new name already. What waits for the end of the
    // bracket is the new place in the order.
    first.m_strName = "z";
    EXPECT_FALSE(cases.OnUpdate(eHintCaseChanged, &first, none).rowsChanged);
    // The hint goes out while the entry still exists, and the erase follows. The other way round
    // the list would be handed, and would still hold, the address of an entry that is gone.
    const SListUpdate removed = cases.OnUpdate(eHintCaseRemoved, &doc.m_mapCases[LIdent(2u)], shown);
    EXPECT_FALSE(removed.rowsChanged);
    EXPECT_TRUE(removed.show && removed.m_show.m_nType == CEntity::eNone) << "the report pane lets it go at once";
    doc.m_mapCases.erase(LIdent(2u));
    QVDB::SCaseEntry& added = doc.m_mapCases[LIdent(4u)];
    added.m_ident = LIdent(4u);
    added.m_strName = "m";
    EXPECT_FALSE(cases.OnUpdate(eHintCaseAdded, &added, none).rowsChanged);
    EXPECT_FALSE(cases.OnUpdate(eHintListsChanged, nullptr, none).rowsChanged);
    EXPECT_TRUE(cases.OnUpdate(eHintBulkChangeEnded, nullptr, none).rowsChanged);
    std::vector<std::string> names;
    for (const QVDB::SCaseEntry* c : cases.m_rows)
        names.push_back(c->m_strName);
    // "a" has become "z", "b" was removed and "m" was added, so the end of the bracket leaves c, m
    // and z in order.
    EXPECT_EQ((std::vector<std::string>{"c", "m", "z"}), names);

    // Outside a bracket a change shows at once.
    EXPECT_TRUE(cases.OnUpdate(eHintCaseChanged, &first, none).rowsChanged);
}

// A group the document forgets during a bulk change (a list import's group rolled back) leaves
// the list before the bracket's end sorts it: the list holds cached entries by address.
TEST_F(ListModels, AGroupForgottenDuringABulkChangeLeavesTheList)
{
    CAdminDoc doc;
    CQuarrelsListModel groupList(&doc);
    // Connects the list to the document: it passes on the hints of UpdateAllViews, as a view
    // would. The test needs it because ForgetCachedQuarrel reports to the views and not to the
    // model directly.
    struct Forward : IAdminView {
        explicit Forward(CQuarrelsListModel& model) : m_model(model) {}
        void OnUpdate(IAdminView*, long hint, const void* object) override { m_model.OnUpdate(hint, object, CEntity()); }
        CQuarrelsListModel& m_model;
    } view(groupList);
    doc.AddView(&view);
    doc.UpdateAllViews(nullptr, eHintBulkChangeBegun);
    for (const char* name : {"Trial", "Appeals", "Review"}) {
        // The size of the map plus one gives 1, 2 and 3, so Appeals is identifier 2. The reference
        // on the next line is to the entry inside the map, whose address the list takes.
        const LIdent id(static_cast<uint32_t>(doc.m_mapQuarrels.size() + 1));
        QVDB::SQuarrelEntry& entry = doc.m_mapQuarrels[id] = QVDB::SQuarrelEntry{id, name, 0};
        doc.UpdateAllViews(nullptr, eHintGroupAdded, &entry);
    }
    // Appeals would sort first, so a row left behind would be compared through an address that no
    // longer holds an entry. What remains is Review before Trial.
    doc.ForgetCachedQuarrel(LIdent(2u));
    doc.ForgetCachedQuarrel(LIdent(7u)); // not cached: nothing to tell
    doc.UpdateAllViews(nullptr, eHintBulkChangeEnded);
    ASSERT_EQ(2u, groupList.m_rows.size());
    EXPECT_EQ("Review", groupList.m_rows[0]->m_strName);
    EXPECT_EQ("Trial", groupList.m_rows[1]->m_strName);
    EXPECT_EQ(2u, doc.m_mapQuarrels.size());
}

TEST_F(ListModels, DeletingUsersAndGroupsAsksThroughTheUIServices)
{
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(7u);
    user.m_strUserName = "jdoe";
    QVDB::SQuarrelEntry group{LIdent(8u), "Litigation", 0};
    CUsersListModel users(nullptr);
    users.m_rows = {&user};
    CQuarrelsListModel groups(nullptr);
    groups.m_rows = {&group};
    RecordingCommands commands;
    {
        uitest::CScriptedUIServices ui;
        // The answers are used in the order of the calls below: No for users, No for groups, then
        // Yes for each.
        ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdNo, AdminIds::kIdYes, AdminIds::kIdYes});
        EXPECT_FALSE(users.DeleteUsers({0}, commands));
        EXPECT_FALSE(groups.DeleteQuarrels({0}, commands));
        EXPECT_TRUE(commands.calls.empty()) << "No deletes nothing";
        EXPECT_TRUE(users.DeleteUsers({0}, commands));
        EXPECT_TRUE(groups.DeleteQuarrels({0}, commands));
        EXPECT_EQ(commands.calls, (std::vector<std::string>{"DeleteUsers:1", "DeleteQuarrels:1"}));
        const auto boxes = ui.CallsOf("MessageBox");
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[0].text, "Are you sure you wish to delete the selected user(s)?");
        EXPECT_EQ(boxes[1].text, "Are you sure you wish to delete the selected group(s)?");
        // A destructive question: No is the default button.
        for (const auto& box : boxes)
            EXPECT_EQ(box.flags, XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2) << box.text;
    }
    // Without UI services nothing is asked and nothing deleted.
    commands.calls.clear();
    // The scripted services ended with the block above. With nobody to ask, the answer counts as
    // No.
    EXPECT_FALSE(users.DeleteUsers({0}, commands));
    EXPECT_FALSE(groups.DeleteQuarrels({0}, commands));
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(ListModels, AddingToTheShownEntityTakesOnlyTheKindEachCommandNames)
{
    // The group and user tests below select both cases, and the expected count of 1 means that the
    // unmanaged one is left out without refusing the whole command.
    QVDB::SCaseEntry managed = Case("M"), unmanaged = Case("U", 2);
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(7u);
    user.m_strUserName = "jdoe";
    QVDB::SQuarrelEntry group{LIdent(8u), "Litigation", 0};
    CCasesListModel cases(nullptr);
    cases.m_rows = {&managed, &unmanaged};
    CUsersListModel users(nullptr);
    users.m_rows = {&user};
    CQuarrelsListModel groups(nullptr);
    groups.m_rows = {&group};
    const CEntity aCase(CEntity::eCase, LIdent(1u), "C"), aUser(CEntity::eUser, LIdent(2u), "u"),
        aGroup(CEntity::eQuarrel, LIdent(3u), "g");
    // Each row runs one command against one kind of shown entity. A null call stands for a
    // refusal: either the entity is not of the kind the command names, or the command is not one
    // for adding.
    struct Row {
        const char* what;
        std::function<bool(RecordingCommands&)> run;
        const char* call; // null: refused
    } rows[] = {
        {"cases to group", [&](RecordingCommands& c) { return cases.AddToShown(ListCmd::CaseAddToGroup, {0, 1}, aGroup, c); }, "AddQuarrelCases:1"},
        {"cases to user", [&](RecordingCommands& c) { return cases.AddToShown(ListCmd::CaseAddToUser, {0, 1}, aUser, c); }, "AddUserCases:1"},
        {"cases to a case", [&](RecordingCommands& c) { return cases.AddToShown(ListCmd::CaseAddToUser, {0}, aCase, c); }, nullptr},
        {"users to case", [&](RecordingCommands& c) { return users.AddToShown(ListCmd::UserAddToCase, {0}, aCase, c); }, "AddCaseUsers:1"},
        {"users to group", [&](RecordingCommands& c) { return users.AddToShown(ListCmd::UserAddToGroup, {0}, aGroup, c); }, "AddQuarrelUsers:1"},
        {"users to a user", [&](RecordingCommands& c) { return users.AddToShown(ListCmd::UserAddToGroup, {0}, aUser, c); }, nullptr},
        {"groups to case", [&](RecordingCommands& c) { return groups.AddToShown(ListCmd::GroupAddToCase, {0}, aCase, c); }, "AddCaseQuarrels:1"},
        {"groups to user", [&](RecordingCommands& c) { return groups.AddToShown(ListCmd::GroupAddToUser, {0}, aUser, c); }, "AddUserQuarrels:1"},
        {"groups by another command", [&](RecordingCommands& c) { return groups.AddToShown(ListCmd::GroupEdit, {0}, aUser, c); }, nullptr},
    };
    for (const Row& row : rows) {
        // A new recorder for each row, so the comparison sees the calls of that row alone. A
        // refusal must return false and also leave the list of calls empty.
        RecordingCommands commands;
        EXPECT_EQ(row.run(commands), row.call != nullptr) << row.what;
        EXPECT_EQ(commands.calls, row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{}) << row.what;
    }
}
