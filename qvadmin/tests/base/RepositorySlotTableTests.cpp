// The repository slot table's rules in both of its lists: the current list of the manage and open
// dialogs and the older list of the upgrade dialog and the import wizard. Each test runs the
// same steps over both lists and states where their answers differ: the server a slot keeps,
// how a repository is found listed, the lines, the search's messages and identifiers, and what
// a failed local check leaves.
#include "foundation/settings/LRegKey.h"
#include "foundation/text/RepositoryNames.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRepositorySlotTable.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/tests/support/RepositoryListFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

#include <gtest/gtest.h>

using admintest::CScriptedRepositoryDialogPort;
using admintest::LineTexts;
using admintest::Messages;
using importtest::SMemStore;
using QVFC::LIdent;
using QVFC::LString;
using namespace RepositoryDialogs;
using EList = CRepositorySlotTable::EList;
using EAdd = CRepositorySlotTable::EAdd;

namespace {

class CTable : public CRepositorySlotTable {
public:
    explicit CTable(EList list) : CRepositorySlotTable(list, "CTable") {}
};
// Repositories in memory by host, the search's answers and the local alias from the test.
using CScriptedTable = importtest::TLegacyScripted<CTable>;

const char* NameOf(EList list)
{
    return list == EList::Older ? "older list" : "current list";
}

LIdent Ident(unsigned long n)
{
    return LIdent(n);
}

void Entry(EList list, int slot, const std::string& name, const std::string& host, const std::string& server,
           LIdent id = {})
{
    CRegistryReposEntry entry(slot, name, id, host, server, "D", 3050, "", "");
    ASSERT_TRUE(entry.Save(slot, list == EList::Older));
}

CRegistryReposEntry Stored(EList list, int slot)
{
    CRegistryReposEntry entry;
    EXPECT_TRUE(entry.Load(slot, list == EList::Older)) << "slot " << slot;
    return entry;
}

QVFC::LOpenSLP::ServiceURL Found(const std::string& host, int port, const std::string& database)
{
    QVFC::LOpenSLP::ServiceURL url;
    url.host = host;
    url.port = port;
    url.srvPart = database;
    return url;
}

CScriptedRepositoryDialogPort::SAddAnswer Typed(const std::string& host, const std::string& server,
                                                const std::string& name, LIdent id)
{
    CScriptedRepositoryDialogPort::SAddAnswer answer;
    answer.result = AdminIds::kIdOk;
    answer.host = host;
    answer.server = server;
    answer.database = "DN";
    answer.name = name;
    answer.id = id;
    return answer;
}

class RepositorySlotTable : public admintest::RepositoryListTest {};

} // namespace

// The current list's slot takes the server of what it was reached with and loses it on removal;
// the older list's server is never written by adding or the search and survives removal.
TEST_F(RepositorySlotTable, ServerOfASlotFollowsItsList)
{
    struct Row {
        EList list;
        const char* listedServer;   // slot 1's server, which the search finds again
        const char* afterRemove;    // slot 0's server once removed
        const char* afterAdd;       // slot 0's server once a repository was typed into it
        const char* afterSearch;    // slot 1's server once the search found it again
    };
    // The current list matches a found server by host and server: its listed slot has none.
    const Row rows[] = {
        {EList::Current, "", "", "INST-NEW", ""},
        {EList::Older, "INST-B", "INST-OLD", "INST-OLD", "INST-B"},
    };
    SMemStore beta;
    beta.repositoryName = "Name On The Server";
    for (const Row& row : rows) {
        SCOPED_TRACE(NameOf(row.list));
        Entry(row.list, 0, "Alpha", "srv-a", "INST-OLD", Ident(1));
        Entry(row.list, 1, "Beta", "srv-b", row.listedServer, Ident(2));
        CScriptedTable table(row.list);
        table.LoadRepositoryEntries();
        table.RefreshRepositoryList();
        EXPECT_EQ(table.GetConnection(0).m_strServer, "INST-OLD");

        table.SelectSlot(0);
        table.RemoveSelected();
        EXPECT_FALSE(table.IsUsed(0));
        EXPECT_EQ(table.GetConnection(0).m_strHost, "");
        EXPECT_EQ(table.GetConnection(0).m_strServer, row.afterRemove);
        EXPECT_EQ(table.GetIdent(0), Ident(1)) << "the identifier stays in memory";
        CRegistryReposEntry gone;
        EXPECT_FALSE(gone.Load(0, row.list == EList::Older));

        port.addAnswers = {Typed("srv-n", "INST-NEW", "Newcomer", Ident(3))};
        int slot = -1;
        EXPECT_EQ(table.AddRepository(slot), EAdd::Added);
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(table.GetConnection(0).m_strServer, row.afterAdd);
        EXPECT_EQ(Stored(row.list, 0).GetServer(), row.afterAdd);
        EXPECT_EQ(Stored(row.list, 0).GetDBName(), "DN");

        table.stores = {{"srv-b", &beta}};
        table.servers = {Found("srv-b", 3051, "DB-B")};
        bool cancelled = true;
        EXPECT_FALSE(table.DiscoverRepositories(cancelled)) << "a listed server is nothing new";
        EXPECT_FALSE(cancelled);
        const CRegistryReposEntry found = Stored(row.list, 1);
        EXPECT_EQ(found.GetName(), "Beta") << "the administrator's name wins";
        EXPECT_EQ(found.GetPort(), 3051);
        EXPECT_EQ(found.GetDBName(), "DB-B");
        EXPECT_EQ(found.GetServer(), row.afterSearch);
        EXPECT_EQ(found.GetUID(), Ident(2));
        EXPECT_EQ(table.GetSelected(), 1);
    }
}

