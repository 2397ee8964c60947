// Opening a repository: which one, the connection with the version check and upgrade, the
// business, the first administrator of a repository without users, the registration kept in
// step, the login and the audit logger.
#include "qvadmin/document/CAdminDoc.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/WinSecurity.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include <unistd.h>

#include <atomic>

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr int kVersionRefused = 16; // the upgrade call-back has spoken to the person already
constexpr int kApplicationError = 31; // its text is meant for the person
constexpr unsigned kOkBox = 0;        // MB_OK
constexpr const char* kUpgradeClientName = "Vorbex Tavrel Administration";
constexpr const char* kLoginApplication = "rostawel";
constexpr int kSelectionMode = 1; // the repository dialog chooses one

// The embedded default repository: a catalog of the embedded server in $TAVREL_HOME/data/,
// registered as entry 0 and made the default when nothing is registered.
constexpr const char* kEmbeddedHost = "(embedded)";
constexpr const char* kEmbeddedCatalog = "Tavrel";
constexpr int kEmbeddedEntry = 0;

std::atomic<int> g_repositoryToOpen{-1};

std::string Text(unsigned id)
{
    std::string text;
    if (!LoadResourceString(id, text))
        text = "String " + std::to_string(id);
    return text;
}

void Show(const std::string& text, unsigned helpId)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, kOkBox, helpId);
}

bool AnyRegistration()
{
    for (int index = 0; index < CRegistryReposEntry::kMaxEntries; ++index) {
        CRegistryReposEntry probe;
        if (probe.Load(index, false))
            return true;
    }
    return false;
}

bool FirstRegistration(CRegistryReposEntry& entry)
{
    for (int index = 0; index < CRegistryReposEntry::kMaxEntries; ++index)
        if (entry.Load(index, false))
            return true;
    return false;
}

std::string AccountName()
{
    std::string account;
    if (Win::GetUserName(account) && !account.empty())
        return account;
    return "tavrel";
}

// The embedded server keeps no logins, but the builder connects only with a login name stored
// for the server: the account's name, without a password.
bool EnsureEmbeddedLogin()
{
    CSqlServerPasswordReader reader;
    if (!reader.GetLoginName(kEmbeddedHost).empty())
        return true;
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login;
    return writer.EncryptText(AccountName(), login) && writer.WriteLoginInfo(kEmbeddedHost, login, "", false);
}

bool RegisterEmbeddedDefault(CRegistryReposEntry& entry)
{
    CXLogPPInfo("No repository is registered: the embedded default repository is used");
    if (!EnsureEmbeddedLogin()) {
        CXLOG_REPORT(CXLOG_ERROR, "The login of the embedded server could not be stored");
        return false;
    }
    entry = CRegistryReposEntry(kEmbeddedEntry, kEmbeddedCatalog, LIdent(), kEmbeddedHost, "", kEmbeddedCatalog, 0,
                                "", "");
    if (!entry.Save(kEmbeddedEntry, false))
        return false;
    QVFC::LRegKey list(HKEY_CURRENT_USER, (CRegistryReposEntry::GetAdminKey(false) + "Repositories").c_str(), true,
                       true);
    list.WriteString("DefaultRepository", LString::Formatted("Repository %d", kEmbeddedEntry).c_str());
    return true;
}

// The administration program's version rules and the interactive call-back over them.
std::shared_ptr<IDatabaseUpgradeCallBack> UpgradeCallBack(const QVDB::SConnect& connect)
{
    // The rules' flags are the backup-first flag (4) the program always passes.
    auto rules = std::make_shared<CRepositoryDBUpgradeRulesForPrimaryClients>(
        connect.GetFormattedHost(true, false).c_str());
    rules->m_strClientName = kUpgradeClientName;
    return std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules);
}

QVFC::TPtr<QVDB::IFactoryBuilder> MakeBuilder(const QVDB::SConnect& connect)
{
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    return QVFC::TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
}

} // namespace

void CAdminDoc::SetRepositoryToOpen(int number)
{
    g_repositoryToOpen.store(number);
}

int CAdminDoc::GetRepositoryToOpen()
{
    return g_repositoryToOpen.load();
}

bool CAdminDoc::OnNewDocument()
{
    CXLogPPDebug("BOOL CAdminDoc::OnNewDocument()");
    m_strName.clear();
    CXLogPPInfo("OpenDB()");
    if (!OpenDB()) {
        CXLogPPInfo("OpenDB failed");
        return false;
    }
    m_bOpen = true;
    return true;
}

