// The repository list's dialogs without a server: the input checks of the add, rename and
// creation dialogs, the slot table, its lines, buttons and default, the settings file, the
// position search, discovery's progress and failures, and the local check's early answers.
#include "fileutil/files/XMessageBox.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/osdetect.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/repositories/CAddRepositoryDlgLogic.h"
#include "qvadmin/repositories/CCreateRepositoryDlgLogic.h"
#include "qvadmin/repositories/CManageRepDlgLogic.h"
#include "qvadmin/tests/support/RepositoryListFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using admintest::CScriptedRepositoryDialogPort;
using admintest::LineTexts;
using admintest::Messages;
using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;
using uitest::CScriptedUIServices;
using namespace RepositoryDialogs;

namespace {

std::string HostName()
{
    std::string name;
    EXPECT_TRUE(GetLocalHostName(name));
    return name;
}

LIdent Ident(uint32_t n)
{
    return LIdent(static_cast<unsigned long>(n));
}

void SetAllowDBName(int value)
{
    WriteSettingsInt("AllowDBName", value);
}

void AddEntry(int slot, const std::string& name, const std::string& host, const std::string& db, LIdent id = {})
{
    CRegistryReposEntry entry(slot, name, id, host, "", db, 3050, "", "");
    ASSERT_TRUE(entry.Save(slot, false));
}

class RepositoryList : public admintest::RepositoryListTest {};

// A builder whose initialisation raises the repository exception of a code.
class CThrowingBuilder : public NGDB::LFactoryBuilderImpl {
public:
    explicit CThrowingBuilder(int code) : LFactoryBuilderImpl(NGDB::SFactoryBuilderCreate()), m_code(code) {}
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override
    {
        QVDB::ThrowApplEx("Init", m_code, 0, "the version is refused");
    }

private:
    int m_code;
};

// The manage dialog with the servers its network search finds, and builders that throw.
class CTestManageDlg : public CManageRepDlgLogic {
public:
    using CManageRepDlgLogic::CManageRepDlgLogic;
    std::vector<QVFC::LOpenSLP::ServiceURL> servers;
    bool cancelSearch = false;
    int throwCode = 0;
    std::vector<std::string> searchedKnown;

protected:
    void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress* progress,
                       CStringArray* known) override
    {
        for (const CString& host : *known)
            searchedKnown.push_back(host.GetString());
        results = servers;
        // The person presses Cancel while the search runs.
        if (cancelSearch)
            progress->Step(0);
    }
    QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect) override
    {
        if (throwCode)
            return QVFC::TPtr<QVDB::IFactoryBuilder>(new CThrowingBuilder(throwCode));
        return CManageRepDlgLogic::MakeFactoryBuilder(connect);
    }
};

QVFC::LOpenSLP::ServiceURL Server(const std::string& host)
{
    QVFC::LOpenSLP::ServiceURL url;
    url.srvType = "TALMERREPOSITORY";
    url.host = host;
    url.port = 3050;
    url.srvPart = "TALMERQVADMINREPOSITORY_1";
    return url;
}

} // namespace

