#include "tools/CAdImportShell.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "directory/DirectoryConnection.h"
#include "fileutil/web/CCXLogInit.h"
#include "foundation/settings/LPassword.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/LSid.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbException.h"
#include "platform/win/TavrelHome.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/directory/CActiveDirectoryImporter.h"
#include "qvadmin/directory/CAdGroup.h"
#include "qvadmin/directory/CAdUser.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/directory/CDirectoryAuthority.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr const char* kVersion = "5.6.0.209";
constexpr const char* kNotice = "Copyright (c) Vorbex. All rights reserved.";
// How the log names the program at its start and its end.
constexpr const char* kLogName = "Vorbex Tavrel Admin Tool";
constexpr const char* kClientName = "Talmer Quorvane Administration Tool";

// The log initialiser with this program's settings root below HKEY_CURRENT_USER.
class CAdminCliLogInit : public CCXLogInit {
public:
    using CCXLogInit::CCXLogInit;
    HKEY OpenRootKey() override
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kAdminToolKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }
};

std::string ExceptionText(const QVDB::Exception& e)
{
    return std::string(e.Info()) + ", type=" + std::to_string(static_cast<int>(e.Type())) +
           ", code=" + std::to_string(e.ErrorCode());
}

QVDB::SLoginRequirements Requirements()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string machine(host);
    if (machine.size() > 260)
        machine.resize(260);
    return QVDB::SLoginRequirements(0, "CAdImportShell", "", machine.c_str());
}

// What the run is about to try before it asks the directory anything: the wait for an
// unreachable server is the directory's time-out, and the person should know whom it waits for.
std::string DirectoryAttemptText(const directory::DirectorySettings& settings)
{
    if (settings.uri.empty())
        return std::string("No directory server is set up (value URI of HKEY_LOCAL_MACHINE\\") +
               directory::kDirectorySettingsKey + ").";
    return "Connecting to the directory server " + settings.uri + " (gives up after " +
           std::to_string(settings.timeoutSeconds) + " seconds)...";
}

// Raised texts of the run's steps: printed after "ERROR: " by Execute.
[[noreturn]] void Raise(const std::string& text)
{
    throw CString(text);
}

} // namespace

CAdImportShell::CAdImportShell(std::vector<std::string> args, std::ostream& out, std::istream& in)
    : m_args(std::move(args)), m_out(out), m_in(in)
{
}

CAdImportShell::~CAdImportShell() = default;

void CAdImportShell::OnMessage(const CString& text)
{
    CXLogPPInfo(text.GetString());
    m_out << text.GetString() << "\n";
    m_out.flush();
}

void CAdImportShell::ReportAddException(const char* head, const CString& text)
{
    CXLogPPError(head);
    m_out << head << "\n" << text.GetString();
    CXLogPPError(text.GetString());
    m_out << "\n";
    m_out.flush();
    m_nResult = 1;
}

void CAdImportShell::OnAddUserException(QVDB::Exception&, const CString& text)
{
    ReportAddException("ERROR: An exception was generated while adding a users!", text);
}

void CAdImportShell::OnAddGroupException(QVDB::Exception&, const CString& text)
{
    ReportAddException("ERROR: An exception was generated while adding a group!", text);
}

void CAdImportShell::OnUpdateGroupMembersException(QVDB::Exception&, const CString& text)
{
    CXLogPPError("ERROR: An exception was generated while updating group membership!");
    m_out << text.GetString();
    CXLogPPError(text.GetString());
    m_out << "\n";
    m_out.flush();
    m_nResult = 1;
}

