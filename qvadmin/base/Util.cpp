/*
 * Builds the paths of the program's data files and of the user's own files, and derives new names
 * by counting up a trailing number. GetUserPath builds on GetAppDataFolder, and StartPath falls
 * back on GetDocumentsFolder. The checks for existing files and folders use error codes, so a
 * failed check counts as "not there" instead of throwing.
 */
#include "qvadmin/base/Util.h"

#include "fileutil/files/XFileSys.h"
#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Util {

namespace {
constexpr const char* kUserFolderName = "Talmer Quorvane";
}

bool GetProgramFolderPath(std::string& path, const std::string& fileName, const std::string& extension)
{
    if (fileName.empty() || extension.empty())
        return false;
    // With the program at /opt/x/bin/admin, "a" and "dat" give /opt/x/bin/a.dat or, when only that
    // one exists, /opt/x/share/tavrel-admin/a.dat.
    const std::filesystem::path program(XFileSys::GetModulePath());
    const std::string folder = program.parent_path().string();
    // There are no drive letters here: the folder alone must be known.
    if (folder.empty())
        return false;
    const std::string name = fileName + (extension.front() == '.' ? "" : ".") + extension;
    std::string result = folder + "/" + name;
    std::error_code ignored;
    if (!std::filesystem::exists(result, ignored)) {
        const std::string installed = (program.parent_path().parent_path() / "share" / kDataFolderName / name).string();
        if (std::filesystem::exists(installed, ignored))
            result = installed;
    }
    path = std::move(result);
    return true;
}

std::string GetAppDataFolder()
{
    // The shell folders are set up by the first call that finds them missing.
    if (!QVFC::ShellFoldersInitialised())
        QVFC::InitShellFolderPaths();
    return QVFC::ShellFolders().appData;
}

std::string GetDocumentsFolder()
{
    QVFC::LString folder;
    QVFC::GetMyDocumentsPath(folder);
    std::string path = folder;
    // Stops at one character, so that the root "/" is not emptied.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string StartPath(const std::string& kept)
{
    // True for "C:" and "C:\", but not for "C:\a" with its four characters. The length is tested
    // before kept[1] is read.
    const bool driveRoot = kept.size() <= 3 && kept.size() >= 2 && kept[1] == ':';
    return kept.empty() || driveRoot ? GetDocumentsFolder() : kept;
}

std::string GetUserPath(const std::string& fileName, const std::string& extension)
{
    std::string folder = GetAppDataFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += kUserFolderName;
    folder += '/';
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            CXLOG_REPORT(CXLOG_ERROR, "Failed to create folder " + folder + " SHCreateDirectoryEx() returned " +
                                          error.message());
    }
    // The dot is always added here, so the extension must come without one, unlike in
    // GetProgramFolderPath.
    return folder + fileName + "." + extension;
}

std::string MakeNextUniqueName(const std::string& name)
{
    size_t digitsStart = name.size();
    // In "Case_9" the scan stops at index 5, the number is 9 and the underscore before it is
    // dropped too, giving "Case" and "_10". "Case5" has no underscore, so the whole name stays as
    // the base. Leading zeros are lost: "Case_009" also gives "Case_10".
    while (digitsStart > 0 && std::isdigit(static_cast<unsigned char>(name[digitsStart - 1])))
        --digitsStart;
    std::string base = name;
    long long number = 0;
    if (digitsStart < name.size()) {
        // A run of digits too long for a number counts from its last 18 digits.
        const std::string digits = name.substr(digitsStart);
        // Eighteen digits fit in a long long, also after the + 1 below, so stoll cannot throw for
        // range.
        number = std::stoll(digits.size() > 18 ? digits.substr(digits.size() - 18) : digits);
        // Something must stand before the underscore: "_7" stays whole and becomes "_7_8", as its
        // base would otherwise be empty.
        if (digitsStart > 1 && name[digitsStart - 1] == '_')
            base = name.substr(0, digitsStart - 1);
    }
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%lld", number + 1);
    return base + suffix;
}

} // namespace Util