TEST_F(RepositoryList, AddDialogChecksItsInput)
{
    const std::string longName(129, 'd');
    struct SRow {
        const char* what;
        int allowDBName;
        std::string host, database;
        bool valid;
        CAddRepositoryDlgLogic::EField focus;
        unsigned message;
        std::string hostAfter;
    } rows[] = {
        {"blank host", 0, "   ", "", false, CAddRepositoryDlgLogic::eHostField, 61481, ""},
        {"local alias trimmed", 0, " localhost ", "", true, CAddRepositoryDlgLogic::eNoField, 0, HostName()},
        {"loopback address", 0, "127.0.0.1", "", true, CAddRepositoryDlgLogic::eNoField, 0, HostName()},
        {"hidden database field", 0, "lawsrv", "", true, CAddRepositoryDlgLogic::eNoField, 0, "lawsrv"},
        {"empty database", 1, "lawsrv", "  ", false, CAddRepositoryDlgLogic::eDatabaseField, 61599, "lawsrv"},
        {"128 characters", 1, "lawsrv", std::string(128, 'd'), true, CAddRepositoryDlgLogic::eNoField, 0, "lawsrv"},
        {"129 characters", 1, "lawsrv", longName, false, CAddRepositoryDlgLogic::eDatabaseField, 61599, "lawsrv"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        SetAllowDBName(row.allowDBName);
        ui.ClearCalls();
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        connect.m_strDBName = "KEPT";
        LString name("unchanged");
        LIdent id;
        CAddRepositoryDlgLogic dlg(connect, name, id, false);
        EXPECT_EQ(dlg.IsDatabaseFieldShown(), row.allowDBName != 0);
        dlg.m_strHost = row.host;
        dlg.m_strDatabase = row.database;
        CAddRepositoryDlgLogic::EField focus;
        EXPECT_EQ(dlg.ValidateInput(focus), row.valid);
        EXPECT_EQ(focus, row.focus);
        EXPECT_EQ(Messages(ui), row.message ? std::vector<std::string>{Text(row.message)} : std::vector<std::string>{});
        if (!row.hostAfter.empty()) {
            EXPECT_EQ(dlg.m_strHost, row.hostAfter);
        }
        EXPECT_EQ(connect.m_strHost, row.valid ? row.hostAfter : std::string());
        EXPECT_EQ(connect.m_strDBName, row.valid && row.allowDBName ? row.database : std::string("KEPT"));
        EXPECT_EQ(name, "unchanged");
    }
}

TEST_F(RepositoryList, AddDialogThatCannotConnectStaysOpen)
{
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    LString name;
    LIdent id;
    CAddRepositoryDlgLogic dlg(connect, name, id, false);
    dlg.m_strHost = " localhost ";
    CAddRepositoryDlgLogic::EField focus;
    // No login is stored for this computer: the builder cannot connect.
    EXPECT_FALSE(dlg.OnOK(focus));
    EXPECT_EQ(Messages(ui), std::vector<std::string>{Formatted(61549, HostName().c_str())});
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].flags, XMB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_strHost, HostName());
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(id.IsEmpty());
    const auto cursors = ui.CallsOf("SetCursor");
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors.back().flags, 0u);

    // The older back end is not installed: no builder, the same message.
    CAddRepositoryDlgLogic legacy(connect, name, id, true);
    legacy.m_strHost = "oldsrv";
    ui.ClearCalls();
    EXPECT_FALSE(legacy.OnOK(focus));
    EXPECT_EQ(Messages(ui), std::vector<std::string>{Formatted(61549, "oldsrv")});
}

TEST_F(RepositoryList, RenameDialogNeedsAName)
{
    LString name("Old name");
    CChangeReposNameDlgLogic dlg(name);
    EXPECT_EQ(dlg.m_strName, "Old name");
    dlg.m_strName = "   ";
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(Messages(ui), std::vector<std::string>{Text(61484)});
    EXPECT_EQ(name, "Old name");
    dlg.m_strName = "  Chambers  ";
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(name, "Chambers");
    dlg.m_strName = std::string(300, 'n');
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(name.size(), 255u);
}

namespace {
// The creation dialog with the worker's answer scripted and its arguments kept.
class CTestCreateDlg : public CCreateRepositoryDlgLogic {
public:
    ERepManStatus answer = ERMS_CREATED;
    int calls = 0;
    std::string server, instance, database;
    bool userNull = false, passwordNull = false;
    std::string user, password;

protected:
    ERepManStatus RunWorker(int& index, const std::string& s, const std::string& i, const std::string& d,
                            const char* u, const char* p) override
    {
        ++calls;
        server = s;
        instance = i;
        database = d;
        userNull = !u;
        passwordNull = !p;
        user = u ? u : "";
        password = p ? p : "";
        index = 7;
        return answer;
    }
};
} // namespace

