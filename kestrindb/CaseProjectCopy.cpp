// Projects on a server: a project with a new case database, and the copy of an open case into
// a new project through a backup of its database restored into a new catalog.
#include "CorvantisDB/CCorvantisDBCreator.h"
#include "CorvantisDB/CPasswordManagement.h"
#include "CorvantisDB/IDbEngineAdmin.h"
#include "fileutil/TempFile.h"
#include "fileutil/XFile.h"
#include "kestrindb/CKestrinDB.h"
#include "kestrindb/CQVProjectFile.h"
#include "kestrindb/CaseLocations.h"
#include "kestrindb/CaseTblQuerySet.h"
#include "kestrindb/KestrinDBHelpers.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSourceFile = "KestrinDB";
constexpr const char* kFailure = "Project creation failure.";
// The engines restore a database whole: the logical file names of a backup are only handed
// along, these are ours.
constexpr const char* kLogicalDataName = "TavrelCase_Data";
constexpr const char* kLogicalLogName = "TavrelCase_Log";

[[noreturn]] void Raise(int kind, const char* text, const std::string& detail)
{
    throw CCXException(kind, text, detail, kSourceFile, 0);
}

void Status(ICXCloneProgress* progress, const char* text)
{
    if (progress)
        progress->SetStatus(text);
}

void Step(ICXCloneProgress* progress, const char* text)
{
    if (progress)
        progress->SetSubTaskStatus(text);
}

void LogMissing(const char* text, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (std::string(text) + CXLogLocation(kSourceFile, 0, signature)).c_str());
}

std::string CaseFolderOf(const std::string& projectPath)
{
    const fs::path p(projectPath);
    return (p.parent_path() / (p.stem().string() + ".dir")).string();
}
} // namespace

bool CKestrinDB::PrepProjFileForQuorvaneProject(CQVProjectFile* projectFile, const char* projectPath)
{
    if (!projectFile) {
        LogMissing("PrepProjFileForQuorvaneProject no pProjFile", __PRETTY_FUNCTION__);
        return false;
    }
    const std::string path = projectPath ? projectPath : "";
    projectFile->SetDataDir(CaseFolderOf(path));
    projectFile->SetName(fs::path(path).stem().string());
    return true;
}

bool CKestrinDB::PrepDataSourceForQuorvaneProject(CQVDataSqlServer* dataSource, const char* server)
{
    if (!dataSource) {
        LogMissing("PrepDataSourceForQuorvaneProject no pDataSource", __PRETTY_FUNCTION__);
        return false;
    }
    std::string name = GetLocalSQLInstance();
    bool local = true;
    if (server && strcasecmp(server, name.c_str()) != 0) {
        name = server;
        local = false;
    }
    dataSource->SetServer(name);
    dataSource->SetLocal(local);
    return true;
}

std::string CKestrinDB::GetCopyBackupPath()
{
    std::string folder = GetCaseFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + NewGuidString() + ".bak";
}

std::string CKestrinDB::GetPreferredCaseFolder()
{
    CCaseLocations locations;
    std::string folder;
    locations.GetCasesLocation(folder);
    return folder;
}

bool CKestrinDB::CreateNewQuorvaneProject(const char* projectPath, const char* server)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CQVProjectFile project;
    if (!PrepProjFileForQuorvaneProject(&project, projectPath))
        return false;
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    if (!PrepDataSourceForQuorvaneProject(source, server))
        return false;
    CString catalog(project.GetName());
    const std::string preferred = GetPreferredCaseFolder();
    CreateSqlServerDatabase(catalog, source->GetServer().c_str(), projectPath, source->GetLocal(), true, false,
                            preferred.c_str());
    Close();
    source->SetCatalog(catalog.str());
    return project.Write(projectPath ? projectPath : "", false);
}

