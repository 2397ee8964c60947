#include "fileutil/files/XDirectory.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XFolderPath.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return IsSep(folder.back()) ? folder + name : folder + XPathSeparator(folder) + name;
}

// The entries of a folder whose names match the run time's wildcard pattern, "." and ".."
// included. Links are reported as what they are, never as the folder they point to, so that
// removing a tree never reaches outside it.
bool ListMatching(const std::string& pattern, std::vector<XFindRecord>& out)
{
    out.clear();
    size_t sep = pattern.find_last_of("/\\");
    std::string folder = sep == std::string::npos ? "." : pattern.substr(0, sep + 1);
    std::string mask = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    if (mask.empty() || mask == "*.*")
        mask = "*";
    std::string os;
    if (!XOSPath(folder, os) || os.empty())
        return false;
    WinDirStream dir(opendir(os.c_str()));
    if (!dir)
        return false;
    while (dirent* entry = readdir(dir.Get())) {
        std::string name = entry->d_name;
        if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        struct stat st {};
        if (lstat((os + (IsSep(os.back()) ? "" : "/") + name).c_str(), &st) != 0)
            continue;
        XFindRecord record;
        record.name = name;
        record.attrib = S_ISDIR(st.st_mode) ? XFILE_ATTR_DIRECTORY : XFILE_ATTR_ARCHIVE;
        if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
            record.attrib |= XFILE_ATTR_READONLY;
        record.time_create = st.st_ctime;
        record.time_access = st.st_atime;
        record.time_write = st.st_mtime;
        record.size = static_cast<uint32_t>(st.st_size);
        out.push_back(record);
    }
    return !out.empty();
}

struct FinderTable {
    std::mutex mutex;
    int next = 1;
    std::map<int, std::pair<std::vector<XFindRecord>, size_t>> open;
};

FinderTable& Finders()
{
    static FinderTable table;
    return table;
}

XFileStatus StatusOf(const XFindRecord& record)
{
    XFileStatus status;
    status.m_ctime = record.time_create;
    status.m_atime = record.time_access;
    status.m_mtime = record.time_write;
    status.m_size = record.size;
    status.m_attribute = record.attrib;
    return status;
}

} // namespace

// ---- XFileFinder ------------------------------------------------------------------------------

XFileFinder::~XFileFinder()
{
    if (m_handle > 0) {
        std::lock_guard<std::mutex> lock(Finders().mutex);
        Finders().open.erase(m_handle);
    }
}

int XFileFinder::FindFirst(const char* pattern, XFindRecord& record)
{
    std::vector<XFindRecord> entries;
    if (!ListMatching(pattern ? pattern : "", entries))
        return -1;
    record = entries.front();
    std::lock_guard<std::mutex> lock(Finders().mutex);
    if (m_handle > 0)
        Finders().open.erase(m_handle);
    m_handle = Finders().next++;
    Finders().open[m_handle] = {std::move(entries), 1};
    return m_handle;
}

int XFileFinder::FindNext(int handle, XFindRecord& record)
{
    std::lock_guard<std::mutex> lock(Finders().mutex);
    auto it = Finders().open.find(handle);
    if (it == Finders().open.end() || it->second.second >= it->second.first.size())
        return -1;
    record = it->second.first[it->second.second++];
    return 0;
}

// ---- XDirectory -------------------------------------------------------------------------------

struct XDirectory::Enumeration {
    std::vector<XFindRecord> entries;
    size_t next = 0;
};

XDirectory::XDirectory() = default;

XDirectory::~XDirectory()
{
    Close();
}

bool XDirectory::Open(const char* path, int flags)
{
    std::string text = path ? path : "";
    m_name = XFolderName(path);
    if (!m_name.empty() && IsExistingFolder())
        return true;
    if (flags & 1)
        return Create((flags & 2) != 0);
    XRaiseError("XERR_FILEBADPATH", text.c_str());
    return false;
}

bool XDirectory::IsExistingFolder(XFileStatus* status) const
{
    return XIsExistingFolder(m_name, status);
}

bool XDirectory::Create(bool withParents)
{
    return XCreateFolder(m_name, withParents);
}

bool XDirectory::CreateWithQuery(const char* path, void* owner, const char* caption, bool& notFinished)
{
    (void)owner;
    notFinished = true;
    for (const std::string& level : XFolderLevels(path ? path : "")) {
        XDirectory sub;
        if (sub.Open(level.c_str(), 0))
            continue;
        std::string format;
        XLoadResData(format, "XDIR_CREATEDIR_QUERY");
        std::string question;
        if (!format.empty()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::vector<char> buffer(format.size() + level.size() + 64);
            std::snprintf(buffer.data(), buffer.size(), format.c_str(), level.c_str());
#pragma GCC diagnostic pop
            question = buffer.data();
        }
        if (XMessageBox(question, caption ? caption : "", XMB_YESNOCANCEL | XMB_ICONQUESTION) != XID_YES)
            return true;
        if (!sub.Create(false))
            return false;
    }
    notFinished = false;
    return true;
}