TEST_F(RepositoryList, CreationDialogChecksInOrder)
{
    {
        CTestCreateDlg dlg;
        EXPECT_EQ(dlg.m_strServer, HostName());
        EXPECT_EQ(dlg.m_strInstance, "MSSQLSERVER");
        EXPECT_EQ(dlg.m_strDatabase, "TALMERQVADMINREPOSITORY_1");
        // The server's own logins first: there are no Windows accounts to sign in with here.
        EXPECT_EQ(dlg.m_nAuthMode, 1);
        EXPECT_TRUE(dlg.UpdateControls().credentialsEnabled);
        EXPECT_FALSE(dlg.UpdateControls().databaseShown);
        dlg.m_nAuthMode = 0;
        EXPECT_FALSE(dlg.UpdateControls().credentialsEnabled);
    }
    const std::string instanceText = "You must supply the SQL Server instance name.\nNote: You must specify "
                                     "MSSQLSERVER in order to use the default instance on the specified server.";
    const std::string databaseText = "You must supply the SQL Server database name and it must be less then 128 "
                                     "characters in length.";
    struct SRow {
        const char* what;
        int allowDBName;
        std::string instance, database;
        int auth;
        std::string user, password;
        CCreateRepositoryDlgLogic::EField focus;
        std::string message;
    } rows[] = {
        {"instance first", 1, "", "", 1, "", "", CCreateRepositoryDlgLogic::eInstanceField, instanceText},
        {"database next", 1, "MSSQLSERVER", " ", 1, "", "", CCreateRepositoryDlgLogic::eDatabaseField, databaseText},
        {"129 characters", 1, "MSSQLSERVER", std::string(129, 'd'), 0, "", "", CCreateRepositoryDlgLogic::eDatabaseField,
         databaseText},
        {"hidden database never tested", 0, "MSSQLSERVER", std::string(129, 'd'), 0, "", "",
         CCreateRepositoryDlgLogic::eNoField, ""},
        {"128 characters", 1, "MSSQLSERVER", std::string(128, 'd'), 0, "", "", CCreateRepositoryDlgLogic::eNoField, ""},
        {"user name", 0, "MSSQLSERVER", "db", 1, "", "pw", CCreateRepositoryDlgLogic::eUserField,
         "You must supply a username."},
        {"password", 0, "MSSQLSERVER", "db", 1, "sa", "", CCreateRepositoryDlgLogic::ePasswordField,
         "You must supply a password."},
        {"Windows authentication", 0, "MSSQLSERVER", "db", 0, "", "", CCreateRepositoryDlgLogic::eNoField, ""},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        SetAllowDBName(row.allowDBName);
        ui.ClearCalls();
        CTestCreateDlg dlg;
        dlg.m_strInstance = row.instance;
        dlg.m_strDatabase = row.database;
        dlg.m_nAuthMode = row.auth;
        dlg.m_strUser = row.user;
        dlg.m_strPassword = row.password;
        CCreateRepositoryDlgLogic::EField focus;
        const auto outcome = dlg.OnOK(focus);
        EXPECT_EQ(focus, row.focus);
        if (row.message.empty()) {
            EXPECT_EQ(outcome, CCreateRepositoryDlgLogic::eCloseOK);
            EXPECT_EQ(dlg.calls, 1);
            EXPECT_TRUE(Messages(ui).empty());
            EXPECT_EQ(dlg.userNull, row.auth == 0);
            EXPECT_EQ(dlg.passwordNull, row.auth == 0);
        } else {
            EXPECT_EQ(outcome, CCreateRepositoryDlgLogic::eStayOpen);
            EXPECT_EQ(dlg.calls, 0);
            EXPECT_EQ(Messages(ui), std::vector<std::string>{row.message});
            EXPECT_EQ(ui.CallsOf("MessageBox")[0].flags, XMB_ICONERROR);
        }
    }
}