void CAdminDoc::ShutDownBuilder()
{
    if (m_pFactoryBuilder)
        m_pFactoryBuilder->Shutdown();
}

bool CAdminDoc::OpenDB()
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("bool CAdminDoc::OpenDB()");
    if (m_pFactoryBuilder)
        return true;
    CRegistryReposEntry entry;
    try {
        const bool hosted = IsHostedSolution();
        if (hosted ? !ConnectHosted(entry) : !ConnectRegistered(entry))
            return false;
        return FinishOpening(entry, hosted);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        Show(e.ErrorCode() == kApplicationError ? std::string(e.Info()) : Text(AdminIds::kStrCannotConnect),
             e.ErrorCode() == kApplicationError ? 0u : unsigned(AdminIds::kStrCannotConnect));
        ShutDownBuilder();
        return false;
    }
}

bool CAdminDoc::ChooseRegistration(CRegistryReposEntry& entry)
{
    const int pending = GetRepositoryToOpen();
    if (pending != -1 && entry.Load(pending, false))
        return true;
    IRepositoryManagementServices* management = GetRepositoryManagementServices();
    // The program's first window opens the default at once; later ones ask.
    if (!m_bStartupDocument && management) {
        int number = -1;
        if (management->ShowManageRepositories(this, kSelectionMode, number) != AdminIds::kIdOk)
            return false;
        // An entry that does not load leaves an empty connection, which fails to connect.
        entry.Load(number, false);
        return true;
    }
    if (entry.FindDefault())
        return true;
    if (!AnyRegistration())
        return RegisterEmbeddedDefault(entry);
    // Registrations without a default, and no dialog to choose among them.
    return FirstRegistration(entry);
}

bool CAdminDoc::ConnectRegistered(CRegistryReposEntry& entry)
{
    if (!ChooseRegistration(entry))
        return false;
    QVDB::SConnect connect;
    entry.GetSConnect(connect, false);
    m_pFactoryBuilder = MakeBuilder(connect);
    if (!m_pFactoryBuilder)
        return false;

    CGlobalWaitCursor wait;
    try {
        if (!m_pFactoryBuilder->Init(UpgradeCallBack(connect), nullptr, false)) {
            CXLOG_REPORT(CXLOG_ERROR, "Init returned false");
            wait.Restore();
            Show(Text(AdminIds::kStrCannotConnect), AdminIds::kStrCannotConnect);
            ShutDownBuilder();
            return false;
        }
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        wait.Restore();
        if (e.ErrorCode() == kApplicationError)
            Show(e.Info(), 0);
        else if (e.ErrorCode() != kVersionRefused)
            Show(Text(AdminIds::kStrCannotConnect), AdminIds::kStrCannotConnect);
        ShutDownBuilder();
        return false;
    }
    return true;
}

bool CAdminDoc::ConnectHosted(CRegistryReposEntry& entry)
{
    CXLogPPDebug("bool CAdminDoc::ConnectHosted(CRegistryReposEntry&)");
    try {
        CFirmInformationClient& client = CFirmInformationClient::Instance();
        LString server = client.GetHostedServer();
        const LString instance = client.GetHostedInstance();
        const LString database = client.GetHostedDatabase();
        CXLogPPInfoF("Hosted repository server is %s", server.c_str());
        CXLogPPInfoF("Hosted repository instance is %s", instance.c_str());
        if (!instance.empty())
            server += "\\" + instance;
        QVDB::SConnect connect(QVDB::SConnect::eConnectSqlServer);
        connect.m_strHost = server;
        connect.m_strServer = instance;
        connect.m_strDBName = database;
        CXLogPPInfoF("Hosted repository database is %s", connect.m_strDBName.c_str());

        m_pFactoryBuilder = MakeBuilder(connect);
        if (!m_pFactoryBuilder || !m_pFactoryBuilder->Init(UpgradeCallBack(connect), nullptr, false)) {
            ShutDownBuilder();
            return false;
        }
        TPtr<QVDB::IRepository> repository = m_pFactoryBuilder->GetRepository();
        if (!repository) {
            ShutDownBuilder();
            return false;
        }
        m_strName = repository->GetName();
        entry = CRegistryReposEntry(-1, repository->GetName(), repository->GetIdent(), connect.m_strHost,
                                    connect.m_strServer, connect.m_strDBName, connect.m_nPort, "", "");
        return true;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        ShutDownBuilder();
        return false;
    }
}