int CAdImportShell::Execute()
{
    const char* banner = "Vorbex Tavrel Active Directory Import Tool...";
    m_out << banner << "\n";
    m_out.flush();
    CXLogPPInfo(banner);
    try {
        if (!OpenRepository())
            return m_pCommandLine && m_pCommandLine->IsHelpAsked() ? 0 : 1;
        if (m_pCommandLine->IsSupportUser())
            return m_nResult;

        CActiveDirectoryImporter importer(m_pFactoryBuilder, m_businessId, this);
        importer.SetRootPath(m_pCommandLine->GetADPath());
        OnMessage(CString(DirectoryAttemptText(directory::ReadDirectorySettings())));
        if (!importer.IsActiveDirectoryAvailable()) {
            const char* text = "ERROR: Failed to connect to the Active Directory service.";
            m_out << text << "\n";
            m_out.flush();
            CXLogPPError(text);
            return 1;
        }
        std::vector<ActiveDirectory::CAdUser> users;
        std::vector<ActiveDirectory::CAdGroup> groups;
        m_pCommandLine->GetUsersAndGroups(users, groups);
        std::vector<QVDB::SPermissionEntry> entries;
        const int role = m_pCommandLine->GetUserTypeAndPrivileges(entries);
        const CString defaultPassword = m_pCommandLine->GetDefaultPassword();
        importer.Import(users, groups, 'A', role, entries, defaultPassword, m_pCommandLine->IsDisable(),
                        m_pCommandLine->IsLowerCase(), m_pCommandLine->IsCreateGroups());
        return m_nResult;
    } catch (const QVDB::Exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, ExceptionText(e));
        m_out << "ERROR: " << e.Info().c_str();
    } catch (const CString& text) {
        m_out << "ERROR: " << text.GetString() << "\n";
        CXLOG_REPORT(CXLOG_ERROR, text.str());
    } catch (const _com_error& e) {
        const std::string text = "ERROR: An un-handled COM exception was generated (HRESULT = " +
                                 std::to_string(static_cast<int32_t>(e.Error())) + ")";
        m_out << text;
        CXLOG_REPORT(CXLOG_ERROR, "CAdImportShell::Execute" + text);
    } catch (const std::exception& e) {
        m_out << "ERROR: An un-handled exception was generated!\n";
        CXLOG_REPORT(CXLOG_ERROR, std::string("CAdImportShell::Execute") + e.what());
    } catch (...) {
        m_out << "ERROR: An un-handled exception was generated!\n";
        CXLOG_REPORT(CXLOG_ERROR, "CAdImportShell::Execute");
    }
    m_out.flush();
    return 1;
}

bool CAdImportShell::OpenRepository()
{
    m_pCommandLine = std::make_unique<CAdminCommandLine>();
    m_pCommandLine->SetOutput(&m_out);
    m_pCommandLine->ParseCommandLine(m_args);
    if (!m_pCommandLine->IsValid())
        return false;
    if (m_pCommandLine->IsPasswordsFromStdin() && !m_pCommandLine->ReadPasswords(m_in))
        Raise("/STDINPASS: no password line on standard input!");

    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    GetRepositoryConnection(connect);
    const bool create = m_pCommandLine->IsCreateRepository();
    if (create)
        CXLogPPInfo("Creating a new AD Repository\n");

    const bool fromCommandLine = !m_pCommandLine->GetServer().empty();
    try {
        NGDB::SFactoryBuilderCreate options;
        options.pConnect = &connect;
        options.bEnsureDatabase = create ? 1 : 0;
        TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&options));
        if (!builder)
            Raise("Out of memory");
        if (auto* impl = dynamic_cast<NGDB::LFactoryBuilderImpl*>(builder.Get()))
            impl->SetDirectoryAuthority(std::make_shared<ActiveDirectory::CDirectoryAuthority>());
        auto rules = std::make_shared<CRepositoryDBUpgradeRulesForTertiaryClients>();
        rules->m_strHostText = connect.GetFormattedHost(true, false);
        rules->m_strClientName = kClientName;
        auto callback = std::make_shared<IDatabaseUpgradeCallBackDefault>(rules);
        if (!builder->Init(callback, nullptr, false))
            Raise(callback->GetMessageText());
        m_pFactoryBuilder = builder;
    } catch (...) {
        // The person is told where to look; the log keeps the reason.
        try {
            throw;
        } catch (const CString& text) {
            CXLOG_REPORT(CXLOG_ERROR, "Connecting failed: " + text.str());
        } catch (const QVDB::Exception& e) {
            CXLOG_REPORT(CXLOG_ERROR, "Connecting failed: " + ExceptionText(e));
        } catch (...) {
            CXLOG_REPORT(CXLOG_ERROR, "Connecting failed");
        }
        Raise(fromCommandLine ? "Failed to connect to repository. Check connection parameters."
                              : "Failed to connect to repository. Check default Vorbex Tavrel admin connection "
                                "properties.");
    }

    if (create)
        PrepareNewRepository();

    m_businessId = GetBusinessId();
    m_pCommandLine->SetFactories(m_pFactoryBuilder);

    // The support user holds the repository's administration right: it is made or reset only
    // for a logged-in administrator, never for anybody who can start the program.
    if (!m_bLoggedIn)
        LoginAdministrator();
    if (m_pCommandLine->IsSupportUser()) {
        OnMessage("Creating user for Customer Support...");
        AddAdminUser(true);
    }
    return true;
}