TEST_F(RepositoryList, CreationDialogUsesThisComputerAndActsOnTheWorkersResult)
{
    for (const char* server : {"", "localhost", "LOCALHOST", "127.0.0.1"}) {
        CTestCreateDlg dlg;
        dlg.m_strServer = server;
        dlg.m_nAuthMode = 0;
        CCreateRepositoryDlgLogic::EField focus;
        dlg.OnOK(focus);
        EXPECT_EQ(dlg.server, HostName()) << server;
        EXPECT_EQ(dlg.m_strServer, HostName()) << server;
    }
    struct SRow {
        ERepManStatus status;
        CCreateRepositoryDlgLogic::EOutcome outcome;
    } rows[] = {{ERMS_CANCELLED, CCreateRepositoryDlgLogic::eCloseCancelled},
                {ERMS_CREATED, CCreateRepositoryDlgLogic::eCloseOK},
                {ERMS_LOGIN_FAILED, CCreateRepositoryDlgLogic::eStayOpen},
                {ERMS_FAILED, CCreateRepositoryDlgLogic::eCloseCancelled}};
    for (const SRow& row : rows) {
        CTestCreateDlg dlg;
        dlg.m_strServer = "lawsrv";
        dlg.m_nAuthMode = 1;
        dlg.m_strUser = "sa";
        dlg.m_strPassword = "secret";
        dlg.answer = row.status;
        CCreateRepositoryDlgLogic::EField focus;
        EXPECT_EQ(dlg.OnOK(focus), row.outcome) << row.status;
        EXPECT_EQ(dlg.user, "sa");
        EXPECT_EQ(dlg.password, "secret");
        EXPECT_EQ(dlg.m_strServer, "lawsrv");
        EXPECT_EQ(dlg.m_nReposIndex, 7);
    }
}

TEST_F(RepositoryList, CreationRecordOfTheRepositoryServersOwnInstance)
{
    struct SRow {
        const char* instance;
        const char* host;
        const char* server;
    } rows[] = {{"TALMERREPOSITORY", "lawsrv", "TALMERREPOSITORY"},
                {"talmerRepository", "lawsrv", "talmerRepository"},
                {"MSSQLSERVER", "lawsrv\\MSSQLSERVER", ""},
                {"OTHER", "lawsrv\\OTHER", ""}};
    for (const SRow& row : rows) {
        const QVDB::SConnect record = CRepositoryCreation::MakeConnection("lawsrv", row.instance, "REPO");
        EXPECT_EQ(record.m_strHost, row.host);
        EXPECT_EQ(record.m_strServer, row.server);
        EXPECT_EQ(record.m_strDBName, "REPO");
    }
}

TEST_F(RepositoryList, CreationEntersTheRepositoryOnceByHostAndDatabase)
{
    QVDB::SConnect record = CRepositoryCreation::MakeConnection("lawsrv", "MSSQLSERVER", "REPO_A");
    LString name("First");
    LIdent id = Ident(1);
    AddEntry(0, "Other", "othersrv", "REPO_A");
    EXPECT_EQ(CRepositoryCreation::AddToCurrentReposList(&record, name, id), 1);
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(1, false));
    EXPECT_EQ(entry.GetName(), "First");
    EXPECT_EQ(entry.GetHost(), "lawsrv\\MSSQLSERVER");
    EXPECT_EQ(entry.GetDBName(), "REPO_A");
    EXPECT_EQ(entry.GetUID(), id);

    // The same host again: the listed entry, unchanged.
    LString second("Second");
    LIdent secondId = Ident(2);
    QVDB::SConnect again = CRepositoryCreation::MakeConnection("LAWSRV", "MSSQLSERVER", "REPO_B");
    EXPECT_EQ(CRepositoryCreation::AddToCurrentReposList(&again, second, secondId), 1);
    ASSERT_TRUE(entry.Load(1, false));
    EXPECT_EQ(entry.GetName(), "First");

    // Where database names are shown, a second repository of the server gets its own slot.
    SetAllowDBName(1);
    EXPECT_EQ(CRepositoryCreation::AddToCurrentReposList(&again, second, secondId), 2);
    EXPECT_EQ(CRepositoryCreation::AddToCurrentReposList(&record, name, id), 1);

    for (int i = 3; i < 50; ++i)
        AddEntry(i, "Full", "srv" + std::to_string(i), "D");
    QVDB::SConnect newcomer = CRepositoryCreation::MakeConnection("newsrv", "MSSQLSERVER", "D");
    EXPECT_EQ(CRepositoryCreation::AddToCurrentReposList(&newcomer, name, id), -1);
    EXPECT_FALSE(entry.Load(50, false));
}

