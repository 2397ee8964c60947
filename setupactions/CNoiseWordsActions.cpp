#include "setupactions/CNoiseWordsActions.h"

#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/msi/CMsiNotifier.h"
#include "platform/msi/MsiQuery.h"
#include "platform/win/WinError.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

const char* const CNoiseWordsActions::kEarlierProduct = "{A5D4A948-B9AB-4615-AC1D-B3F6807883D2}";
const char* const CNoiseWordsActions::kScriptComponent = "{75E1973B-A7EB-40E3-9009-0DBEE7A71A43}";

std::string CNoiseWordsActions::NoiseWordsFolder(const std::string& caseRoot)
{
    size_t cut = caseRoot.rfind('\\');
    std::string parent = cut == std::string::npos ? std::string() : caseRoot.substr(0, cut);
    if (parent.empty() || parent.back() == '\\')
        return std::string();
    size_t last = parent.rfind('\\');
    std::string name = last == std::string::npos ? parent : parent.substr(last + 1);
    return parent + "\\" + name;
}

UINT CNoiseWordsActions::GetNoiseWordsPath()
{
    MSIHANDLE handle = InstallHandle();
    char none[1] = {0};
    DWORD size = 0;
    UINT result = MsiGetPropertyA(handle, "CASE_ROOT", none, &size);
    std::string value;
    if (result == ERROR_MORE_DATA) {
        std::vector<char> buffer(size_t(size) + 1, '\0');
        size = DWORD(buffer.size());
        result = MsiGetPropertyA(handle, "CASE_ROOT", buffer.data(), &size);
        buffer.back() = '\0';
        value = buffer.data();
    }
    if (result != ERROR_SUCCESS) {
        LogFormat("Failure to get CASE_ROOT -> Error: %d", int(result));
        return result;
    }
    size_t first = value.find_first_not_of('\\');
    value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of('\\') - first + 1);
    LogInfo("CASE_ROOT: " + value);
    std::string folder = NoiseWordsFolder(value);
    if (folder.empty())
        return ERROR_SUCCESS;
    result = MsiSetTargetPathA(handle, "NOISE_WORDS", folder.c_str());
    if (result != ERROR_SUCCESS) {
        LogInfo("CASE_ROOT: " + folder);
        LogFormat("Failure to set NOISE_WORDS -> Error: %d", int(result));
        MessageBoxA(nullptr, "The installer was unable to set the path for the noise words file.", kSetupCaption,
                    MB_OK);
        return result;
    }
    return ERROR_SUCCESS;
}

bool CNoiseWordsActions::CopyFolderContents(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    if (error || !fs::is_directory(to, error))
        return false;
    bool ok = true;
    fs::directory_iterator entries(from, error);
    if (error)
        return false;
    for (const auto& entry : entries) {
        fs::path target = fs::path(to) / entry.path().filename();
        fs::file_status status = entry.symlink_status(error);
        if (error) {
            ok = false;
            continue;
        }
        if (fs::is_directory(status)) {
            ok = CopyFolderContents(entry.path(), target) && ok;
        } else if (fs::is_regular_file(status) || fs::is_symlink(status)) {
            // Beside it first, so a break leaves the earlier file or the whole new one.
            fs::path part = fs::path(to) / ("." + entry.path().filename().string() + ".part");
            fs::remove(part, error);
            fs::copy(entry.path(), part, fs::copy_options::copy_symlinks, error);
            if (!error)
                fs::rename(part, target, error);
            if (error) {
                fs::remove(part, error);
                ok = false;
            }
        }
    }
    return ok;
}

UINT CNoiseWordsActions::MigrateGlobalSettings()
{
    const char* name = "MigrateGlobalSettings";
    LogFormat("> %s()", name);
    char keyFile[260] = {0};
    DWORD size = sizeof keyFile;
    if (MsiGetComponentPathA(kEarlierProduct, kScriptComponent, keyFile, &size) != INSTALLSTATE_LOCAL) {
        LogInfo("No script files found for migration.");
        LogFormat("< %s()", name);
        return ERROR_SUCCESS;
    }
    std::string path = SetupPath(keyFile);
    size_t cut = path.rfind('/');
    if (path.empty() || cut == std::string::npos || cut + 1 == path.size()) {
        LogError(name, 65, long(ERROR_BAD_PATHNAME));
        LogFormat("< %s()", name);
        return ERROR_SUCCESS;
    }
    std::string folder = cut == 0 ? "/" : path.substr(0, cut);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        LogFormat("The script folder %s was not found.", folder.c_str());
        LogFormat("< %s()", name);
        return ERROR_SUCCESS;
    }
    std::string pattern = (folder == "/" ? "" : folder) + "/*";
    char destination[260] = {0};
    size = sizeof destination;
    UINT read = MsiGetPropertyA(InstallHandle(), "CustomActionData", destination, &size);
    if (read != ERROR_SUCCESS) {
        LogError(name, 55, long(read));
        LogFormat("< %s()", name);
        return ERROR_SUCCESS;
    }
    std::string to = destination[0] ? SetupPath(destination) : std::string();
    if (to.empty() || !CopyFolderContents(folder, to))
        LogFormat("ERROR: Failed to copy files from %s to %s", pattern.c_str(), destination);
    LogFormat("< %s()", name);
    return ERROR_SUCCESS;
}