void CAdImportShell::PrepareNewRepository()
{
    TPtr<QVDB::IUserFactory> users = UserFactory();
    if (!users)
        Raise("Failed to get 'business ID'!");
    if (users->Count() == 0) {
        // A repository the database's own creation just made has no business yet; its first
        // administrator is made in it, as the administration program does on its first run.
        TPtr<QVDB::IBusinessFactory> businesses = m_pFactoryBuilder->GetFactoryOf<QVDB::IBusinessFactory>();
        std::vector<QVDB::SBusinessEntry> list;
        if (businesses)
            businesses->GetBusinesses(list);
        TPtr<QVDB::IRepository> repository = m_pFactoryBuilder->GetRepository();
        if (businesses && list.empty())
            FirstAdminSetup::AddBusiness(m_pFactoryBuilder, repository ? repository->GetName() : LString("Repository"));
    } else {
        // Setting the domain switches every stored password off: on a repository in use only
        // its administrator may do that.
        LoginAdministrator();
    }
    AddAdminUser(false);
    if (users->GetAuthDomain(false).empty()) {
        const CString domain = ActiveDirectory::CActiveDirectory::GetDnsDomainName();
        const CString sid = ActiveDirectory::CActiveDirectory::GetDomainSidString();
        CXLogPPInfo((std::string("Computer domain:") + domain.GetString() + "Domain Sid:" + sid.GetString()).c_str());
        users->SetAuthDomain(domain.GetString(), sid.GetString());
    }
}

void CAdImportShell::GetRepositoryConnection(QVDB::SConnect& connect)
{
    if (!m_pCommandLine->GetServer().empty()) {
        connect.m_strHost = m_pCommandLine->GetRepositoryHost();
        connect.m_nPort = static_cast<uint16_t>(m_pCommandLine->GetPort());
        if (!m_pCommandLine->GetDatabaseName().empty())
            connect.m_strDBName = m_pCommandLine->GetDatabaseName();
        return;
    }
    CRegistryReposEntry entry;
    if (!entry.FindDefault())
        Raise("Failed to get default repository properties from registry!");
    entry.GetSConnect(connect, false);
}

TPtr<QVDB::IUserFactory> CAdImportShell::UserFactory()
{
    return m_pFactoryBuilder->GetFactoryOf<QVDB::IUserFactory>();
}