bool CAdminDoc::FinishOpening(CRegistryReposEntry& entry, bool hosted)
{
    if (!UseFactoryBuilder(m_pFactoryBuilder))
        return false;
    m_adminUserId = LIdent();

    // A repository just made holds no business and no user: it gets its business first. One
    // with users but no business is not opened.
    const bool noUsers = FirstAdminSetup::HasNoUsers(m_pFactoryBuilder);
    if (noUsers) {
        std::vector<QVDB::SBusinessEntry> businesses;
        TPtr<QVDB::IBusinessFactory> factory(
            m_pFactoryBuilder->GetFactoryOf<QVDB::IBusinessFactory>().Get());
        if (factory)
            factory->GetBusinesses(businesses);
        // A repository just created carries the creation's placeholder name; it takes the name
        // of its registration ("Repository 0") before the business, the title, the tab and the
        // first windows show it.
        if (m_pRepository->GetName() == RepositoryDefaults::kUninitialisedName && entry.GetIndex() >= 0) {
            m_pRepository->GetName() = LString::Formatted("Repository %d", entry.GetIndex());
            if (!m_pRepository->Store())
                CXLogPPErrorF("The repository could not be named %s", m_pRepository->GetName().c_str());
            else if (!hosted) {
                entry.SetName(m_pRepository->GetName());
                entry.Save(-1, false);
            }
        }
        if (factory && businesses.empty())
            FirstAdminSetup::AddBusiness(m_pFactoryBuilder, m_pRepository->GetName());
    }
    if (!LoadBusinessId()) {
        ShutDownBuilder();
        return false;
    }
    if (!HasAdminUsers()) {
        if (noUsers && FirstAdminSetup::HasNoUsers(m_pFactoryBuilder)) {
            if (!SetUpFirstRun()) {
                ShutDownBuilder();
                return false;
            }
        } else {
            CXLogPPInfo("No admin user was found");
        }
    }

    entry.SetUID(m_pRepository->GetIdent());
    if (!hosted)
        entry.Save(-1, false);
    m_strName = m_pRepository->GetName();
    if (m_strName != entry.GetName()) {
        // The registration follows a rename made elsewhere.
        entry.SetName(m_strName);
        if (!hosted)
            entry.Save(-1, false);
    }

    IAdminWindows* dialogs = GetAdminWindows();
    SAdminLoginResult login;
    // Right after the first administrator was made, the login starts with that name.
    login.m_strProposedUsername = m_strFirstAdminName;
    m_strFirstAdminName.clear();
    if (!dialogs || !dialogs->Login(*this, m_strName, true, kLoginApplication, login)) {
        ShutDownBuilder();
        return false;
    }
    m_adminUserId = login.m_userId;
    // Every audit row of this connection names the administrator who logged in.
    if (m_pFactoryBuilder)
        m_pFactoryBuilder->SetAuditUser(m_adminUserId);
    m_bSecurityQuestionMode = login.m_bBySecurityQuestions;
    CXLogPPInfoF("Security Q mode: %d", m_bSecurityQuestionMode ? 1 : 0);
    StartAuditLogger();
    return true;
}

bool CAdminDoc::SetUpFirstRun()
{
    IAdminWindows* dialogs = GetAdminWindows();
    if (!dialogs)
        return false;
    CFirstAdminDlgLogic logic(m_strName.empty() ? m_pRepository->GetName() : m_strName);
    if (!dialogs->AskFirstAdministrator(logic))
        return false;
    LIdent user;
    const bool made = FirstAdminSetup::AddAdminUser(m_pFactoryBuilder, m_businessId, logic.Fields(), user);
    logic.Fields().ClearPasswords();
    if (!made) {
        Show("The administrator could not be created.", 0);
        return false;
    }
    m_strFirstAdminName = logic.Fields().m_strUserName;
    return true;
}

void CAdminDoc::StartAuditLogger()
{
    if (!m_pFactoryBuilder)
        return;
    TPtr<QVDB::ILogFactory> logs = m_pFactoryBuilder->GetFactoryOf<QVDB::ILogFactory>();
    if (!logs)
        return;
    const LIdent user = m_adminUserId;
    CAuditLoggerInstance::Start(logs->CreateAuditLogger(user));
}
