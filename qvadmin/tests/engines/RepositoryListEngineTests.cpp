// The repository list's operations on a server of each engine: creating a repository with its
// own login and entering it in the list, Cancel at the worker's two checkpoints, adding a
// repository by host, discovery of a listed and an unlisted repository, and the local check.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "fileutil/files/XMessageBox.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/RepositoryNames.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repositories/CAddRepositoryDlgLogic.h"
#include "qvadmin/repositories/CCreateRepositoryDlgLogic.h"
#include "qvadmin/repositories/CManageRepDlgLogic.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

#include <unistd.h>

#include <atomic>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;
using uitest::CScriptedUIServices;
using namespace RepositoryDialogs;

namespace {

// Scripted services whose progress windows report Cancel at the n-th time they are asked.
class CCancellingUIServices : public CScriptedUIServices {
public:
    int cancelAtQuery = -1; // 1 the first query
    int queries = 0;
    std::vector<std::string> statuses;

    std::unique_ptr<IProgressWindow> OpenProgressWindow(const std::string& cancelText, bool shown) override
    {
        return std::make_unique<CWindow>(*this, CScriptedUIServices::OpenProgressWindow(cancelText, shown));
    }

private:
    class CWindow : public IProgressWindow {
    public:
        CWindow(CCancellingUIServices& owner, std::unique_ptr<IProgressWindow> inner)
            : m_owner(owner), m_inner(std::move(inner))
        {
        }
        void SetCaption(const std::string& text) override { m_inner->SetCaption(text); }
        void SetRange(int lower, int upper) override { m_inner->SetRange(lower, upper); }
        void SetPos(int position) override { m_inner->SetPos(position); }
        void SetStatus(const std::string& text) override
        {
            m_owner.statuses.push_back(text);
            m_inner->SetStatus(text);
        }
        void Show(bool shown) override { m_inner->Show(shown); }
        bool IsCancelled() override { return ++m_owner.queries == m_owner.cancelAtQuery || m_inner->IsCancelled(); }
        void Update(int lower, int upper) override { m_inner->Update(lower, upper); }
        bool Step(int count) override { return m_inner->Step(count); }
        bool StepOne(const char* text) override { return m_inner->StepOne(text); }
        void SetTitle(const char* text) override { m_inner->SetTitle(text); }
        void SetMessage(const char* text) override { m_inner->SetMessage(text); }

    private:
        CCancellingUIServices& m_owner;
        std::unique_ptr<IProgressWindow> m_inner;
    };
};

std::string HostName()
{
    std::string name;
    EXPECT_TRUE(GetLocalHostName(name));
    return name;
}

QVFC::LOpenSLP::ServiceURL Server(const std::string& host, const std::string& database)
{
    QVFC::LOpenSLP::ServiceURL url;
    url.srvType = "TALMERREPOSITORY";
    url.host = host;
    url.port = 3050;
    url.srvPart = database;
    return url;
}

// The list with the servers its search finds; this computer's name reaches the test's server.
class CTestManageDlg : public CManageRepDlgLogic {
public:
    CTestManageDlg(const std::string& server) : CManageRepDlgLogic(nullptr, false), m_server(server) {}
    std::vector<QVFC::LOpenSLP::ServiceURL> servers;

protected:
    void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress*, CStringArray*) override
    {
        results = servers;
    }
    TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect) override
    {
        QVDB::SConnect redirected = connect;
        if (connect.m_strHost == HostName())
            redirected.m_strHost = m_server;
        return CManageRepDlgLogic::MakeFactoryBuilder(redirected);
    }

private:
    std::string m_server;
};

class RepositoryListEngine : public admintest::AdminRepositoryTest {
protected:
    void SetUp() override
    {
        AdminRepositoryTest::SetUp();
        if (IsSkipped())
            return;
        m_catalog = m_pBuilder->GetConnection().m_strDBName;
        m_name = m_pBuilder->GetRepository()->GetName();
        m_id = m_pBuilder->GetRepository()->GetIdent();
    }