TEST_F(RepositoryList, LinesShowNamesHostsAndTheDefault)
{
    AddEntry(3, "beta", "srv-b", "DB_B", Ident(3));
    AddEntry(1, "Alpha", "srv-a", "DB_A", Ident(1));
    AddEntry(7, "gamma", "srv-c", "DB_C", Ident(7));
    WriteDefaultRepository("Repository 3");
    CManageRepDlgLogic dlg(nullptr, false);
    EXPECT_EQ(dlg.GetCaption(), "Manage Repositories");
    EXPECT_FALSE(dlg.OnInitDialog());
    EXPECT_EQ(LineTexts(dlg), (std::vector<std::string>{"Alpha [srv-a] ", "beta [srv-b]  (Default)", "gamma [srv-c] "}));
    // The first line is selected; the default stays.
    EXPECT_EQ(dlg.GetSelectedLine(), 0);
    EXPECT_EQ(dlg.GetSelected(), 1);
    EXPECT_EQ(dlg.GetDefault(), 3);
    EXPECT_EQ(dlg.Buttons().setDefaultText, "Set As &Default");
    EXPECT_TRUE(dlg.Buttons().add && dlg.Buttons().ok && dlg.Buttons().remove && dlg.Buttons().exportSettings);
    EXPECT_FALSE(dlg.OnShowWindow());

    SetAllowDBName(1);
    EXPECT_EQ(dlg.GetEntryDisplayText(1), "Alpha [srv-a]-DB_A ");

    // "Repository 3" names the slot exactly: another case names none.
    WriteDefaultRepository("repository 3");
    CManageRepDlgLogic other(nullptr, false);
    other.OnInitDialog();
    EXPECT_EQ(other.GetDefault(), -1);
}

TEST_F(RepositoryList, DefaultIsToggledAndWrittenByOK)
{
    AddEntry(0, "Alpha", "srv-a", "D");
    AddEntry(1, "Beta", "srv-b", "D");
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    dlg.OnSelectionChange(1);
    dlg.OnSetDefault();
    EXPECT_EQ(dlg.GetDefault(), 1);
    EXPECT_EQ(dlg.Lines()[1].text, "Beta [srv-b]  (Default)");
    EXPECT_EQ(dlg.Buttons().setDefaultText, "Clear Default");
    EXPECT_EQ(ReadDefaultRepository(), "");
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(ReadDefaultRepository(), "Repository 1");

    // Set As Default on the default clears it; a double click in manage mode does the same.
    dlg.OnSetDefault();
    EXPECT_EQ(dlg.GetDefault(), -1);
    EXPECT_FALSE(dlg.OnDoubleClick());
    EXPECT_EQ(dlg.GetDefault(), 1);

    // Without a selection the default is cleared and the button reads "Clear Default".
    dlg.OnSelectionChange(-1);
    EXPECT_EQ(dlg.GetDefault(), -1);
    EXPECT_EQ(dlg.Buttons().setDefaultText, "Clear Default");
    EXPECT_FALSE(dlg.Buttons().remove || dlg.Buttons().exportSettings);
    EXPECT_TRUE(dlg.Buttons().ok);
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(ReadDefaultRepository(), "");
}

TEST_F(RepositoryList, OpenModeTakesTheDefaultAtOnce)
{
    AddEntry(0, "Alpha", "srv-a", "D");
    AddEntry(4, "Beta", "srv-b", "D");
    {
        CManageRepDlgLogic dlg(nullptr, true);
        EXPECT_EQ(dlg.GetCaption(), "Open Repository");
        EXPECT_FALSE(dlg.OnInitDialog());
        EXPECT_FALSE(dlg.Buttons().add || dlg.Buttons().remove || dlg.Buttons().exportSettings);
        dlg.OnSelectionChange(-1);
        EXPECT_FALSE(dlg.Buttons().ok);
        EXPECT_FALSE(dlg.OnOK());
        dlg.OnSelectionChange(1);
        EXPECT_TRUE(dlg.OnDoubleClick());
        EXPECT_EQ(dlg.GetSelected(), 4);
    }
    WriteDefaultRepository("Repository 4");
    CManageRepDlgLogic dlg(nullptr, true);
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.GetSelected(), 4);
    EXPECT_EQ(dlg.GetDefault(), 4);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST_F(RepositoryList, EmptyListStartsAddOnFirstShow)
{
    for (bool openMode : {false, true}) {
        CManageRepDlgLogic dlg(nullptr, openMode);
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.OnShowWindow());
        EXPECT_FALSE(dlg.OnShowWindow());
    }
}

