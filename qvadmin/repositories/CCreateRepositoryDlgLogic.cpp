#include "qvadmin/repositories/CCreateRepositoryDlgLogic.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/text/RepositoryNames.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include <strings.h>

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {

constexpr const char* kGainAccessFailed = "An Error occurred while attempting to gain access to the new repository.";

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The worker's progress window (none without a main window) and its messages, which first
// hide it.
class CCreationProgress {
public:
    CCreationProgress()
    {
        if (IUIServices* ui = GetUIServices())
            m_pWindow = ui->OpenProgressWindow("Cancel", true);
        if (m_pWindow) {
            m_pWindow->SetCaption("Creating Repository...");
            m_pWindow->SetRange(0, 4);
        }
    }
    void Status(int position, const char* text)
    {
        if (!m_pWindow)
            return;
        if (position >= 0)
            m_pWindow->SetPos(position);
        m_pWindow->SetStatus(text);
    }
    // Lets a waiting click on Cancel through, then answers whether it came.
    bool Cancelled()
    {
        if (!m_pWindow)
            return false;
        m_pWindow->Step(0);
        return m_pWindow->IsCancelled();
    }
    void Error(const std::string& text)
    {
        if (m_pWindow)
            m_pWindow->Show(false);
        Show(text, XMB_ICONERROR);
    }

private:
    std::unique_ptr<IProgressWindow> m_pWindow;
};

} // namespace

QVDB::SConnect CRepositoryCreation::MakeConnection(const std::string& server, const std::string& instance,
                                                   const std::string& database)
{
    QVDB::SConnect record(QVDB::SConnectBase::eConnectSqlServer);
    if (!SameText(instance, QVFC::GetDefaultRepositoryInstanceName())) {
        record.m_strHost = LString::Formatted("%s\\%s", server.c_str(), instance.c_str());
        record.m_strServer.clear();
    } else {
        record.m_strHost = server;
        record.m_strServer = instance;
    }
    record.m_strDBName = database;
    return record;
}

void CRepositoryCreation::ApplyStoredSqlLogin(QVDB::SConnect& connection)
{
    CSqlServerPasswordReader reader;
    const std::string host = connection.GetFormattedHost(true, true);
    connection.m_strUserName = reader.GetLoginName(host);
    connection.m_Password.SetClearText(reader.GetPassword(host).c_str());
}

ERepManStatus CRepositoryCreation::CreateRepository(int& index, const std::string& server, const std::string& instance,
                                                    const std::string& database, const char* user,
                                                    const char* password)
{
    CCreationProgress progress;
    progress.Status(-1, "Initializing Connection to SQL Server...");

    QVDB::SConnect record = MakeConnection(server, instance, database);
    ApplyStoredSqlLogin(record);
    // The repository's own login is the one stored for the server: without it the creation
    // cannot go on, whatever was typed.
    if (record.m_strUserName.empty()) {
        const std::string text = "No login is stored for the server [ " + record.GetFormattedHost(true, true) +
                                 " ]. Store one with SqlPasswordAssist and import its file, then try again.";
        progress.Error(text);
        CXLOG_REPORT(CXLOG_ERROR, text);
        return ERMS_LOGIN_FAILED;
    }

    if (progress.Cancelled())
        return ERMS_CANCELLED;
    progress.Status(1, "Validating Credentials...");

    // The server keeps its own instance in the record's host text; the port travels in it too.
    const std::string host = record.GetFormattedHost(true, true);
    {
        CCorvantisDBCreator creator;
        CString error;
        const std::string login = record.m_strUserName;
        const std::string loginPassword = record.m_Password.GetClearText();
        if (!creator.CreateSQLServerLogin(host.c_str(), user, password, login.c_str(), loginPassword.c_str(), error)) {
            const std::string first = "Unable to login to the specified server [ " + host + " ].";
            progress.Error(first +
                           "\nPlease ensure you have supplied the correct server and credentials for a database "
                           "sysadmin in order to perform this operation.");
            CXLOG_REPORT(CXLOG_ERROR, first);
            return ERMS_LOGIN_FAILED;
        }
    }

    if (progress.Cancelled())
        return ERMS_CANCELLED;
    progress.Status(2, "Creating Repository...");

    TPtr<QVDB::IFactoryBuilder> builder;
    try {
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &record;
        create.bEnsureDatabase = 1;
        builder = TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        if (!builder) {
            const char* text = "An Error occurred while attempting to create the new repository.";
            progress.Error(text);
            CXLOG_REPORT(CXLOG_ERROR, text);
            return ERMS_FAILED;
        }

        progress.Status(3, "Initializing Repository...");
        auto rules = std::make_shared<CRepositoryDBUpgradeRulesForPrimaryClients>(
            record.GetFormattedHost(true, false).c_str());
        rules->m_strClientName = kClientName;
        auto callback = std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules);
        if (!builder->Init(callback, nullptr, true)) {
            const char* text = "Unable to initialize a connection to the new repository.";
            progress.Error(text);
            CXLOG_REPORT(CXLOG_ERROR, text);
            builder->Shutdown();
            return ERMS_FAILED;
        }

        TPtr<QVDB::IRepository> repository = builder->GetRepository();
        if (!repository) {
            progress.Error(kGainAccessFailed);
            CXLOG_REPORT(CXLOG_ERROR, kGainAccessFailed);
            builder->Shutdown();
            return ERMS_FAILED;
        }

        progress.Status(4, "Appending Repository...");
        LString name = repository->GetName();
        QVFC::LIdent id = repository->GetIdent();
        repository.Reset();
        // The builder's record carries the catalog as the server named it.
        QVDB::SConnect listed = record;
        listed.m_strDBName = builder->GetConnection().m_strDBName;
        index = AddToCurrentReposList(&listed, name, id);
        builder->Shutdown();
        return ERMS_CREATED;
    } catch (const QVDB::Exception& e) {
        progress.Error(kGainAccessFailed);
        CXLOG_REPORT(CXLOG_ERROR, "An Error occurred while attempting to gain access to the new repository: " +
                                      QVDB::ExceptionLogText(e));
        if (builder)
            builder->Shutdown();
        return ERMS_FAILED;
    }
}