void CAdImportShell::LoginAdministrator()
{
    TPtr<QVDB::IUserFactory> users = UserFactory();
    if (!users)
        Raise("Error logging into database!");
    const QVDB::SLoginRequirements requirements = Requirements();
    TPtr<QVDB::IUser> user;
    if (!m_pCommandLine->GetUserName().empty()) {
        user = users->Login(requirements, m_pCommandLine->GetUserName(), m_pCommandLine->GetPassword(), true);
        if (!user)
            Raise("Invalid administrator username/password!");
    } else {
        const LString domain = users->GetAuthDomain(false);
        if (domain.empty())
            Raise("Active Directory authentication not enabled. You must supply a username and password!");
        if (CString(users->GetWindowsUserDomain().c_str()).CompareNoCase(domain.c_str()) != 0)
            Raise("You are not currently logged into the correct domain. Auto login failure!");
        const LString logon = users->GetWindowsUserName();
        ActiveDirectory::CActiveDirectory directory;
        if (!m_pCommandLine->GetADPath().IsEmpty())
            directory.SetRootADsPath(m_pCommandLine->GetADPath());
        const QVFC::LSid account = directory.GetUserSid(CString(logon.c_str()));
        const QVFC::LSid self = QVFC::GetCurrentUserSid();
        if (account.IsEmpty() || !(account == self))
            Raise("Auto login failure!");
        user = users->LoginAccount(requirements, logon, false, TPtr<QVDB::IUser>());
        if (!user)
            Raise("Error logging into database!");
    }
    if (!IsRepositoryAdministrator(user->GetIdent()))
        Raise("User does not have permission to modify repository!");
    m_bLoggedIn = true;
}

LIdent CAdImportShell::GetBusinessId()
{
    TPtr<QVDB::IBusinessFactory> businesses = m_pFactoryBuilder->GetFactoryOf<QVDB::IBusinessFactory>();
    std::vector<QVDB::SBusinessEntry> list;
    if (businesses)
        businesses->GetBusinesses(list);
    if (list.empty())
        Raise("Failed to get 'business ID'!");
    return list.front().m_ident;
}

bool CAdImportShell::IsRepositoryAdministrator(const LIdent& user)
{
    TPtr<QVDB::IBusinessFactory> businesses = m_pFactoryBuilder->GetFactoryOf<QVDB::IBusinessFactory>();
    TPtr<QVDB::IBusiness> business = businesses ? businesses->FindByUID(m_businessId) : TPtr<QVDB::IBusiness>();
    if (!business)
        return false;
    std::vector<QVDB::SUserEntry> holders;
    business->GetUsersWithPerm("TM", "ADM", holders);
    for (const auto& holder : holders)
        if (holder.m_ident == user)
            return true;
    return false;
}

std::string CAdImportShell::SupportUserPassword()
{
    const std::string where = std::string("HKEY_LOCAL_MACHINE\\") + kAdminToolKey + "\\" + kSupportPasswordValue;
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kAdminToolKey, false, false, true);
    LString enciphered;
    if (!key.ReadString(kSupportPasswordValue, enciphered, "") || enciphered.empty())
        Raise("The Customer Support user's password is not set up: " + where + " is missing.");
    CSqlServerPasswordReader reader;
    std::string clear;
    if (!reader.DecryptText(enciphered, clear) || clear.empty())
        Raise("The Customer Support user's password setting " + where + " cannot be deciphered.");
    return clear;
}