TEST_F(RepositoryList, RemoveAsksAndReselects)
{
    AddEntry(0, "Alpha", "srv-a", "D");
    AddEntry(1, "Beta", "srv-b", "D");
    AddEntry(2, "Gamma", "srv-c", "D");
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    dlg.OnSelectionChange(2);
    ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdYes, AdminIds::kIdYes});
    dlg.OnRemove();
    EXPECT_EQ(dlg.Lines().size(), 3u);
    EXPECT_EQ(Messages(ui).back(), "Remove the \"Gamma\" repository from the list?");
    EXPECT_EQ(ui.CallsOf("MessageBox").back().flags, XMB_YESNO | XMB_ICONQUESTION);

    // The last line goes: the new last line is selected.
    dlg.OnRemove();
    EXPECT_EQ(LineTexts(dlg), (std::vector<std::string>{"Alpha [srv-a] ", "Beta [srv-b] "}));
    EXPECT_EQ(dlg.GetSelectedLine(), 1);
    EXPECT_EQ(dlg.GetSelected(), 1);
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(2, false));

    // A line in the middle: the line after it moves up into its place.
    dlg.OnSelectionChange(0);
    dlg.OnRemove();
    EXPECT_EQ(LineTexts(dlg), std::vector<std::string>{"Beta [srv-b] "});
    EXPECT_EQ(dlg.GetSelected(), 1);
    EXPECT_TRUE(entry.Load(1, false));
}

TEST_F(RepositoryList, AddFillsTheFirstFreeSlotOrSelectsTheListedOne)
{
    AddEntry(0, "Alpha", "srv-a", "DB_A", Ident(10));
    AddEntry(2, "Gamma", "srv-c", "DB_C", Ident(12));
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();

    port.addAnswers.push_back({1, "srv-new", "", "DB_N", "Newcomer", Ident(20)});
    dlg.OnLocate();
    EXPECT_EQ(dlg.GetSelected(), 1);
    EXPECT_EQ(dlg.Lines()[dlg.GetSelectedLine()].text, "Newcomer [srv-new] ");
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(1, false));
    EXPECT_EQ(entry.GetName(), "Newcomer");
    EXPECT_EQ(entry.GetUID(), Ident(20));

    // The same host (in another case) selects the listed line.
    port.addAnswers.push_back({1, "SRV-C", "", "OTHER_DB", "Again", Ident(30)});
    dlg.OnLocate();
    EXPECT_EQ(dlg.GetSelected(), 2);
    EXPECT_EQ(dlg.Lines().size(), 3u);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());

    // Where database names are shown, the database must match too; an identifier listed
    // under another host gives message 10003 and changes nothing.
    SetAllowDBName(1);
    port.addAnswers.push_back({1, "srv-c", "", "OTHER_DB", "Again", Ident(10)});
    dlg.OnLocate();
    EXPECT_EQ(Messages(ui), std::vector<std::string>{Formatted(10003, "Alpha", "srv-a")});
    EXPECT_EQ(dlg.GetSelected(), 0);
    EXPECT_EQ(dlg.Lines().size(), 3u);

    // Cancel ends without a change.
    port.addAnswers.push_back(CScriptedRepositoryDialogPort::Result(2));
    dlg.OnLocate();
    EXPECT_EQ(dlg.Lines().size(), 3u);
}

TEST_F(RepositoryList, AddIsDisabledAtFiftyLines)
{
    for (int i = 0; i < 49; ++i)
        AddEntry(i, "R" + std::to_string(i), "srv" + std::to_string(i), "D", Ident(100 + i));
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Buttons().add);
    port.addAnswers.push_back({1, "srv-last", "", "D", "Last", Ident(1)});
    dlg.OnLocate();
    EXPECT_EQ(dlg.Lines().size(), 50u);
    EXPECT_FALSE(dlg.Buttons().add);

    // A full table: the addition is logged and nothing changes.
    port.addAnswers.push_back({1, "srv-more", "", "D", "More", Ident(2)});
    dlg.OnLocate();
    EXPECT_EQ(dlg.Lines().size(), 50u);
    EXPECT_TRUE(Logged("repository not found in range"));
}