    // The repository's own login, stored for the server as the program's set-up stores it.
    std::string StoreOwnLogin()
    {
        static std::atomic<int> n{0};
        const std::string login = "tavrel_repo_" + std::to_string(getpid()) + "_" + std::to_string(n++);
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string l, p;
        EXPECT_TRUE(writer.EncryptText(login, l));
        EXPECT_TRUE(writer.EncryptText("Own-Pw-1", p));
        EXPECT_TRUE(writer.WriteLoginInfo(m_server + "\\MSSQLSERVER", l, p, false));
        return login;
    }
    bool CatalogExists(const std::string& catalog)
    {
        bool exists = false;
        std::string error;
        std::unique_ptr<CCorvantisDB> master = Master();
        EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, error)) << error;
        return exists;
    }
    long RoleCount(const std::string& login, const std::string& condition = "")
    {
        return Scalar(*Master(), "SELECT count(*) FROM pg_roles WHERE rolname = '" + login + "'" + condition);
    }
    ERepManStatus Create(int& index, const std::string& catalog, const char* password = nullptr)
    {
        return CRepositoryCreation::CreateRepository(index, m_server, "MSSQLSERVER", catalog,
                                                     IsPg() ? m_user.c_str() : nullptr,
                                                     IsPg() ? (password ? password : m_password.c_str()) : nullptr);
    }

    std::string m_catalog;
    LString m_name;
    LIdent m_id;
    CCancellingUIServices ui;
    admintest::CScriptedRepositoryDialogPort port;
};

} // namespace

TEST_P(RepositoryListEngine, CreationMakesItsLoginAndEntersTheRepository)
{
    const std::string login = StoreOwnLogin();
    const std::string catalog = NewCatalog("Created");
    int index = -5;
    ASSERT_EQ(Create(index, catalog), ERMS_CREATED);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Initializing Connection to SQL Server...",
                                                     "Validating Credentials...", "Creating Repository...",
                                                     "Initializing Repository...", "Appending Repository..."}));
    EXPECT_EQ(ui.ProgressWindows()[0]->caption, "Creating Repository...");
    EXPECT_EQ(ui.ProgressWindows()[0]->position, 4);
    EXPECT_FALSE(ui.ProgressWindows()[0]->open);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
    if (IsPg()) {
        // Its own login: never a superuser, enough to make its case databases.
        EXPECT_EQ(RoleCount(login, " AND NOT rolsuper AND rolcreatedb"), 1);
        EXPECT_TRUE(CatalogExists(catalog));
        EXPECT_EQ(Scalar(*Master(), "SELECT count(*) FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba WHERE "
                                    "d.datname = '" + catalog + "' AND r.rolname = '" + login + "'"),
                  1);
    }

    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(0, false));
    EXPECT_EQ(entry.GetHost(), m_server + "\\MSSQLSERVER");
    EXPECT_EQ(entry.GetServer(), "");
    EXPECT_EQ(entry.GetDBName(), catalog);
    EXPECT_FALSE(entry.GetUID().IsEmpty());

    // The listed entry opens the new repository, as the new document does.
    QVDB::SConnect connect;
    entry.GetSConnect(connect, false);
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    create.bEnsureDatabase = 0;
    TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    ASSERT_TRUE(builder->Init(nullptr, nullptr, false));
    EXPECT_EQ(builder->GetRepository()->GetName(), entry.GetName());
    EXPECT_EQ(builder->GetRepository()->GetIdent(), entry.GetUID());
    builder->Shutdown();

    // A second repository on the same server: without database names the listed entry
    // answers; with them it gets a slot of its own.
    const std::string second = NewCatalog("Second");
    ASSERT_EQ(Create(index, second), ERMS_CREATED);
    EXPECT_EQ(index, 0);
    WriteSettingsInt("AllowDBName", 1);
    ASSERT_EQ(Create(index, second), ERMS_CREATED);
    EXPECT_EQ(index, 1);
}

TEST_P(RepositoryListEngine, CreationWithWrongCredentialsStaysForCorrection)
{
    if (!IsPg())
        GTEST_SKIP() << "the embedded server keeps no logins";
    const std::string login = StoreOwnLogin();
    int index = -5;
    EXPECT_EQ(Create(index, NewCatalog("Refused"), "wrong password"), ERMS_LOGIN_FAILED);
    const std::string host = m_server + "\\MSSQLSERVER";
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text,
              "Unable to login to the specified server [ " + host +
                  " ].\nPlease ensure you have supplied the correct server and credentials for a database sysadmin "
                  "in order to perform this operation.");
    EXPECT_FALSE(ui.ProgressWindows()[0]->shown);
    EXPECT_EQ(RoleCount(login), 0);
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(0, false));
    EXPECT_EQ(LinesWith("Unable to login to the specified server [ " + host + " ]."), 1);
}

