// Projects on a server: a project with a new case database, and the copy of an open case into
// a new project through a backup of its database restored into a new catalog.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "fileutil/files/XFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/KestrinDBHelpers.h"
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

// The catalog a project's database is restored into: named after the project's data file.
std::string CatalogOfProject(const std::string& projectPath)
{
    const std::string dataFile = fs::path(projectPath).replace_extension(".mdf").string();
    return CCorvantisDBCreator::EnsuredSQLCatalog(dataFile.c_str()).str();
}

void OpenMaster(const std::string& server, CCorvantisDB& master)
{
    CSqlServerPasswordReader reader;
    ISQLServerDBConnParams params;
    params.SetMasterLogin(server, reader.GetLoginName(server), reader.GetPassword(server));
    std::string text;
    if (!master.Open(&params, &text))
        ThrowCXExceptionFn(3, "The master database is not available on the specified server.", __FILE__, __LINE__,
                           "%s", text.c_str());
}

// The server restores the backup as the catalog, replacing a database of that name.
bool RestoreProjectCatalog(const std::string& server, const std::string& catalog, const std::string& backupPath,
                           std::string& error)
{
    CCorvantisDB master;
    OpenMaster(server, master);
    if (!master.GetDialect().Admin(master)->RestoreDatabase(catalog, backupPath, error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Restore of " + catalog + " failed: " + error);
        return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        CXLogPPError(("Cannot remove " + path + ": " + ec.message()).c_str());
}

// A copy into a project holds the project's intent while it runs
// (CorvantisDB/creation/CCreationIntent.h) and notes there, each before it is made, the backup
// beside the new project, the catalog named after the project, the content folder and the
// project file. The project file is written last and whole, so a leftover intent whose project
// file is there belongs to a copy that had ended: its backup goes and the copy stands. Otherwise
// the next copy into the project takes back what the leftover names. The source's own folder is
// never written.
void TakeCopyIntent(CCreationIntent& intent, const std::string& projectPath)
{
    std::string error;
    if (!intent.Take(error))
        Raise(3, kFailure, error);
    if (!intent.HasLeftover())
        return;
    CXLogPPInfo(("A copy into " + projectPath + " was interrupted; clearing what it left.").c_str());
    if (FileExists(projectPath)) {
        RemoveFile(CKestrinDB::GetCopyBackupPath(projectPath));
        intent.Finish();
        return;
    }
    if (!intent.TakeBack() || !intent.Take(error))
        Raise(3, kFailure, "What an interrupted copy into " + projectPath + " left cannot be taken back.");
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

std::string CKestrinDB::GetCopyBackupPath(const std::string& projectPath)
{
    return projectPath + ".copying.bak";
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
    CQVProjectFile project;
    if (!PrepProjFileForQuorvaneProject(&project, path.c_str()))
        Raise(3, kFailure, "Failed to install destination data source - Invalid project file");
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    if (!PrepDataSourceForQuorvaneProject(source, server))
        Raise(3, kFailure, "Failed to install destination data source - Invalid data source");
    const std::string catalog = CatalogOfProject(path);
    const std::string backup = GetCopyBackupPath(path);
    {
        // A name the server cannot hold is refused before anything is made.
        CCorvantisDB master;
        OpenMaster(source->GetServer(), master);
        std::string error;
        if (!master.GetDialect().Admin(master)->CheckDatabaseName(catalog, error))
            Raise(3, kFailure, "Failed to install destination data source - " + error);
    }
    // The intent is taken and what a killed copy into this project left is cleared before an
    // existing project is refused: its database is never restored over.
    CCreationIntent intent(path);
    TakeCopyIntent(intent, path);
    if (FileExists(path))
        Raise(2, ("Cannot write project file \"" + path + "\". File already exists.\n").c_str(), "");

    const std::string folder = CaseFolderOf(path);
    std::error_code ec;
    const bool folderFree = !fs::exists(fs::symlink_status(folder, ec));
    if (!intent.NoteFile(backup) || !intent.NoteCatalog(source->GetServer(), catalog) ||
        (folderFree && !intent.NoteFolder(folder)))
        Raise(3, kFailure, "The copy's intent cannot be written beside " + path + ".");
    CCorvantisDBCreator::ReachedStep("copy marked");

    // The catalog the server knows this case by: the one its connection opened.
    const std::string sourceCatalog = GetConnParams() ? GetConnParams()->GetInitialCatalog() : std::string();
    try {
        Step(progress, "Extracting data source");
        std::string error;
        if (!Backup(sourceCatalog, backup, &error, true))
            Raise(3, kFailure, "Failed to create data source - " + error);
        CCorvantisDBCreator::ReachedStep("copy backed up");
        Step(progress, "Prepare to install data source");
        Step(progress, "Installing data source");
        if (!RestoreProjectCatalog(source->GetServer(), catalog, backup, error))
            Raise(3, kFailure, "Failed to install destination data source - " + error);
        source->SetCatalog(catalog);
        CCorvantisDBCreator::ReachedStep("copy restored");

        // The new case gets its own GUID before a project file names it, so no project of the
        // copy ever opens a case that claims to be the source.
        if (!skipOpen) {
            Step(progress, "Opening destination data source");
            CSqlServerPasswordReader reader;
            const std::string login = reader.GetLoginName(source->GetServer());
            const std::string password = reader.GetPassword(source->GetServer());
            UpgradeCallbackPtr none;
            if (!destination->Open(login.c_str(), password.c_str(), catalog.c_str(), source->GetServer().c_str(),
                                   source->GetLocal(), path.c_str(), project.GetCaseName().c_str(), true, none))
                Raise(2, "Database could not be opened.", "");
            CXLogPPInfo("Database opened.");
            if (newGuid) {
                Step(progress, "Reconfiguring destination data source");
                CUpdateCaseGuidQuerySet guid(destination, true);
                if (!guid.DoUpdateGuid())
                    Raise(3, kFailure, "The copy's case GUID could not be changed.");
                CXLogPPInfo("Guid updated");
            }
            CCorvantisDBCreator::ReachedStep("copy renewed");
        }
        Step(progress, "Initialize project structure");
        CreateCaseFolders(path.c_str());
        Step(progress, "Validating final data source");
        XFileStatus status;
        if (!XFile::GetStatus(project.GetDataDir().c_str(), status))
            Raise(2, "Unable to access project files.", "");
        CCorvantisDBCreator::ReachedStep("copy folders");
        Step(progress, "Write project file to disk");
        if (!intent.NoteFile(path + ".writing") || !intent.NoteFile(path))
            Raise(3, kFailure, "The copy's intent cannot be written beside " + path + ".");
        project.Write(path, false);
    } catch (...) {
        // Nothing of a failed copy stays: the destination lets go of the catalog first.
        destination->Close();
        try {
            intent.TakeBack();
        } catch (const std::exception& e) {
            CXLogPPError(("Cleaning up the failed copy into " + path + ": " + e.what()).c_str());
        }
        throw;
    }
    CCorvantisDBCreator::ReachedStep("copy written");
    RemoveFile(backup);
    intent.Finish();
    CQVProjectFile written;
    if (!written.Read(path))
        Raise(3, "Project file does not appear to be valid.", path);
    CXLogPPInfo("Project file read.");
    if (!keepOpen)
        destination->Close();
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
    const std::string catalog = CatalogOfProject(path);

    Step(progress, "Install new project data source");
    std::string text;
    if (!RestoreProjectCatalog(source->GetServer(), catalog, backupPath ? backupPath : "", text))
        return fail(text);
    source->SetCatalog(catalog);
    Step(progress, "Initialize project structure");
    CreateCaseFolders(path.c_str());
    Step(progress, "Write project file to disk");
    if (!project.Write(path, false))
        return fail("Failed to write project file");
    return true;
}