bool CAdImportShell::AddAdminUser(bool support)
{
    TPtr<QVDB::IUserFactory> users = UserFactory();
    if (!users)
        Raise("Error logging into database!");
    const LString name = support ? LString(kSupportUserName) : LString(m_pCommandLine->GetUserName());
    if (!support && (name.empty() || m_pCommandLine->GetPassword().empty())) {
        // An administrator without a name or a password would be an open door to the new
        // repository.
        const char* text = "ERROR: The administrative user needs a user name and a password.";
        m_out << text << "\n";
        m_out.flush();
        CXLOG_REPORT(CXLOG_ERROR, text);
        m_nResult = 1;
        return false;
    }
    TPtr<QVDB::IUser> existing = users->FindByUsername(name);
    if (existing) {
        if (!support) {
            const char* text = "ERROR: The administrative user already exists and cannot be created.";
            m_out << text << "\n";
            m_out.flush();
            CXLogPPError(text);
            m_nResult = 1;
            return false;
        }
        std::string password = SupportUserPassword();
        existing->GetPassword().SetClearText(password.c_str());
        std::fill(password.begin(), password.end(), '\0');
        existing->GetState() = 'A';
        try {
            existing->Store();
        } catch (const QVDB::Exception& e) {
            CXLogPPError(ExceptionText(e).c_str());
            m_out << "ERROR: The Customer Support user exists, but could not be updated.\n";
            m_out.flush();
            m_nResult = 1;
            return false;
        }
        return true;
    }

    TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
    if (!user)
        Raise("The administrative user could not be created.");
    if (support) {
        if (!users->GetAuthDomain(false).empty()) {
            const char* text = "WARNING: The customer technical support user cannot be created for a repository set to "
                               "use active directory authentication.";
            m_out << text << "\n";
            m_out.flush();
            CXLogPPWarn(text);
            m_nResult = 1;
            return false;
        }
        std::string password = SupportUserPassword();
        user->GetFirstName() = "Customer";
        user->GetLastName() = "Support";
        user->GetUserName() = kSupportUserName;
        user->GetPassword().SetClearText(password.c_str());
        std::fill(password.begin(), password.end(), '\0');
    } else {
        user->GetFirstName() = m_pCommandLine->GetAdminFirstName().GetString();
        user->GetLastName() = m_pCommandLine->GetAdminLastName().GetString();
        user->GetUserName() = m_pCommandLine->GetUserName();
        user->GetPassword().SetClearText(m_pCommandLine->GetPassword().c_str());
    }
    user->GetState() = 'A';

    if (!support && users->Count() != 0) {
        CXLogPPInfo("User ERROR - Repository has existing users.");
        m_nResult = 1;
        return false;
    }

    try {
        CAutoTransaction transaction(m_pFactoryBuilder);
        const LIdent added = users->Add(user, nullptr);
        m_businessId = GetBusinessId();
        const std::vector<QVDB::SPermissionEntry> rights = {{"TM", "ADM", "", 3}, {"TM", "CXR", "", 3}};
        if (added.IsEmpty() || !user->AddBusiness(m_businessId) || !user->SetBusinessPerms(m_businessId, rights) ||
            !transaction.Commit())
            throw QVDB::Exception(QVDB::Exception::eSystem, "CAdImportShell::AddAdminUser", 0, 0,
                                  "The user's rows could not be written");
    } catch (const QVDB::Exception& e) {
        CXLogPPError(ExceptionText(e).c_str());
        m_out << "ERROR: The administrative user could not be created.\n";
        m_out.flush();
        m_nResult = 1;
        return false;
    }
    return true;
}

int AdminCliMain(int argc, char** argv, std::ostream& out, std::istream& in)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // What /proc/<pid>/cmdline shows: the passwords are gone from it once copied.
    CAdminCommandLine::ScrubPasswords(argc, argv);
    if (args.empty()) {
        CAdminCommandLine usage;
        usage.SetOutput(&out);
        usage.ShowUsage();
        return 1;
    }
    // The log lives below the program's home folder; a log file named with an existing folder
    // is taken as it is.
    const std::string folder = TavrelHome() + "/Vorbex Tavrel/Log/";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string file = folder + "Vorbex Tavrel Admin Tool.log";
    CAdminCliLogInit logInit(kLogName, kVersion, kNotice, file.c_str(),
                             "VorbexTavrelAdminCliLogLevel.xml", folder.c_str(), true, false, 20971520, 5, false);
    logInit.Startup();
    int result = 1;
    {
        CAdImportShell shell(std::move(args), out, in);
        result = shell.Execute();
    }
    CCXLogInit::Shutdown(kLogName);
    return result;
}
