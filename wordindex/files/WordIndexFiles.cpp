/*
 * Builds the index tree's folder and file names as plain strings, and tells whether a symbolic
 * link stands at a name or at the folder holding it. The name builders never touch the disk.
 * Folder builders pass their parent through AsFolder, so it may come with or without its closing
 * '/'. The link checks ask the file system anew at each call.
 */
#include "wordindex/files/WordIndexFiles.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"

#include <fcntl.h>

#include <filesystem>
#include <system_error>

namespace WordIndexFiles {

std::string AsFolder(const std::string& folder)
{
    // An empty name becomes "/", so MainFolder("") gives "/words.ftr/", at the root.
    return !folder.empty() && folder.back() == '/' ? folder : folder + '/';
}

std::string MainFolder(const std::string& contentFolder) { return AsFolder(contentFolder) + kMainFolder + '/'; }

std::string IndexFolder(const std::string& mainFolder, uint32_t build)
{
    return AsFolder(mainFolder) + std::to_string(build) + '/';
}

std::string WordWheelFolder(const std::string& mainFolder, uint32_t wordWheelBuild)
{
    return AsFolder(mainFolder) + "wheel." + std::to_string(wordWheelBuild) + '/';
}

std::string OlderWordWheelFolder(const std::string& mainFolder)
{
    return AsFolder(mainFolder) + kOlderWheelFolder + '/';
}

std::string WordIndexFileName(uint32_t number) { return std::to_string(number) + ".wix"; }
std::string RawHitFileName(uint32_t number) { return std::to_string(number) + ".wir"; }
std::string ImageCacheFileName(uint32_t number) { return std::to_string(number) + ".vtc"; }
std::string WordWheelFileName(uint32_t docId) { return std::to_string(docId) + ".idz"; }
std::string OlderWordWheelFileName(uint32_t docId) { return std::to_string(docId) + ".idx"; }
std::string WordWheelTextFileName(uint32_t docId) { return std::to_string(docId) + ".wrd"; }

// No '/' is put between the two: "a/3" and "5.wix" would give "a/35.wix".
std::string FilePath(const std::string& folder, const std::string& file) { return folder + file; }

bool IsLink(const std::string& path)
{
    std::string name = path;
    // With a closing '/' the system would follow the link and describe its target; the size test
    // keeps "/" itself.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    // With the error code a missing or unreadable name throws nothing and counts as no link.
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(name, error));
}

bool RefusedAsLink(const std::string& path)
{
    if (!IsLink(path))
        return false;
    CXLOG_REPORT(CXLOG_ERROR, "Refused to write " + path +
                                  ": it is a symbolic link, and the word index writes nothing through a link");
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

size_t HoldingFolderLength(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? 0 : slash;
}

namespace {

std::string HoldingFolder(const std::string& file) { return file.substr(0, HoldingFolderLength(file)); }

} // namespace

bool RefusedAsLinkOrInOne(const std::string& file)
{
    const std::string folder = HoldingFolder(file);
    // The file's own name is tested first, so one call logs at most one refusal.
    return RefusedAsLink(file) || (!folder.empty() && RefusedAsLink(folder));
}

bool FolderIsLink(const std::string& file)
{
    const std::string folder = HoldingFolder(file);
    return !folder.empty() && IsLink(folder);
}

int OpenFolderHandle(const std::string& folder)
{
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    // O_NOFOLLOW guards only the last part of the path. The caller must close the handle.
    return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace WordIndexFiles
