/*
 * Walks folder trees with the wildcard finder and copies, moves, deletes or lists what it finds.
 * CopyFolder and ListFiles keep a fixed root and pass a growing relative path down the recursion,
 * so a source and its destination differ only in their root; DeleteFolder passes the whole path.
 * Names are joined as plain text, so each folder string must already end with its separator. What
 * to skip, what to force and how one file is copied are asked of virtual methods, which a subclass
 * can replace.
 */
#include "fileutil/files/CStdFolderCopy.h"

#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/XDirectory.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/XOSPath.h"

#include <unistd.h>

#include <cstring>

namespace {
constexpr const char* kSource = "StdFolderCopy";

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Points into the name's own buffer, dot included ("a.tar.gz" gives ".gz"), so it lives no longer
// than the string. A name without a dot gives null, which an override of IsSkippedExtension must
// accept.
const char* ExtensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? nullptr : name.c_str() + dot;
}

// Reads the whole folder before the caller acts, so files made or deleted in the caller's loop
// cannot disturb a running search. A search that fails to start gives an empty list, just as an
// empty folder would.
std::vector<XFindRecord> List(const std::string& pattern)
{
    std::vector<XFindRecord> entries;
    XFileFinder finder;
    XFindRecord record;
    const int handle = finder.FindFirst(pattern.c_str(), record);
    if (handle < 0)
        return entries;
    do
        entries.push_back(record);
    while (finder.FindNext(handle, record) == 0);
    return entries;
}

// Drops the last character without looking at it, trusting it to be the separator. The root "/"
// becomes empty, which is why the folder maker in CopyFolder passes over empty names.
std::string WithoutLast(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }
} // namespace

// The walks rely on this hook alone to stay out of "." and "..", so an override has to refuse them
// too or the recursion would not end.
bool CStdFolderCopy::IsSkippedFolder(const char* name) { return IsDotName(name); }
bool CStdFolderCopy::IsSkippedExtension(const char*) { return false; }
bool CStdFolderCopy::ForceCopy(const char*) { return false; }

bool CStdFolderCopy::CopyOneFile(const char* source, const char* destination)
{
    return CopyFileNoReplace(source, destination);
}

void CStdFolderCopy::CopyFolder(std::string& sourceRoot, std::string& relativePath, std::string& destinationRoot)
{
    const char sep = FolderSeparator(sourceRoot);
    auto ensure = [](const std::string& folder) {
        if (!folder.empty() && !PathExists(folder) && !MakeFolder(folder) && CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebug(("Failed to create folder: " + folder).c_str());
    };
    // MakeFolder makes one level only: the parent of the destination root must be there already,
    // and each deeper level is made by its own call before anything is copied into it.
    ensure(WithoutLast(destinationRoot));
    if (!relativePath.empty())
        ensure(WithoutLast(destinationRoot + relativePath));

    for (const XFindRecord& e : List(sourceRoot + relativePath + "*.*")) {
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            if (!IsSkippedFolder(e.name.c_str())) {
                // A new string for the subfolder leaves this level's relative path intact for the
                // entries still to come: "docs/" and "a" give "docs/a/".
                std::string sub = relativePath + e.name + sep;
                CopyFolder(sourceRoot, sub, destinationRoot);
            }
            continue;
        }
        // Empty files are passed over before the move step, so a move leaves them in the source.
        if (IsSkippedExtension(ExtensionOf(e.name)) || e.size == 0)
            continue;
        const std::string source = sourceRoot + relativePath + e.name;
        const std::string destination = destinationRoot + relativePath + e.name;
        // A missing destination, the overwrite flag or ForceCopy settles it; the newer-only rule
        // is asked only when none of them does.
        bool copy = !PathExists(destination) || m_bOverwrite || ForceCopy(e.name.c_str());
        if (!copy && m_bOnlyNewer) {
            // Refresh a copy from a newer source, but keep a destination changed since it was
            // copied (its last write is later than its creation).
            XFileStatus s, d;
            int64_t created = 0;
            // A copy keeps its source's write time, so an untouched one is not later than its
            // creation. Created at 150 with write time 100, it is refreshed from a source written
            // at 200; edited at 180 it fails 180 <= 150 and stays.
            copy = XFile::GetStatus(source.c_str(), s) && XFile::GetStatus(destination.c_str(), d) &&
                   FileCreationTime(destination, created) && d.m_mtime < s.m_mtime && d.m_mtime <= created;
        }
        if (!copy)
            continue; // the source stays too: it was not copied over
        // CopyOneFile refuses an existing destination, so the old file has to go first.
        if (PathExists(destination))
            SetNormalAndDelete(destination);
        // Progress is per file: 0 before the copy and 100 after it, whether or not the copy
        // succeeded.
        if (m_pfnProgress)
            m_pfnProgress(source.c_str(), 0, m_pUserData);
        const bool copied = CopyOneFile(source.c_str(), destination.c_str());
        if (m_pfnProgress)
            m_pfnProgress(source.c_str(), 100, m_pUserData);
        // A move deletes the source only once the destination holds it.
        if (m_bDeleteSource && copied && PathExists(destination))
            SetNormalAndDelete(source);
    }
}

// Contents go before the folder because rmdir takes only an empty one. A file that stays behind
// therefore shows up as a warning about its folder; the caller gets no result.
void CStdFolderCopy::DeleteFolder(std::string& path)
{
    const char sep = FolderSeparator(path);
    for (const XFindRecord& e : List(path + "*.*")) {
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            if (!IsSkippedFolder(e.name.c_str())) {
                std::string sub = path + e.name + sep;
                DeleteFolder(sub);
            }
        } else {
            SetNormalAndDelete(path + e.name);
        }
    }
    std::string os;
    const std::string folder = WithoutLast(path);
    // The removal is part of the condition and comes before the log test, so it runs at any log
    // level.
    if ((!XOSPath(folder, os) || os.empty() || rmdir(os.c_str()) != 0) && CXLogEnabled(CXLOG_WARN))
        CXLogPPWarn(("Failed to delete folder " + folder + CXLogLocation(kSource, __LINE__, __PRETTY_FUNCTION__)).c_str());
}

bool CStdFolderFileList::IsSkippedFolder(const char* name) { return IsDotName(name); }
bool CStdFolderFileList::IsSkippedExtension(const char*) { return false; }

// Adds to m_files without clearing it, so several calls collect into one list. One search serves
// files and subfolders alike: a subfolder is entered only when the pattern finds it too.
void CStdFolderFileList::ListFiles(std::string& root, std::string& relativePath, std::string& pattern)
{
    if (!PathExists(WithoutLast(root)))
        return;
    const char sep = FolderSeparator(root);
    for (const XFindRecord& e : List(root + relativePath + pattern)) {
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            if (!IsSkippedFolder(e.name.c_str())) {
                std::string sub = relativePath + e.name + sep;
                ListFiles(root, sub, pattern);
            }
        } else if (!IsSkippedExtension(ExtensionOf(e.name)) && e.size != 0) {
            m_files.push_back(root + relativePath + e.name);
        }
    }
}