TEST_F(RepositoryList, SettingsFileMatchesTheGoldenFiles)
{
    for (int bits : {32, 64}) {
        ResourceBlock block;
        ASSERT_TRUE(FindResourceBlock("GOLDEN", ("RepositorySettings" + std::to_string(bits)).c_str(), block));
        const std::string golden(reinterpret_cast<const char*>(block.data), block.size);
        EXPECT_EQ(CManageRepDlgLogic::FormatSettingsFile("Chambers \"North\" \\ East", "TALMERQVADMINREPOSITORY_1",
                                                    "lawsrv\\TALMERREPOSITORY", "", 3050, "ahm6a83henmp6ts0", bits),
                  golden);
    }
}

TEST_F(RepositoryList, ExportWritesThisComputersNameForALocalHost)
{
    AddEntry(0, "Local", "localhost", "D", Ident(5));
    AddEntry(1, "Found", "srv-f", "D");
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    // The entry reader already replaces a local alias; the slot's own text may still hold one.
    EXPECT_EQ(dlg.GetConnection(0).m_strHost, HostName());

    const std::string path = home.Path() + "/export.reg";
    port.savePaths = {path};
    EXPECT_EQ(dlg.Lines()[0].slot, 1);
    dlg.OnSelectionChange(0);
    dlg.OnExportSettings();
    EXPECT_EQ(Messages(ui), std::vector<std::string>{"You need to log into the repository at least once before you "
                                                     "can export its settings to a file."});
    EXPECT_TRUE(port.saveRequests.empty());

    dlg.OnSelectionChange(1);
    dlg.OnExportSettings();
    ASSERT_EQ(port.saveRequests.size(), 1u);
    EXPECT_EQ(port.saveRequests[0].startPath, "C:\\");
    EXPECT_EQ(port.saveRequests[0].title, "Export Registry File");
    EXPECT_EQ(port.saveRequests[0].filter, "Repository Settings File (*.reg)|*.reg||");
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), CManageRepDlgLogic::FormatSettingsFile("Local", "TALMERQVADMINREPOSITORY_1", HostName(), "",
                                                               3050, Ident(5).ToBase32String(), GetOSBits()));
    EXPECT_EQ(ReadSettingsString("RCFExportPath", ""), path);

    // A file that cannot be written: message 61480, the path kept.
    port.savePaths = {home.Path() + "/missing/folder/x.reg", ""};
    dlg.OnExportSettings();
    EXPECT_EQ(Messages(ui).back(), Text(61480));
    EXPECT_EQ(ReadSettingsString("RCFExportPath", ""), path);
    // The save dialog cancelled: nothing.
    ui.ClearCalls();
    dlg.OnExportSettings();
    EXPECT_TRUE(Messages(ui).empty());
    EXPECT_EQ(port.saveRequests.back().startPath, path);
}

