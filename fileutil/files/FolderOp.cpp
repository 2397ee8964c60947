/*
 * Checks, creates, copies, counts and deletes the folder tree at one path, and finds files by
 * wildcard. The public methods test m_path and hand over to a recursive helper that lists one
 * level with Entries and builds child paths with Join. SetPath leaves m_path empty for a path it
 * refuses, and that emptiness is what the other methods look for. Copy and delete stop at the
 * first failure, leave its text in m_error and do not undo what was done. FolderFileFinder shares
 * the listing but keeps its own counters.
 */
#include "fileutil/files/FolderOp.h"

#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/FileOp.h"
#include "fileutil/files/XDirectory.h"
#include "foundation/text/LTrace.h"
#include "foundation/text/LWildcardList.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

using QVFC::LString;
using QVFC::LTrace;
using QVFC::LWildcardList;

namespace {
// The listing is complete before the caller starts, so deleting entries cannot upset the search.
// The dot names are dropped here, which lets the recursive helpers enter each folder they are
// given. A folder that cannot be searched looks like an empty one.
std::vector<XFindRecord> Entries(const LString& folder)
{
    std::vector<XFindRecord> out;
    XFileFinder finder;
    XFindRecord record;
    const int handle = finder.FindFirst((FolderOp::AddTrailingBackslash(folder) + "*.*").c_str(), record);
    if (handle < 0)
        return out;
    do {
        if (record.name != "." && record.name != "..")
            out.push_back(record);
    } while (finder.FindNext(handle, record) == 0);
    return out;
}

LString Join(const LString& folder, const std::string& name) { return FolderOp::AddTrailingBackslash(folder) + name; }

bool Accessible(const LString& path)
{
    std::string os;
    return XOSPath(path, os) && !os.empty() && access(os.c_str(), F_OK) == 0;
}

std::string SystemText(uint32_t code)
{
    std::string text = Win32ErrorText(code);
    // Line ends at the end of the system's text would break up the log lines it is put into.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

FolderOp::FolderOp(FolderOpUser* user) : m_user(user) {}

// A constructor cannot return false, so a refused path shows only as an empty GetPath(), which
// CopyFolder tests after making its helper object.
FolderOp::FolderOp(const char* path, FolderOpUser* user) : m_user(user) { SetPath(path); }

LString FolderOp::AddTrailingBackslash(const LString& text)
{
    // Empty text stays empty; a separator added to it would turn "no folder" into the root.
    if (text.empty() || text.back() == '\\' || text.back() == '/')
        return text;
    return text + FolderSeparator(text);
}

bool FolderOp::Exists() const { return !m_path.empty() && Accessible(m_path); }

bool FolderOp::SetPath(const char* path)
{
    const LString tidy = TidyOpPath(path);
    // A refused path also drops the earlier one, so later calls fail instead of working on the old
    // folder.
    if (!IsValidPath(tidy.c_str())) {
        m_path.clear();
        return false;
    }
    m_path = tidy;
    return true;
}

// Accepts three forms: a POSIX path from "/", a share such as "\\srv\cases", and a drive path such
// as "C:\cases". Text that starts with backslashes but does not fit the share test falls through
// to the drive test and fails there. m_error is written only on failure.
bool FolderOp::IsValidPath(const char* text)
{
    LTrace trace("FolderOp", "IsValidPath");
    const std::string path = text ? text : "";
    const bool posix = !path.empty() && path[0] == '/';
    if (path.size() > 4 && path[0] == '\\' && path[1] == '\\' && std::isalnum(static_cast<unsigned char>(path[2]))) {
        // The first special character after the server name must be the backslash that ends it. In
        // "\\srv\cases" it is found at 5; "\\srv" has none and is refused, and a find at 3 means a
        // server name of one character, refused too.
        const size_t end = path.find_first_of("/|<>*?\"\\", 3);
        if (end == std::string::npos || end == 3 || path[end] != '\\') {
            trace.Error("Invalid path=%s", path.c_str());
            m_error = "Invalid path";
            return false;
        }
    } else if (!posix) {
        if (path.empty() || !std::isalpha(static_cast<unsigned char>(path[0]))) {
            trace.Info("Invalid drive letter:%s", path.c_str());
            m_error = "Invalid drive letter";
            return false;
        }
        if (path.size() < 2 || path[1] != ':') {
            trace.Error("Missing ':' in %s", path.c_str());
            m_error = "Expected ':' after drive letter";
            return false;
        }
        if (path.size() < 3 || path[2] != '\\') {
            trace.Error("Missing '\\' in %s", path.c_str());
            m_error = "Expected '\\' after ':'";
            return false;
        }
    }
    // A slash is barred only in the Windows forms, where TidyOpPath has already turned slashes
    // into backslashes.
    if (path.find_first_of(posix ? "|<>*?\"" : "/|<>*?\"") != std::string::npos) {
        trace.Error("Weird characters in %s", path.c_str());
        m_error = LString::Formatted("Weird characters in %s", path.c_str());
        return false;
    }
    return true;
}

// Makes the missing levels from the top down, since MakeFolder makes just one: "/a/b" tries "/a"
// and then "/a/b". Levels made before a failure stay.
bool FolderOp::Create()
{
    LTrace trace("FolderOp", "Create");
    if (m_path.empty()) {
        m_error = "Invalid path";
        return false;
    }
    if (Exists())
        return true;
    // Skips the drive root: the search in "C:\a\b" starts behind "C:\", so the first level tried
    // is "C:\a".
    size_t start = 3;
    const char sep = FolderSeparator(m_path);
    if (m_path[0] == '/')
        start = 1;
    else if (m_path.rfind("\\\\", 0) == 0) {
        const size_t server = m_path.find('\\', 2);
        if (server == std::string::npos) {
            trace.Error("Invalid path=%s", m_path.c_str());
            m_error = "Invalid path";
            return false;
        }
        // The first level of "\\srv\cases\x" is then "\\srv\cases"; a server by itself is no
        // folder to make.
        start = server + 1;
    }
    for (size_t pos = m_path.find(sep, start);; pos = m_path.find(sep, pos + 1)) {
        // The round that finds no further separator takes the whole path, and the loop ends after
        // it.
        const LString level = pos == std::string::npos ? m_path : LString(m_path.substr(0, pos));
        if (!level.empty() && !Accessible(level) && !MakeFolder(level)) {
            m_error = LString::Formatted("Could not create directory: %s", level.c_str());
            trace.Error("Couldn't Create:%s", level.c_str());
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    return true;
}

// Without a user the answer stays 0, which means go on; 1 or 2 means stop. Only CopyFolder acts on
// the result; counting and deleting call this just to report the file.
bool FolderOp::Tell(const LString& file)
{
    int answer = 0;
    if (m_user)
        m_user->OnFolderOpFile(file.c_str(), &answer);
    return answer != 1 && answer != 2;
}

bool FolderOp::Copy(const char* destination, const char* include, const char* exclude, bool keepReadOnly)
{
    LTrace trace("FolderOp", "Copy");
    if (m_path.empty()) {
        m_error = "Invalid source path";
        return false;
    }
    const LString dest = TidyOpPath(destination);
    if (!IsValidPath(dest.c_str())) {
        // Replaces the more exact text IsValidPath left, so that the caller sees which of the two
        // paths was wrong.
        m_error = "Invalid destination path";
        trace.Error("Invalid path:%s", dest.c_str());
        return false;
    }
    const LWildcardList in(include ? include : ""), out(exclude ? exclude : "");
    m_destination = dest;
    return CopyFolder(m_path, dest, in, out, keepReadOnly);
}

bool FolderOp::CopyFolder(const LString& source, const LString& destination, const LWildcardList& include,
                          const LWildcardList& exclude, bool keepReadOnly)
{
    LTrace trace("FolderOp", "CopyFolder");
    if (!Accessible(destination)) {
        // A separate object makes the folder, so this one's path stays as it is; it has no user
        // because no file is visited.
        FolderOp maker(destination.c_str(), nullptr);
        if (maker.GetPath().empty() || !maker.Create()) {
            m_error = SystemText(GetLastError());
            trace.Error("Couldn't create folder(%s):%s", destination.c_str(), m_error.c_str());
            return false;
        }
    }
    for (const XFindRecord& e : Entries(source)) {
        // The lists apply to folder names too: a subfolder that is not included, or is excluded,
        // is left out with all it holds. CountFolder uses the same test, so both choose the same
        // files.
        if (!include.Matches(e.name) || exclude.Matches(e.name))
            continue;
        const LString from = Join(source, e.name), to = Join(destination, e.name);
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            if (!CopyFolder(from, to, include, exclude, keepReadOnly))
                return false;
            continue;
        }
        // A stop asked for by the user returns false without setting m_error.
        if (!Tell(from))
            return false;
        // CopyFileNoReplace refuses an existing destination, so a file already there is deleted
        // first, read-only or not.
        if (PathExists(to))
            SetNormalAndDelete(to);
        if (!CopyFileNoReplace(from, to)) {
            m_error = SystemText(GetLastError());
            trace.Error("Couldn't copy file(%s):from %s to %s", m_error.c_str(), from.c_str(), to.c_str());
            return false;
        }
        std::string os;
        struct stat st {};
        // The copy of a read-only source is made read-only; unless that is wanted, the owner's
        // write bit is added here (0444 becomes 0644). A failure in this step does not fail the
        // copy.
        if (!keepReadOnly && XOSPath(to, os) && stat(os.c_str(), &st) == 0)
            chmod(os.c_str(), (st.st_mode & 07777) | S_IWUSR);
    }
    return true;
}

int FolderOp::CountFiles(const char* include, const char* exclude)
{
    if (m_path.empty())
        return 0;
    const LWildcardList in(include ? include : ""), out(exclude ? exclude : "");
    return CountFolder(m_path, in, out);
}

// Counts files only, adding up the levels below; a folder is entered but not counted itself. The
// user is told of each file, but the answer cannot stop the count.
int FolderOp::CountFolder(const LString& folder, const LWildcardList& include, const LWildcardList& exclude)
{
    int count = 0;
    for (const XFindRecord& e : Entries(folder)) {
        if (!include.Matches(e.name) || exclude.Matches(e.name))
            continue;
        const LString path = Join(folder, e.name);
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            count += CountFolder(path, include, exclude);
        } else {
            Tell(path);
            ++count;
        }
    }
    return count;
}

bool FolderOp::Delete(bool testRun)
{
    LTrace trace("FolderOp", "Delete");
    if (m_path.empty()) {
        trace.Error("Path '' is not valid");
        m_error = "Invalid path";
        return false;
    }
    // A folder that is not there counts as deleted, so a second delete succeeds as well.
    if (!Exists()) {
        trace.Info("Folder '%s' does not exist", m_path.c_str());
        return true;
    }
    return DeleteFolder(m_path, testRun);
}

// Goes depth first, because rmdir removes only an empty folder. A test run takes the same path
// through the tree and ends at the first file that fails its probe, with nothing removed.
bool FolderOp::DeleteFolder(const LString& folder, bool testRun)
{
    LTrace trace("FolderOp", "Delete");
    const std::vector<XFindRecord> entries = Entries(folder);
    if (entries.empty())
        trace.Info("Failed to find first file matching '%s'", (AddTrailingBackslash(folder) + "*.*").c_str());
    for (const XFindRecord& e : entries) {
        const LString path = Join(folder, e.name);
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            if (!DeleteFolder(path, testRun))
                return false;
            continue;
        }
        Tell(path);
        std::string os;
        if (!XOSPath(path, os) || os.empty()) {
            m_error = SystemText(ERROR_PATH_NOT_FOUND);
            return false;
        }
        if (testRun) {
            // The probe opens the file for writing and tries its lock; 0 means neither was
            // refused.
            if (const uint32_t error = ProbeDeletable(os)) {
                m_error = SystemText(error);
                trace.Error("Test run shows we cannot delete '%s': %s", path.c_str(), m_error.c_str());
                return false;
            }
            trace.Info("Test runs shows we can delete '%s'", path.c_str());
        } else if (unlink(os.c_str()) != 0) {
            m_error = SystemText(Win32ErrorFromErrno(errno));
            return false;
        }
    }
    if (!entries.empty())
        trace.Info("Finished finding files");
    std::string os;
    XOSPath(folder, os);
    if (testRun) {
        // The files are still there in a test run, so rmdir cannot be tried; write access to the
        // folder is checked in its place.
        if (access(os.c_str(), W_OK) != 0) {
            m_error = "Can't delete read-only directory";
            trace.Error("Can't delete directory '%s' - it is read only", folder.c_str());
            return false;
        }
        return true;
    }
    if (rmdir(os.c_str()) != 0) {
        m_error = SystemText(Win32ErrorFromErrno(errno));
        trace.Error("Can't remove directory '%s': %s", folder.c_str(), m_error.c_str());
        return false;
    }
    return true;
}

// The buffer is written even when there is no error, then as an empty string. Text that is too
// long is cut to length - 1 characters, and the result tells whether there was any text.
bool FolderOp::GetLastErrorText(char* buffer, int length) const
{
    if (!buffer || length <= 0)
        return false;
    std::snprintf(buffer, static_cast<size_t>(length), "%s", m_error.c_str());
    return !m_error.empty();
}

FolderFileFinder::FolderFileFinder(const LString& root, const LString& patterns, void* user, Callback callback)
    : m_root(root), m_patterns(patterns), m_user(user), m_callback(callback)
{
}

// Clears the list and both counters, so one finder can be used again. False means the callback
// stopped the walk; the paths found up to then stay in the list.
bool FolderFileFinder::Find(std::vector<LString>& found)
{
    found.clear();
    m_files = 0;
    m_folders = 0;
    return Walk(m_root, found);
}

bool FolderFileFinder::Walk(const LString& folder, std::vector<LString>& found)
{
    const LWildcardList patterns(m_patterns);
    for (const XFindRecord& e : Entries(folder)) {
        const LString path = Join(folder, e.name);
        // Folders are entered whether or not their name matches: here the patterns choose files
        // only, unlike in FolderOp.
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            ++m_folders;
            // Called once for each folder, before it is entered, with the totals so far: one
            // matching file followed by a first subfolder gives 1 and 1. False ends the whole walk
            // through each level's return.
            if (m_callback && !m_callback(m_user, m_files, m_folders))
                return false;
            if (!Walk(path, found))
                return false;
        } else if (patterns.Matches(e.name)) {
            found.push_back(path);
            ++m_files;
        }
    }
    return true;
}
