/*
 * Fills a new build folder from an existing one and removes folders with all they hold. Index
 * files are created first, then each fixed file is copied, then the numbered image caches until
 * one copy fails. A copy is written to a temporary file and takes the target's name only after it
 * has been fully written and closed, so a failure halfway leaves the old target as it was.
 * Deletion goes from the bottom up, since a folder can be removed only when it is empty.
 */
#include "wordindex/indexing/CCreateSearchDB.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/WinMappedFile.h"
#include "platform/win/WinRandom.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/files/WordIndexFiles.h"

#include <cstdio>
#include <vector>

namespace WIF = WordIndexFiles;

const char* const CCreateSearchDB::kCopiedFiles[10] = {
    WIF::kText,     WIF::kLookText, WIF::kPara,       WIF::kPage,    WIF::kVTPage,
    WIF::kLookPara, WIF::kLookPage, WIF::kVTLookPage, WIF::kLookDoc, WIF::kLookVTImage,
};

namespace {
constexpr uint32_t kLastImageCacheFile = 99999; // not tried

// Keeps the slash, so a name can be appended directly: "a/b.x" gives "a/". A path without a slash
// gives an empty string, which puts the temporary file in the current folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file of a unique name in the folder, made exclusively.
WinFd CreateTemporaryBeside(const std::string& folder, std::string& name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t number = 0;
        if (!RandomUInt32(number))
            return WinFd();
        char text[24];
        std::snprintf(text, sizeof text, "~cp%08X.tmp", number);
        name = folder + text;
        WinFd file = WinOpenFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
        // Only a name already taken is worth another number. Other errors go back at once as an
        // invalid file, with the error code still set for the caller.
        if (file.Valid() || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return WinFd();
}
} // namespace

bool CCreateSearchDB::CopyFileReplacing(const std::string& source, const std::string& target)
{
    // The source is only read: other clients may go on reading it.
    WinFd from = WinOpenFile(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!from.Valid())
        return false;
    std::string temporary;
    WinFd to = CreateTemporaryBeside(FolderOf(target), temporary);
    if (!to.Valid())
        return false;
    std::vector<uint8_t> buffer(256 * 1024);
    bool ok = true;
    for (;;) {
        size_t read = 0, written = 0;
        if (!WinReadFile(from.Get(), buffer.data(), buffer.size(), read)) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        // A short write counts as a failure, or a cut-off copy would replace the target.
        if (!WinWriteFile(to.Get(), buffer.data(), read, written) || written != read) {
            ok = false;
            break;
        }
    }
    // Close stands first so that it runs even after a failed copy. Its own failure also stops the
    // rename, as the last bytes may not have been stored.
    ok = to.Close() && ok && WinMoveFileReplace(temporary, target);
    if (!ok) {
        // Deleting the temporary file can change the error code, so the one found here is put back
        // for the caller.
        const DWORD error = GetLastError();
        WinDeleteFile(temporary);
        SetLastError(error);
    }
    return ok;
}

bool CCreateSearchDB::CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder,
                                            int rebuild)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CCreateSearchDB::CreateBuildIndexFiles");
    if (!CCreateSearchFiles::CreateIndexFiles(targetFolder))
        return false;
    if (rebuild)
        return true;
    // Folder and name are joined as they are, so both folder arguments must end in a slash.
    for (const char* name : kCopiedFiles)
        if (!CopyFileReplacing(sourceFolder + name, targetFolder + name))
            return false;
    // The viewer image cache files run 1, 2, 3 ... up to the first one missing.
    for (uint32_t n = 1; n < kLastImageCacheFile; ++n)
        if (!CopyFileReplacing(sourceFolder + WIF::ImageCacheFileName(n), targetFolder + WIF::ImageCacheFileName(n)))
            break;
    return true;
}

bool CCreateSearchDB::DeleteFolderTree(const std::string& folder)
{
    if (folder.empty())
        return false;
    // A link at the top goes as a link, as every link below it does: its target is no copy's.
    if (WIF::IsLink(folder)) {
        std::string link = folder;
        // With a slash at the end the path would mean the link's target, not the link. The size
        // test keeps a lone "/" whole.
        while (link.size() > 1 && link.back() == '/')
            link.pop_back();
        return WinDeleteFile(link);
    }
    const std::string base = WIF::AsFolder(folder);
    std::vector<WinFolderEntry> entries;
    if (!WinListFolder(base, entries) || entries.empty())
        return WinRemoveFolder(folder);
    for (const WinFolderEntry& entry : entries) {
        if (entry.folder) {
            // The nested call tests for a link again before it lists anything. Its failure ends
            // the loop, so the entries after it stay.
            if (!DeleteFolderTree(base + entry.name + '/'))
                return false;
        } else {
            // A file that cannot go keeps its folder; the removal below then fails.
            WinDeleteFile(base + entry.name);
        }
    }
    return WinRemoveFolder(folder);
}

bool CCreateSearchDB::CreateIndexFiles(const std::string& folder) { return CCreateSearchFiles::CreateIndexFiles(folder); }

bool CCreateSearchDB::DeleteIndexFolder(const std::string& folder)
{
    return CCreateSearchFiles::DeleteIndexFolder(folder);
}