TEST_F(RepositoryList, PositionSearchTestsHostsBeforeIdentifiers)
{
    AddEntry(0, "Alpha", "srv-a", "D", Ident(1));
    AddEntry(1, "Beta", "srv-b,1433", "D", Ident(2));
    AddEntry(3, "Delta", "srv-d", "D", Ident(4));
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    bool found = true;
    EXPECT_EQ(dlg.GetEntryPos("SRV-B", Ident(9), found), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(dlg.GetEntryPos("new-srv", Ident(9), found), 2);
    EXPECT_FALSE(found);
    // The identifier of slot 0 on another host: message 10004, nothing to occupy; an earlier
    // slot with the identifier wins over a later one with the host.
    EXPECT_EQ(dlg.GetEntryPos("srv-d", Ident(1), found), -1);
    EXPECT_TRUE(found);
    EXPECT_EQ(Messages(ui), std::vector<std::string>{Formatted(10004, "Alpha", "srv-d", "Alpha", "srv-a")});

    for (int i = 4; i < 50; ++i)
        AddEntry(i, "R", "h" + std::to_string(i), "D", Ident(100 + i));
    AddEntry(2, "R", "h2", "D", Ident(99));
    CManageRepDlgLogic full(nullptr, false);
    full.OnInitDialog();
    EXPECT_EQ(full.GetEntryPos("new-srv", Ident(9), found), -1);
    EXPECT_FALSE(found);
    EXPECT_TRUE(Logged("No where to put the found repository."));
}

TEST_F(RepositoryList, DiscoveryProgressAndFailures)
{
    AddEntry(0, "Alpha", "srv-a", "D", Ident(1));
    AddEntry(1, "Beta", "srv-b", "D", Ident(2));
    CTestManageDlg dlg(nullptr, false);
    dlg.OnInitDialog();
    bool cancelled = true;

    // Nothing found.
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(dlg.searchedKnown, (std::vector<std::string>{"srv-b", "srv-a"}));
    auto window = ui.ProgressWindows().back();
    EXPECT_EQ(window->caption, "Locating Vorbex Tavrel Repositories on network...");
    EXPECT_EQ(window->position, 100);
    EXPECT_FALSE(window->open);

    // Three servers none of which answers (no login is stored for them): the connecting
    // positions 0, 13 and 26, then 100; nothing located.
    dlg.servers = {Server("s1"), Server("s2"), Server("s3")};
    ui.ClearCalls();
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    std::vector<unsigned> positions;
    for (const auto& call : ui.CallsOf("Progress.Pos"))
        positions.push_back(call.flags);
    EXPECT_EQ(positions, (std::vector<unsigned>{10, 20, 0, 13, 26, 100}));
    EXPECT_EQ(ui.ProgressWindows().back()->status, "Connecting to the repositories found...");

    // Cancel during the search changes nothing.
    dlg.cancelSearch = true;
    ui.CancelProgressAfter(0);
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ui.ProgressWindows().back()->position, 10);
    dlg.cancelSearch = false;
    ui.CancelProgressAfter(-1);

    // A refusal (error 16) passes silently; another error is shown, and the next server is
    // still tried.
    dlg.servers = {Server("s1"), Server("s2")};
    dlg.throwCode = 16;
    ui.ClearCalls();
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    EXPECT_TRUE(Messages(ui).empty());
    dlg.throwCode = 5;
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    EXPECT_EQ(Messages(ui), (std::vector<std::string>{
                                "Error connecting to Vorbex Tavrel Repository service on 's1':\r\n\r\nthe version is refused",
                                "Error connecting to Vorbex Tavrel Repository service on 's2':\r\n\r\nthe version is refused"}));
    EXPECT_EQ(dlg.Lines().size(), 2u);
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(2, false));
}

TEST_F(RepositoryList, LocateWithNothingFoundAsksAgain)
{
    CTestManageDlg dlg(nullptr, false);
    dlg.OnInitDialog();
    port.addAnswers = {CScriptedRepositoryDialogPort::Result(CAddRepositoryDlgLogic::kResultLocate),
                       CScriptedRepositoryDialogPort::Result(2)};
    dlg.OnLocate();
    EXPECT_EQ(Messages(ui), std::vector<std::string>{"No new repositories were located."});
    EXPECT_EQ(port.calls, (std::vector<std::string>{"Add", "Add"}));
}

TEST_F(RepositoryList, LocalCheckAnswersEarly)
{
    // The repository server's instance is not installed here.
    CManageRepDlgLogic first(nullptr, false);
    EXPECT_FALSE(first.CheckForLocal());
    EXPECT_TRUE(Logged("No local alias found"));

    LRegKey installed(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERREPOSITORY\\MSSQLServer\\CurrentVersion", true,
                      true);
    installed.WriteString("CurrentVersion", "15.0.2000.5");
    installed.Close();

    // A listed local entry of the repository database counts, whatever its host spelling.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        WriteSettingsInt("AddedLocal", 0);
        AddEntry(4, "Mine", host, "talmerqvadminrepository_1");
        CManageRepDlgLogic dlg(nullptr, false);
        dlg.LoadRepositoryEntries();
        EXPECT_FALSE(dlg.CheckForLocal()) << host;
        EXPECT_EQ(ReadSettingsInt("AddedLocal", 0), 1);
        EXPECT_TRUE(Logged("Alias already exists."));
        CRegistryReposEntry entry;
        EXPECT_FALSE(entry.Load(0, false));
    }
    // Once added, never again.
    sink->Clear();
    CManageRepDlgLogic dlg(nullptr, false);
    EXPECT_FALSE(dlg.CheckForLocal());
    EXPECT_TRUE(Logged("No local alias found"));
}
