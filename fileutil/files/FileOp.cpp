/*
 * Holds one tidied path and tests or deletes the file there; the free functions derive case file
 * names from a path. The path, its flags and the error text are shared with the base class, and
 * IsNormalFile and Delete refuse until a path is set. SetPath and Delete close an open file before
 * they go on. The name functions work on text alone: tidy, then change the extension or cut where
 * the name starts.
 */
#include "fileutil/files/FileOp.h"

#include "fileutil/files/XFile.h"
#include "foundation/text/LTrace.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using QVFC::LString;
using QVFC::LTrace;

// Null or only blanks gives an empty path; " c:/a/b.qvs " gives "c:\a\b.qvs". The limit of 259
// leaves room for the terminator in a 260-character buffer.
LString TidyOpPath(const char* path)
{
    std::string p = path ? path : "";
    const size_t b = p.find_first_not_of(" \t");
    if (b == std::string::npos)
        return LString();
    p = p.substr(b, p.find_last_not_of(" \t") - b + 1);
    if (p.size() > 259)
        p.resize(259);
    if (p[0] != '/')
        for (char& c : p)
            if (c == '/')
                c = '\\';
    return p;
}

FileOp::FileOp(const char* path) { SetPath(path); }

bool FileOp::SetPath(const char* path)
{
    const LString tidy = TidyOpPath(path);
    // Giving the same path again returns before the close, so an open file stays open.
    if ((m_flags & kPathSet) && strcasecmp(tidy.c_str(), m_path) == 0)
        return true;
    // When the close fails the object keeps its old path, still matching the file it has open.
    if (!CloseOpenFile())
        return false;
    StorePath(tidy.c_str());
    ClearError();
    return true;
}

bool FileOp::IsNormalFile()
{
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        return false;
    }
    XFileStatus status;
    if (!XFile::GetStatus(m_path, status))
        return false;
    return (status.m_attribute & 0x17) == 0; // read-only, hidden, system, folder
}

bool FileOp::Delete(bool testRun)
{
    LTrace trace("FileOp", "Delete");
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        trace.Error("Invalid path");
        return false;
    }
    if (!CloseOpenFile()) {
        trace.Error("Failed to close open file '%s': %s", m_path, m_error);
        return false;
    }
    if (!testRun)
        return DeleteNow();
    trace.Info("Doing a test run of delete on file '%s'", m_path);
    LString os;
    // The probe runs only on a path that could be mapped; otherwise the error is chosen here.
    const uint32_t error = OsPath(os) ? ProbeDeletable(os) : static_cast<uint32_t>(ERROR_PATH_NOT_FOUND);
    if (error == 0) {
        ClearError();
        return true;
    }
    SetSystemError(error);
    trace.Error("Can't open existing file '%s' with exclusive, delete permission: %s", m_path, m_error);
    return false;
}

uint32_t ProbeDeletable(const std::string& osPath)
{
    // Opened without O_CREAT, so a missing file is reported and not made. Nothing is written, and
    // the answer holds only for the moment of the call.
    WinFd fd(open(osPath.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.Valid())
        return Win32ErrorFromErrno(errno);
    // Try reports a lock held elsewhere at once instead of waiting for it.
    return LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try) ? 0 : GetLastError();
}

namespace {
LString WithExtension(const char* path, const char* extension)
{
    // ChangeExtension writes up to 260 bytes, so the buffer must be that large however short the
    // path is.
    char buffer[260];
    std::snprintf(buffer, sizeof buffer, "%s", TidyOpPath(path).c_str());
    ChangeExtension(buffer, extension);
    return buffer;
}

// The colon counts as a separator, so the name in "c:a.qvs" starts at 2; a bare name starts at 0.
size_t NameStart(const std::string& p)
{
    const size_t sep = p.find_last_of("\\/:");
    return sep == std::string::npos ? 0 : sep + 1;
}
} // namespace

void ChangeExtension(char* path, const char* extension)
{
    std::string p = path;
    const size_t name = NameStart(p);
    const size_t dot = p.rfind('.');
    // A dot before the name belongs to a folder: "c:\v1.2\brief" becomes "c:\v1.2\brief.qvs" and
    // keeps its "v1.2".
    if (dot != std::string::npos && dot >= name)
        p.resize(dot);
    std::string ext = extension ? extension : "";
    // "qvs" and ".qvs" act alike; null or empty takes the extension away.
    if (!ext.empty() && ext[0] != '.')
        ext.insert(ext.begin(), '.');
    p += ext;
    std::snprintf(path, 260, "%s", p.c_str());
}

LString MakeQvsFileName(const char* path) { return WithExtension(path, "qvs"); }
LString MakeQvcFileName(const char* path) { return WithExtension(path, "qvc"); }
LString MakeDirFileName(const char* path) { return WithExtension(path, "dir"); }

LString GetFolderOfPath(const char* path)
{
    const LString p = TidyOpPath(path);
    // "c:\cases\a.qvs" gives "c:\cases\"; a bare name gives an empty folder.
    return p.substr(0, NameStart(p));
}

LString GetQvsFileTitle(const char* path)
{
    const LString p = MakeQvsFileName(path);
    return p.substr(NameStart(p));
}