int CRepositoryCreation::AddToCurrentReposList(QVDB::SConnect* connection, LString& name, QVFC::LIdent& id)
{
    // Two repositories of one server differ by their database names where those are shown.
    const bool byDatabase = IsDatabaseNameAllowed();
    int freeSlot = -1;
    for (int i = 0; i < CRegistryReposEntry::kMaxEntries; ++i) {
        CRegistryReposEntry entry;
        if (!entry.Load(i, false) || entry.GetHost().empty()) {
            if (freeSlot < 0)
                freeSlot = i;
            continue;
        }
        if (SameText(entry.GetHost(), connection->m_strHost) &&
            (!byDatabase || SameText(entry.GetDBName(), connection->m_strDBName)))
            return i;
    }
    if (freeSlot < 0)
        return -1;
    CRegistryReposEntry entry(freeSlot, name, id, connection->m_strHost, connection->m_strServer,
                              connection->m_strDBName, connection->m_nPort, connection->m_strUserName,
                              connection->m_Password.GetEncoded());
    entry.Save(freeSlot, false);
    return freeSlot;
}

CCreateRepositoryDlgLogic::CCreateRepositoryDlgLogic()
    : m_strInstance(QVFC::GetDefaultSqlInstanceName()), m_strDatabase(QVFC::GetRepositoryDatabaseName())
{
    GetLocalHostName(m_strServer);
}

CCreateRepositoryDlgLogic::SControls CCreateRepositoryDlgLogic::UpdateControls() const
{
    SControls controls;
    controls.credentialsEnabled = m_nAuthMode == 1;
    controls.databaseShown = ReadAllowDBName() != 0;
    return controls;
}

bool CCreateRepositoryDlgLogic::OnBrowseServer()
{
    IUIServices* ui = GetUIServices();
    std::string computer;
    if (!ui || !ui->BrowseForFolder(computer, "Select the Repository Server", true) || computer.empty())
        return false;
    m_strServer = computer;
    return true;
}

void CCreateRepositoryDlgLogic::OnHelp()
{
    if (IRepositoryDialogPort* port = GetRepositoryDialogPort())
        port->ShowHelp(kHelpTopic);
}

ERepManStatus CCreateRepositoryDlgLogic::RunWorker(int& index, const std::string& server, const std::string& instance,
                                              const std::string& database, const char* user, const char* password)
{
    return CRepositoryCreation::CreateRepository(index, server, instance, database, user, password);
}

CCreateRepositoryDlgLogic::EOutcome CCreateRepositoryDlgLogic::OnOK(EField& focus)
{
    focus = eNoField;
    auto fail = [&](EField field, const char* text) {
        focus = field;
        Show(text, XMB_ICONERROR);
        return eStayOpen;
    };
    if (m_strInstance.empty())
        return fail(eInstanceField,
                    "You must supply the SQL Server instance name.\nNote: You must specify MSSQLSERVER in order to "
                    "use the default instance on the specified server.");
    m_strDatabase = QVFC::TrimmedBlanks(m_strDatabase);
    if (UpdateControls().databaseShown && (m_strDatabase.empty() || m_strDatabase.size() > kMaxDatabaseName))
        return fail(eDatabaseField, "You must supply the SQL Server database name and it must be less then 128 "
                                    "characters in length.");
    if (m_nAuthMode == 1) {
        if (m_strUser.empty())
            return fail(eUserField, "You must supply a username.");
        if (m_strPassword.empty())
            return fail(ePasswordField, "You must supply a password.");
    }
    if (m_strServer.empty() || IsLocalHostAlias(m_strServer)) {
        std::string local;
        if (GetLocalHostName(local))
            m_strServer = local;
        else if (m_strServer.empty())
            m_strServer = ".";
    }
    const bool credentials = m_nAuthMode == 1;
    switch (RunWorker(m_nReposIndex, m_strServer, m_strInstance, m_strDatabase,
                      credentials ? m_strUser.c_str() : nullptr, credentials ? m_strPassword.c_str() : nullptr)) {
    case ERMS_CREATED: return eCloseOK;
    case ERMS_LOGIN_FAILED: return eStayOpen;
    case ERMS_CANCELLED:
    case ERMS_FAILED: break;
    }
    return eCloseCancelled;
}
