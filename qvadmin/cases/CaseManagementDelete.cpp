// Deleting a case's database, project file and content folder.
#include "qvadmin/cases/CCaseManagement.h"

#include "fileutil/progress/ReportException.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The content folder of a project file: its extension replaced by ".dir".
std::string ContentFolderOf(const std::string& path)
{
    return fs::path(path).replace_extension(".dir").string();
}

} // namespace

bool CCaseManagement::DeleteQuorvaneProject(const char* projectPath, const char* catalog, const char* server)
{
    CXLogPPDebug("bool CCaseManagement::DeleteQuorvaneProject(const char*)");
    const std::string given = projectPath ? projectPath : "";
    try {
        std::string path;
        if (!XOSPath(given, path) || path.empty()) {
            CXLogPPErrorF("Unable to delete project file: %s", given.c_str());
            return false;
        }
        std::error_code error;
        CQVProjectFile project;
        bool read = false;
        const std::string folder = ContentFolderOf(path);
        const bool folderMissing = !fs::exists(fs::symlink_status(folder, error));
        bool folderMade = false;
        if (fs::exists(path, error)) {
            try {
                read = project.Read(path);
            } catch (const CCXException& e) {
                // A project file is read only beside its content folder; one whose folder is
                // already gone still names the database to drop. The folder it names, when
                // it is the one deleted below, is made for the reading.
                std::error_code made;
                if (folderMissing &&
                    fs::path(project.GetDataDir()).lexically_normal() == fs::path(folder).lexically_normal() &&
                    fs::create_directory(folder, made)) {
                    folderMade = true;
                    try {
                        read = project.Read(path);
                    } catch (const CCXException&) {
                        read = false;
                    }
                }
                if (!read)
                    LogCXException(e, "CaseManagement", __LINE__);
            }
        }
        if (read) {
            CQVProjectDataSource* source = project.GetDataSource();
            if (!source || !source->Detach(path, true)) {
                if (folderMade)
                    fs::remove(folder, error); // nothing is deleted, nothing is left made
                return false;
            }
            CXLogPPInfo("database Deleted");
        } else {
            CXLogPPInfoF("Detach database failed as unable to read project file: %sWe will still attempt to delete the "
                         "files.",
                         given.c_str());
            // Without the file the repository's catalog names the database; left on its server its
            // name could not be used again.
            if (catalog && *catalog && server && *server) {
                CQVDataSqlServer source;
                source.SetCatalog(catalog);
                source.SetServer(server);
                if (source.Detach(path, true))
                    CXLogPPInfoF("database %s Deleted", catalog);
                else
                    CXLogPPErrorF("The database %s could not be dropped on %s", catalog, server);
            } else {
                CXLogPPInfoF("The case's database stays on its server: %s", catalog && *catalog ? catalog : "(unknown)");
            }
        }

        if (fs::remove(path, error) && !error) {
            CXLogPPInfo("project file deleted");
        } else {
            CXLogPPErrorF("Unable to delete project file: %s (%s)", given.c_str(),
                          error ? error.message().c_str() : strerror(ENOENT));
        }
        // remove_all deletes a symbolic link inside the folder, never what it points to.
        error.clear();
        if (folderMade)
            fs::remove(folder, error);
        error.clear();
        if (!folderMissing && fs::is_directory(fs::symlink_status(folder, error)) &&
            fs::remove_all(folder, error) != uintmax_t(-1) && !error)
            CXLogPPInfo("deleted project files");
        else
            CXLogPPErrorF("Unable to delete project files: %s", folder.c_str());
        return true;
    } catch (...) {
        ReportCurrentException();
    }
    return false;
}