TEST_P(RepositoryListEngine, CreationHonoursCancelBeforeLoginAndBeforeCreating)
{
    const std::string login = StoreOwnLogin();
    int index = -5;
    const std::string first = NewCatalog("Cancel1");
    ui.cancelAtQuery = 1;
    EXPECT_EQ(Create(index, first), ERMS_CANCELLED);
    if (IsPg()) {
        EXPECT_EQ(RoleCount(login), 0);
    }
    EXPECT_FALSE(CatalogExists(first));

    const std::string second = NewCatalog("Cancel2");
    ui.queries = 0;
    ui.cancelAtQuery = 2;
    EXPECT_EQ(Create(index, second), ERMS_CANCELLED);
    if (IsPg()) {
        EXPECT_EQ(RoleCount(login), 1);
    }
    EXPECT_FALSE(CatalogExists(second));
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(0, false));

    // A Cancel pressed once the repository is being made is not asked for again.
    ui.queries = 0;
    ui.cancelAtQuery = 3;
    EXPECT_EQ(Create(index, second), ERMS_CREATED);
    EXPECT_EQ(ui.queries, 2);
}

TEST_P(RepositoryListEngine, AddDialogConnectsAndHandsBackTheRepository)
{
    WriteSettingsInt("AllowDBName", 1);
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    LString name;
    LIdent id;
    CAddRepositoryDlgLogic dlg(connect, name, id, false);
    dlg.m_strHost = " " + m_server + " ";
    dlg.m_strDatabase = m_catalog;
    CAddRepositoryDlgLogic::EField focus;
    ASSERT_TRUE(dlg.OnOK(focus));
    EXPECT_EQ(name, m_name);
    EXPECT_EQ(id, m_id);
    EXPECT_EQ(connect.m_strHost, m_server);
    EXPECT_EQ(connect.m_strDBName, m_catalog);
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "A connection to \"" + m_name + "\" was successfully established.");
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].flags, XMB_ICONINFORMATION);
}

TEST_P(RepositoryListEngine, DiscoveryListsANewRepositoryAndKeepsAListedOnesName)
{
    {
        CTestManageDlg dlg(m_server);
        dlg.OnInitDialog();
        dlg.servers = {Server(m_server, m_catalog)};
        bool cancelled = true;
        EXPECT_TRUE(dlg.DiscoverRepositories(cancelled));
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(dlg.GetSelected(), 0);
        EXPECT_EQ(dlg.GetName(0), m_name);
        CRegistryReposEntry entry;
        ASSERT_TRUE(entry.Load(0, false));
        EXPECT_EQ(entry.GetHost(), m_server);
        EXPECT_EQ(entry.GetDBName(), m_catalog);
        EXPECT_EQ(entry.GetPort(), 3050);
        // Known only once the administrator connects to it.
        EXPECT_TRUE(entry.GetUID().IsEmpty());
    }
    // Found again where the administrator named it: name, identifier and slot stay.
    CRegistryReposEntry::Remove(0, false);
    const LIdent kept(static_cast<unsigned long>(4242));
    CRegistryReposEntry(5, "My chambers", kept, m_server, "", "OLD", 0, "", "").Save(5, false);
    CTestManageDlg dlg(m_server);
    dlg.OnInitDialog();
    dlg.servers = {Server(m_server, m_catalog)};
    bool cancelled = true;
    EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(5, false));
    EXPECT_EQ(entry.GetName(), "My chambers");
    EXPECT_EQ(entry.GetUID(), kept);
    EXPECT_EQ(entry.GetDBName(), m_catalog);
    EXPECT_FALSE(entry.Load(0, false));
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST_P(RepositoryListEngine, DiscoveryOfAListedIdentifierOrIntoAFullTable)
{
    CRegistryReposEntry(2, "Elsewhere", m_id, "other-host", "", "D", 0, "", "").Save(2, false);
    {
        CTestManageDlg dlg(m_server);
        dlg.OnInitDialog();
        dlg.servers = {Server(m_server, m_catalog)};
        bool cancelled = false;
        EXPECT_FALSE(dlg.DiscoverRepositories(cancelled));
        ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
        const QVDB::SConnect fresh = [&] {
            QVDB::SConnect c;
            c.m_strHost = m_server;
            return c;
        }();
        EXPECT_EQ(ui.CallsOf("MessageBox")[0].text,
                  Formatted(10004, "Elsewhere", fresh.GetFormattedHost(true, false).c_str(), "Elsewhere", "other-host"));
        EXPECT_EQ(dlg.Lines().size(), 1u);
    }
    CRegistryReposEntry::Remove(2, false);
    for (int i = 0; i < 50; ++i)
        CRegistryReposEntry(i, "R", LIdent(static_cast<unsigned long>(i + 1000)), "h" + std::to_string(i), "", "D", 0, "",
                            "")
            .Save(i, false);
    CTestManageDlg dlg(m_server);
    dlg.OnInitDialog();
    dlg.servers = {Server(m_server, m_catalog)};
    bool cancelled = false;
    // Located, though there is nowhere to put it.
    EXPECT_TRUE(dlg.DiscoverRepositories(cancelled));
    EXPECT_EQ(LinesWith("No where to put the found repository."), 1);
    EXPECT_EQ(dlg.Lines().size(), 50u);
}