bool CKestrinDB::CreateNewQuorvaneProjectFromThisUsingBAK(const char* projectPath, CKestrinDB* destination,
                                                           const char* server, bool keepOpen, bool newGuid,
                                                           ICXCloneProgress* progress, bool skipOpen)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!destination)
        Raise(3, kFailure, "Destination database not specified.");
    const std::string path = projectPath ? projectPath : "";
    Status(progress, "Replicating project ...");
    Step(progress, "Prepare to extract data source");
    // Holds the backup file for the whole copy and deletes it however the copy ends.
    CTempFile backup(GetCopyBackupPath().c_str(), false);
    // The catalog the server knows this case by: the one its connection opened.
    const std::string catalog = GetConnParams() ? GetConnParams()->GetInitialCatalog() : std::string();
    Step(progress, "Extracting data source");
    std::string error;
    if (!Backup(catalog, backup.m_strPath, &error, true))
        Raise(3, kFailure, "Failed to create data source - " + error);
    Step(progress, "Prepare to install data source");
    Step(progress, "Installing data source");
    if (!destination->CreateNewQuorvaneProjectUsingBAK(path.c_str(), backup.m_strPath.c_str(), kLogicalDataName,
                                                       kLogicalLogName, server, &error, progress))
        Raise(3, kFailure, "Failed to install destination data source - " + error);

    CQVProjectFile project;
    if (!project.Read(path))
        Raise(3, "Project file does not appear to be valid.", path);
    Step(progress, "Validating final data source");
    XFileStatus folder;
    if (!XFile::GetStatus(project.GetDataDir().c_str(), folder))
        Raise(2, "Unable to access project files.", "");
    CXLogPPInfo("Project file read.");

    if (!skipOpen) {
        Step(progress, "Opening destination data source");
        const auto* source = dynamic_cast<const CQVDataSqlServer*>(project.GetDataSource());
        bool opened = false;
        if (source) {
            CSqlServerPasswordReader reader;
            const std::string login = reader.GetLoginName(source->GetServer());
            const std::string password = reader.GetPassword(source->GetServer());
            UpgradeCallbackPtr none;
            opened = destination->Open(login.c_str(), password.c_str(), source->GetCatalog().c_str(),
                                       source->GetServer().c_str(), source->GetLocal(), path.c_str(),
                                       project.GetCaseName().c_str(), true, none);
        }
        if (!opened)
            Raise(2, "Database could not be opened.", "");
        CXLogPPInfo("Database opened.");
        if (newGuid) {
            Step(progress, "Reconfiguring destination data source");
            CUpdateCaseGuidQuerySet guid(destination, true);
            guid.DoUpdateGuid();
            CXLogPPInfo("Guid updated");
        }
        if (!keepOpen)
            destination->Close();
    }
    Status(progress, "");
    Step(progress, "");
    return true;
}

bool CKestrinDB::CreateNewQuorvaneProjectUsingBAK(const char* projectPath, const char* backupPath, const char*,
                                                  const char*, const char* server, std::string* error,
                                                  ICXCloneProgress* progress)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    const std::string path = projectPath ? projectPath : "";
    Status(progress, "Creating new project ...");
    Step(progress, "Preparing for creation");
    CQVProjectFile project;
    if (!PrepProjFileForQuorvaneProject(&project, path.c_str()))
        return fail("Invalid project file");
    Step(progress, "Preparing new project data source");
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    if (!PrepDataSourceForQuorvaneProject(source, server))
        return fail("Invalid data source");
    const std::string dataFile = fs::path(path).replace_extension(".mdf").string();
    const std::string catalog = CCorvantisDBCreator::EnsuredSQLCatalog(dataFile.c_str()).str();

    Step(progress, "Install new project data source");
    {
        // The data source's server restores the backup as the new project's database.
        CSqlServerPasswordReader reader;
        ISQLServerDBConnParams params;
        params.SetMasterLogin(source->GetServer(), reader.GetLoginName(source->GetServer()),
                              reader.GetPassword(source->GetServer()));
        CCorvantisDB master;
        std::string text;
        if (!master.Open(&params, &text))
            ThrowCXExceptionFn(3, "The master database is not available on the specified server.", __FILE__,
                               __LINE__, "%s", text.c_str());
        if (!master.GetDialect().Admin(master)->RestoreDatabase(catalog, backupPath ? backupPath : "", text)) {
            CXLOG_REPORT(CXLOG_ERROR, "Restore of " + catalog + " failed: " + text);
            return fail(text);
        }
    }
    source->SetCatalog(catalog);
    Step(progress, "Write project file to disk");
    if (!project.Write(path, false))
        return fail("Failed to write project file");
    Step(progress, "Initialize project structure");
    CreateCaseFolders(path.c_str());
    return true;
}
