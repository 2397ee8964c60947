// Projects on a server: a project with a new case database, and the copy of an open case into
// a new project through a backup of its database restored into a new catalog.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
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
#include "platform/win/WinFileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstring>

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

// A copy into a project under way: "<project>.copying" beside the new project, locked by the
// copy while it runs and holding the server it restores into; its backup file lies beside it.
// The copy writes the project file last, so a mark that no running copy holds is what a killed
// copy left: without a project file its catalog (named after the project) is dropped from the
// server the mark names. The source's own folder is never written.
class CopyMark {
public:
    explicit CopyMark(const std::string& projectPath)
        : m_path(projectPath + ".copying"), m_backup(CKestrinDB::GetCopyBackupPath(projectPath)),
          m_project(projectPath)
    {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            Raise(3, kFailure, "Cannot make the copy's mark " + m_path + ": " + std::strerror(errno));
        if (!LockFileFd(m_fd, FileLockKind::Exclusive, FileLockWait::Try)) {
            ::close(m_fd);
            m_fd = -1;
            Raise(3, kFailure, "Another copy into " + projectPath + " is under way.");
        }
        try {
            ClearLeftovers(projectPath);
        } catch (...) {
            ::close(m_fd);
            m_fd = -1;
            throw;
        }
    }
    ~CopyMark()
    {
        if (m_fd < 0)
            return;
        // A copy refused before it began leaves no mark.
        if (!m_begun)
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    CopyMark(const CopyMark&) = delete;
    CopyMark& operator=(const CopyMark&) = delete;

    const std::string& BackupPath() const { return m_backup; }
    void Begin(const std::string& server)
    {
        m_server = server;
        Rewrite(server + "\n");
        m_begun = true;
    }
    // The copy failed before its project file was written: nothing of it stays.
    void Undo()
    {
        try {
            RemoveFile(m_backup);
            if (!FileExists(m_project))
                DropCatalog(m_server);
            End();
        } catch (const std::exception& e) {
            CXLogPPError(("Cleaning up the failed copy into " + m_project + ": " + e.what()).c_str());
        }
    }
    void End()
    {
        RemoveFile(m_backup);
        ::unlink(m_path.c_str());
    }

private:
    void ClearLeftovers(const std::string& projectPath)
    {
        std::string server;
        char buf[4096];
        ssize_t got;
        while ((got = ::read(m_fd, buf, sizeof buf)) > 0)
            server.append(buf, static_cast<size_t>(got));
        while (!server.empty() && (server.back() == '\n' || server.back() == '\r'))
            server.pop_back();
        RemoveFile(m_backup);
        if (server.empty())
            return;
        CXLogPPInfo(("A copy into " + projectPath + " was interrupted; clearing what it left.").c_str());
        if (!FileExists(projectPath))
            DropCatalog(server);
        Rewrite("");
    }
    void DropCatalog(const std::string& server)
    {
        const std::string catalog = CatalogOfProject(m_project);
        CCorvantisDB master;
        OpenMaster(server, master);
        std::string error;
        bool exists = false;
        auto admin = master.GetDialect().Admin(master);
        if (!admin->DatabaseExists(catalog, exists, error))
            Raise(3, kFailure, error);
        if (exists && (!admin->EndSessions(catalog, error) || !admin->DropDatabase(catalog, error)))
            Raise(3, kFailure, "The database " + catalog + " of an interrupted copy cannot be dropped: " + error);
    }
    void Rewrite(const std::string& text)
    {
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
            ::fsync(m_fd) != 0)
            Raise(3, kFailure, "Cannot write the copy's mark " + m_path + ": " + std::strerror(errno));
    }

    std::string m_path, m_backup, m_project, m_server;
    int m_fd = -1;
    bool m_begun = false;
};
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
    // Takes the copy's mark and clears what a killed copy to this project left, before an
    // existing project is refused: its database is never restored over.
    CopyMark mark(path);
    if (FileExists(path))
        Raise(2, ("Cannot write project file \"" + path + "\". File already exists.\n").c_str(), "");

    CQVProjectFile project;
    if (!PrepProjFileForQuorvaneProject(&project, path.c_str()))
        Raise(3, kFailure, "Failed to install destination data source - Invalid project file");
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    if (!PrepDataSourceForQuorvaneProject(source, server))
        Raise(3, kFailure, "Failed to install destination data source - Invalid data source");
    const std::string catalog = CatalogOfProject(path);
    mark.Begin(source->GetServer());
    CCorvantisDBCreator::ReachedStep("copy marked");

    // The catalog the server knows this case by: the one its connection opened.
    const std::string sourceCatalog = GetConnParams() ? GetConnParams()->GetInitialCatalog() : std::string();
    try {
        Step(progress, "Extracting data source");
        std::string error;
        if (!Backup(sourceCatalog, mark.BackupPath(), &error, true))
            Raise(3, kFailure, "Failed to create data source - " + error);
        CCorvantisDBCreator::ReachedStep("copy backed up");
        Step(progress, "Prepare to install data source");
        Step(progress, "Installing data source");
        if (!RestoreProjectCatalog(source->GetServer(), catalog, mark.BackupPath(), error))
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
        XFileStatus folder;
        if (!XFile::GetStatus(project.GetDataDir().c_str(), folder))
            Raise(2, "Unable to access project files.", "");
        CCorvantisDBCreator::ReachedStep("copy folders");
        Step(progress, "Write project file to disk");
        project.Write(path, false);
    } catch (...) {
        destination->Close();
        mark.Undo();
        throw;
    }
    CCorvantisDBCreator::ReachedStep("copy written");
    mark.End();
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