TEST_P(RepositoryListEngine, LocalCheckRegistersThisMachinesRepositoryOnce)
{
    QVFC::LRegKey installed(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERREPOSITORY\\MSSQLServer\\CurrentVersion",
                            true, true);
    installed.WriteString("CurrentVersion", "15.0.2000.5");
    installed.Close();
    QVFC::SetRepositoryDatabaseName(m_catalog.c_str());
    {
        CTestManageDlg dlg(m_server);
        EXPECT_FALSE(dlg.OnInitDialog());
        EXPECT_EQ(dlg.GetName(0), m_name);
        EXPECT_EQ(dlg.GetIdent(0), m_id);
        EXPECT_EQ(dlg.GetDefault(), 0);
        EXPECT_EQ(ReadDefaultRepository(), "Repository 0");
        EXPECT_EQ(ReadSettingsInt("AddedLocal", 0), 1);
        CRegistryReposEntry entry;
        ASSERT_TRUE(entry.Load(0, false));
        EXPECT_EQ(entry.GetHost(), HostName());
        EXPECT_EQ(entry.GetDBName(), m_catalog);
        EXPECT_EQ(LinesWith("Adding local alias repository to the list."), 1);
    }
    // Run again (as after a failed write of "AddedLocal"): the listed entry is recognised.
    WriteSettingsInt("AddedLocal", 0);
    CTestManageDlg dlg(m_server);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Lines().size(), 1u);
    EXPECT_EQ(ReadSettingsInt("AddedLocal", 0), 1);
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(1, false));
    QVFC::SetRepositoryDatabaseName(static_cast<const char*>(nullptr));
}

TEST_P(RepositoryListEngine, LocalCheckThatCannotConnectLeavesNoTrace)
{
    QVFC::LRegKey installed(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERREPOSITORY\\MSSQLServer\\CurrentVersion",
                            true, true);
    installed.WriteString("CurrentVersion", "15.0.2000.5");
    installed.Close();
    // No login is stored for this computer's own name: the builder cannot connect.
    CManageRepDlgLogic dlg(nullptr, false);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Lines().empty());
    EXPECT_EQ(ReadSettingsInt("AddedLocal", 0), 0);
    EXPECT_EQ(LinesWith("Couldn't initialize factory"), 1);
}

TAVREL_ENGINE_SUITE(RepositoryListEngine);

// Each new repository draws its own identifier, so two of them are told apart: both are
// registered and listed, and a discovery of both raises no identifier question.
TEST_P(RepositoryListEngine, TwoNewRepositoriesAreBothListed)
{
    WriteSettingsInt("AllowDBName", 1); // two repositories of one server, told apart by database
    StoreOwnLogin();
    int first = -1, second = -1;
    ASSERT_EQ(Create(first, NewCatalog("FirstNew")), ERMS_CREATED);
    StoreOwnLogin();
    ASSERT_EQ(Create(second, NewCatalog("SecondNew")), ERMS_CREATED);
    ASSERT_NE(first, second);
    CRegistryReposEntry a, b;
    ASSERT_TRUE(a.Load(first, false));
    ASSERT_TRUE(b.Load(second, false));
    EXPECT_FALSE(a.GetUID() == b.GetUID());
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());

    CTestManageDlg dlg(m_server);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Lines().size(), 2u);
    dlg.servers = {Server(m_server, a.GetDBName()), Server(m_server, b.GetDBName())};
    bool cancelled = false;
    dlg.DiscoverRepositories(cancelled);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty()); // no "already listed" for either
}
