#include "wordindex/files/CCreateSearchFiles.h"

#include "fileutil/files/XErrHandler.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "platform/win/WinError.h"
#include "platform/win/WinMappedFile.h"
#include "wordindex/files/WordIndexFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace WIF = WordIndexFiles;

const char* const CCreateSearchFiles::kIndexFiles[13] = {
    WIF::kLoginLock, WIF::kBuildLock,   WIF::kText,       WIF::kPara,    WIF::kPage,
    WIF::kVTPage,    WIF::kLookWord,    WIF::kLookText,   WIF::kLookPara, WIF::kLookPage,
    WIF::kVTLookPage, WIF::kLookDoc,    WIF::kLookVTImage,
};

namespace {
std::string WithoutClosingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Whether a file or a symbolic link stands where a folder is looked for; asked of the path
// without its closing slash, through which a link would be followed.
bool IsNoFolder(const std::string& folder)
{
    return WinPathKind(WithoutClosingSlash(folder)) == 1;
}

bool IsLockFile(const char* name)
{
    const std::string text = name;
    return text == WIF::kLoginLock || text == WIF::kBuildLock;
}

// Makes the file empty. A lock file is never mapped, so it is cut beside its holders as the run
// time's shared open did; a data file is cut only when nobody holds it, since a reader's mapping
// of it would fault.
bool CreateEmptyFile(const std::string& path, bool lockFile)
{
    if (WIF::RefusedAsLink(path))
        return false;
    WinFd file = WinOpenFile(path, GENERIC_WRITE, lockFile ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, CREATE_ALWAYS);
    return file.Valid();
}

// The folders above the index may be reached through links (a case on another disk); the
// index's own folder is made as a folder of its own.
bool CreateFolderWithParents(const std::string& folder)
{
    const std::string path = WithoutClosingSlash(folder);
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const bool parent = slash != std::string::npos;
        const std::string level = parent ? path.substr(0, slash) : path;
        std::error_code error;
        if (!WinCreateFolder(level) && WinPathKind(level) != 2 && !(parent && std::filesystem::is_directory(level, error)))
            return false;
        if (!parent)
            return true;
    }
}
} // namespace

bool CCreateSearchFiles::CreateIndexFiles(const std::string& folder)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CCreateSearchFiles::CreateIndexFiles");
    // The folder may exist already, but not as a link: the files would be made in its target.
    if (WIF::RefusedAsLink(folder))
        return false;
    WinCreateFolder(WithoutClosingSlash(folder));
    for (const char* name : kIndexFiles) {
        const std::string path = WIF::FilePath(folder, name);
        if (!CreateEmptyFile(path, IsLockFile(name))) {
            const DWORD error = GetLastError();
            CXLOG_REPORT(CXLOG_ERROR, "failed to create " + path + ", because " + FormatErrorMessage(error));
            return false;
        }
    }
    return true;
}

bool CCreateSearchFiles::CreateEmptyIndex(const std::string& mainFolder)
{
    const std::string folder = WIF::AsFolder(mainFolder);
    if (WIF::RefusedAsLink(folder))
        return false;
    if (WinPathKind(WithoutClosingSlash(folder)) == 2 && RemoveTree(folder) != 0)
        return false;
    if (!CreateFolderWithParents(folder))
        return false;
    const std::string wheel = WithoutClosingSlash(WIF::WordWheelFolder(folder, 0));
    if (!WinCreateFolder(wheel) && WinPathKind(wheel) != 2)
        return false;
    return CreateIndexFiles(WIF::IndexFolder(folder, 0));
}

bool CCreateSearchFiles::DeleteIndexFolder(const std::string& folder)
{
    // A link in the folder's place goes as a link: the folder it points at is no build's.
    if (IsNoFolder(folder))
        return WinDeleteFile(WithoutClosingSlash(folder));
    const std::string login = WIF::FilePath(folder, WIF::kLoginLock);
    if (WinPathKind(login) != 0) {
        WinFd exclusive = WinOpenFile(login, GENERIC_READ, 0, OPEN_EXISTING);
        if (!exclusive.Valid()) {
            CXLOG_REPORT(CXLOG_INFO,
                         "Failed to get exclusive lock on word index login file. Cannot delete word index folder. czDir=" +
                             folder);
            return false;
        }
        // Deleted while the lock is still held, so that a client starting now finds no login
        // file rather than a folder half gone.
        if (!WinDeleteFile(login))
            return false;
    }
    StepHook::Reached("index folder unlocked");
    const uint32_t code = RemoveTree(folder);
    if (code != 0) {
        CXLOG_REPORT(CXLOG_INFO,
                     "Failed to delete word index folder " + folder + ", return code = " + std::to_string(code));
        return false;
    }
    return true;
}

uint32_t CCreateSearchFiles::RemoveTree(const std::string& folder)
{
    if (IsNoFolder(folder))
        return WinDeleteFile(WithoutClosingSlash(folder)) ? 0 : GetLastError();
    const std::string base = WIF::AsFolder(folder);
    std::vector<WinFolderEntry> entries;
    if (!WinListFolder(base, entries))
        return GetLastError();
    for (const WinFolderEntry& entry : entries) {
        if (entry.folder) {
            if (const uint32_t code = RemoveTree(base + entry.name))
                return code;
        } else if (!WinDeleteFile(base + entry.name)) {
            return GetLastError();
        }
    }
    return WinRemoveFolder(WithoutClosingSlash(base)) ? 0 : GetLastError();
}