bool XDirectory::FindFirst(const char* pattern, bool withFolders, bool& found, XFileStatus& status,
                           std::string& name)
{
    name.clear();
    found = false;
    if (!Exists()) {
        XRaiseError("XERR_FILEBADPATH", m_name.c_str());
        return false;
    }
    Close();
    m_attributes = withFolders ? 0x37 : 0x27;
    m_find = std::make_unique<Enumeration>();
    ListMatching(Join(m_name, pattern && *pattern ? pattern : "*.*"), m_find->entries);
    m_findHandle = 1;
    return NextEntry(found, status, name);
}

bool XDirectory::NextEntry(bool& found, XFileStatus& status, std::string& name)
{
    while (m_find->next < m_find->entries.size()) {
        const XFindRecord& record = m_find->entries[m_find->next++];
        if (record.name == "." || record.name == "..")
            continue;
        found = true;
        status = StatusOf(record);
        name = record.name;
        return true;
    }
    found = false;
    return true;
}

bool XDirectory::FindNext(bool& found, XFileStatus& status, std::string& name)
{
    found = false;
    if (!m_find) {
        XRaiseError("XERR_FILEMUSTGETFIRST", m_name.c_str());
        return false;
    }
    NextEntry(found, status, name);
    if (!found)
        Close();
    return true;
}

bool XDirectory::FindFirstFolder(bool& found, std::string& name)
{
    XFileStatus status;
    if (!FindFirst(nullptr, true, found, status, name))
        return false;
    while (found && !(status.m_attribute & XFILE_ATTR_DIRECTORY))
        if (!FindNext(found, status, name))
            return false;
    return true;
}

bool XDirectory::FindNextFolder(bool& found, std::string& name)
{
    XFileStatus status;
    do {
        if (!FindNext(found, status, name))
            return false;
    } while (found && !(status.m_attribute & XFILE_ATTR_DIRECTORY));
    return true;
}

bool XDirectory::IsEmpty()
{
    bool found = false;
    XFileStatus status;
    std::string name;
    bool ok = FindFirst(nullptr, true, found, status, name);
    Close();
    return !ok || !found;
}

bool XDirectory::IsCurrentFolder(bool& answer) const
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) {
        XRaiseError("XERR_OUTOFMEMORY");
        return false;
    }
    std::string os;
    XOSPath(m_name, os);
    answer = strcasecmp(buffer, os.c_str()) == 0;
    return true;
}

void XDirectory::Close()
{
    m_find.reset();
    m_findHandle = -1;
}

bool XDirectory::VisitEntries(const std::function<bool(const std::string&, const XFileStatus&)>& visit)
{
    bool found = false;
    XFileStatus status;
    std::string name;
    if (!FindFirst(nullptr, true, found, status, name))
        return false;
    while (found) {
        if (!visit(name, status) || !FindNext(found, status, name))
            return false;
    }
    return true;
}

bool XDirectory::RemoveContents(bool recursive)
{
    XFileSys fs;
    return VisitEntries([&](const std::string& name, const XFileStatus& status) {
        std::string path = Join(m_name, name);
        if (status.m_attribute & XFILE_ATTR_DIRECTORY) {
            if (recursive) {
                XDirectory sub;
                return sub.Open(path.c_str(), 0) && sub.Remove(true);
            }
        } else if (!fs.Remove(path.c_str())) {
            std::string os;
            XOSPath(path, os);
            struct stat st {};
            if (lstat(os.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
                chmod(os.c_str(), (st.st_mode & 07777) | S_IWUSR);
            fs.Remove(path.c_str());
        }
        return true;
    });
}

bool XDirectory::Remove(bool recursive)
{
    for (;;) {
        if (!Exists()) {
            XRaiseError("XERR_FILEBADPATH", m_name.c_str());
            return false;
        }
        Close();
        std::string os;
        XOSPath(m_name, os);
        if (::rmdir(os.c_str()) == 0)
            return true;
        int err = errno;
        if (IsEmpty()) {
            bool current = false;
            if (IsCurrentFolder(current) && current) {
                XRaiseError("XERR_FILEREMOVECURRENT", m_name.c_str());
            } else {
                // The folder stays: say why rather than fail silently.
                SetLastError(Win32ErrorFromErrno(err));
                RaiseErrno(XSetErrnoFromWin32(), m_name.c_str());
            }
            return false;
        }
        if (!recursive) {
            XRaiseError("XERR_FILEDIRNOTEMPTY", m_name.c_str());
            return false;
        }
        if (!RemoveContents(true))
            return false;
        recursive = false;
    }
}

bool XDirectory::CopyTree(const char* destination)
{
    XDirectory target;
    if (!target.Open(destination, 3))
        return false;
    XFileSys fs;
    return VisitEntries([&](const std::string& name, const XFileStatus& status) {
        std::string from = Join(m_name, name);
        std::string to = Join(target.GetPath(), name);
        if (status.m_attribute & XFILE_ATTR_DIRECTORY) {
            XDirectory sub;
            return sub.Open(from.c_str(), 0) && sub.CopyTree(to.c_str());
        }
        return fs.Copy(from.c_str(), to.c_str(), false, false);
    });
}
