/*
 * Creates the import's target folder through the mapped host path and reports the outcome as
 * Windows error numbers. CreateFolder looks at what already exists before it creates anything, so
 * a folder and a file in the way get different results.
 */
#include "qvadmin/repoimport/CUpgradeTargetFolder.h"

#include "platform/win/PathMap.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace UpgradeTargetFolder {

namespace {
constexpr unsigned kCannotMake = 82; // ERROR_CANNOT_MAKE
} // namespace

unsigned CreateFolder(const std::string& folder)
{
    std::string os;
    if (!XOSPath(folder, os) || os.empty())
        return ERROR_PATH_NOT_FOUND;
    // The length check keeps a bare "/" whole.
    while (os.size() > 1 && os.back() == '/')
        os.pop_back();
    std::error_code error;
    const auto status = std::filesystem::status(os, error);
    if (std::filesystem::is_directory(status))
        return ERROR_ALREADY_EXISTS;
    if (std::filesystem::exists(status))
        return ERROR_FILE_EXISTS;
    if (std::filesystem::create_directories(os, error))
        return 0;
    // False without an error means the folder appeared after the status check, so it counts as
    // already there.
    if (!error)
        return ERROR_ALREADY_EXISTS;
    switch (error.value()) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    default: return kCannotMake;
    }
}

std::string WithFinalSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder;
    return folder + (PathMap::IsWindowsForm(folder) ? "\\" : "/");
}

} // namespace UpgradeTargetFolder