// Typed repositories are found listed by host (the current list formats the host and compares
// identifiers too); the lines are sorted with the default marked, or in slot order unmarked.
TEST_F(RepositorySlotTable, ListedRepositoriesAndLinesFollowTheList)
{
    struct Row {
        EList list;
        std::vector<std::string> lines;
        EAdd sameIdentifier;         // another host with slot 0's identifier
        int sameIdentifierSlot;
        std::vector<std::string> messages;
        int positionOfIdentifier;    // GetEntryPos of another host with slot 2's identifier
    };
    const Row rows[] = {
        {EList::Current,
         {"Alpha [srv-a]  (Default)", "beta [srv-b] "},
         EAdd::Listed,
         0,
         {Formatted(10003, "beta", "srv-b")},
         -1},
        {EList::Older, {"beta [srv-b]", "Alpha [srv-a]"}, EAdd::Added, 1, {}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(NameOf(row.list));
        ui.ClearCalls();
        Entry(row.list, 0, "beta", "srv-b", "", Ident(1));
        Entry(row.list, 2, "Alpha", "srv-a", "", Ident(2));
        CScriptedTable table(row.list);
        table.LoadRepositoryEntries();
        table.SetDefault(2);
        table.RefreshRepositoryList();
        EXPECT_EQ(LineTexts(table), row.lines);

        int slot = -1;
        port.addAnswers = {Typed("SRV-B", "", "Again", Ident(9))};
        EXPECT_EQ(table.AddRepository(slot), EAdd::Listed);
        EXPECT_EQ(slot, 0);
        EXPECT_TRUE(Messages(ui).empty());

        port.addAnswers = {Typed("srv-x", "", "Twin", Ident(1))};
        EXPECT_EQ(table.AddRepository(slot), row.sameIdentifier);
        EXPECT_EQ(slot, row.sameIdentifierSlot);
        EXPECT_EQ(Messages(ui), row.messages);

        bool found = false;
        ui.ClearCalls();
        EXPECT_EQ(table.GetEntryPos("srv-y", Ident(2), found), row.positionOfIdentifier);
        EXPECT_EQ(found, row.list == EList::Current);
        EXPECT_EQ(Messages(ui).size(), row.list == EList::Current ? 1u : 0u);
    }
}

TEST_F(RepositorySlotTable, RemovingSelectsTheLineThatTakesItsPlace)
{
    for (EList list : {EList::Current, EList::Older}) {
        SCOPED_TRACE(NameOf(list));
        for (int slot = 0; slot < 3; ++slot)
            Entry(list, slot, std::string(1, static_cast<char>('A' + slot)), "h" + std::to_string(slot), "");
        CTable table(list);
        table.LoadRepositoryEntries();
        table.RefreshRepositoryList();
        table.SelectLine(2);
        table.RemoveSelected();
        EXPECT_EQ(table.GetSelectedLine(), 1) << "the new last line";
        EXPECT_EQ(table.GetSelected(), 1);
        table.SelectLine(0);
        table.RemoveSelected();
        EXPECT_EQ(table.GetSelectedLine(), 0);
        EXPECT_EQ(table.GetSelected(), 1);
        table.RemoveSelected();
        EXPECT_EQ(table.GetSelectedLine(), -1);
        EXPECT_EQ(table.GetSelected(), -1);
        EXPECT_TRUE(table.Lines().empty());
    }
}

// A slot that the search fills anew starts without identifier, also where a removed entry left
// one in memory; a server that cannot be reached with error 16 is passed over silently in the
// current list only.
TEST_F(RepositorySlotTable, SearchFillsFreeSlotsWithoutIdentifiers)
{
    SMemStore fresh;
    fresh.repositoryId = LIdent("FRESH01");
    fresh.repositoryName = "Fresh";
    SMemStore refusing;
    for (EList list : {EList::Current, EList::Older}) {
        SCOPED_TRACE(NameOf(list));
        ui.ClearCalls();
        Entry(list, 0, "Old", "gone-host", "", Ident(7));
        CScriptedTable table(list);
        table.LoadRepositoryEntries();
        table.RefreshRepositoryList();
        table.SelectSlot(0);
        table.RemoveSelected();
        table.stores = {{"new-host", &fresh}, {"bad-host", &refusing}};
        table.failures = {{"bad-host", 2}};
        table.servers = {Found("bad-host", 3050, "DB"), Found("new-host", 3050, "DB-N")};
        bool cancelled = false;
        int written = -2;
        EXPECT_TRUE(table.DiscoverRepositories(cancelled, &written));
        EXPECT_EQ(written, 0);
        EXPECT_EQ(table.GetName(0), "Fresh");
        EXPECT_TRUE(table.GetIdent(0).IsEmpty());
        EXPECT_TRUE(Stored(list, 0).GetUID().IsEmpty());
        EXPECT_EQ(LineTexts(table).size(), 1u);
        EXPECT_EQ(table.GetSelected(), 0);
        const std::vector<std::string> shown =
            list == EList::Older ? std::vector<std::string>{"Error connecting to Vorbex Tavrel Repository service on "
                                                            "'bad-host':\r\n\r\nthe server does not answer"}
                                 : std::vector<std::string>{};
        EXPECT_EQ(Messages(ui), shown);
    }
}

// A local repository that does not answer: the current list frees the slot again, the older list
// keeps its placeholder in memory; neither saves the slot nor marks the check done.
TEST_F(RepositorySlotTable, LocalCheckThatCannotConnect)
{
    std::string hostName;
    ASSERT_TRUE(GetLocalHostName(hostName));
    QVFC::LRegKey installed(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERREPOSITORY\\MSSQLServer\\CurrentVersion",
                            true, true);
    installed.WriteString("CurrentVersion", "15.0.2000.5");
    installed.Close();
    SMemStore local;
    struct Row {
        EList list;
        std::string database;    // what the slot is to reach
        std::string nameAfter;
        const char* key;
    };
    const Row rows[] = {
        {EList::Current, QVFC::GetRepositoryDatabaseName(), "", kAdminKey},
        {EList::Older, "QVLOCAL", CRepositorySlotTable::kUninitialisedName, kLegacyAdminKey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(NameOf(row.list));
        CScriptedTable table(row.list);
        table.localAlias = "QVLOCAL";
        table.stores = {{hostName, &local}};
        table.failures = {{hostName, 1}};
        int slot = 5;
        EXPECT_FALSE(table.CheckForLocal(&slot));
        EXPECT_EQ(slot, -1);
        EXPECT_EQ(table.GetName(0), row.nameAfter);
        EXPECT_EQ(table.connectedHosts, std::vector<std::string>{hostName});
        EXPECT_EQ(table.GetConnection(0).m_strDBName, row.database);
        EXPECT_EQ(table.GetConnection(0).m_nPort, 3050);
        CRegistryReposEntry none;
        EXPECT_FALSE(none.Load(0, row.list == EList::Older));
        EXPECT_EQ(ReadSettingsInt("AddedLocal", 0, row.key), 0);
    }
}
