#include "fileutil/files/CFolderCopy.h"

#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/XDirectory.h"
#include "foundation/text/LString.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

using QVFC::LString;

bool CFolderCopy::SkipFolder(const char* name)
{
    return name && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0);
}

bool CFolderCopy::SkipFile(const char* extension)
{
    if (!extension)
        return false;
    for (const char* skipped : {".exe", ".ins", ".rky", ".rtm", ".sub", ".usr"})
        if (strcasecmp(extension, skipped) == 0)
            return true;
    return false;
}

void CFolderCopy::Copy(const std::string& sourceRoot, const std::string& relative, const std::string& destinationRoot)
{
    const char sep = FolderSeparator(sourceRoot);
    if (!relative.empty()) {
        const std::string folder = destinationRoot + relative;
        if (!PathExists(folder) && !MakeFolder(folder))
            throw CCopyException(LString::Formatted("Unable to create folder %s", folder.c_str()));
    }
    std::vector<XFindRecord> entries;
    {
        XFileFinder finder;
        XFindRecord record;
        const int handle = finder.FindFirst((sourceRoot + relative + "*.*").c_str(), record);
        if (handle < 0)
            return;
        do
            entries.push_back(record);
        while (finder.FindNext(handle, record) == 0);
    }
    for (const XFindRecord& e : entries) {
        if (e.attrib & XFILE_ATTR_DIRECTORY) {
            // Any folder is entered, whatever further attributes it carries.
            if (!SkipFolder(e.name.c_str()))
                Copy(sourceRoot, relative + e.name + sep, destinationRoot);
            continue;
        }
        const size_t dot = e.name.rfind('.');
        if (SkipFile(dot == std::string::npos ? nullptr : e.name.c_str() + dot) || e.size == 0)
            continue;
        const std::string source = sourceRoot + relative + e.name;
        const std::string destination = destinationRoot + relative + e.name;
        if (PathExists(destination)) {
            bool replace = m_overwrite;
            if (!replace && m_onlyNewer) {
                XFileStatus s, d;
                replace = XFile::GetStatus(source.c_str(), s) && XFile::GetStatus(destination.c_str(), d) &&
                          s.m_mtime > d.m_mtime;
            }
            if (!replace)
                continue;
            SetNormalAndDelete(destination);
        }
        if (!CopyFileNoReplace(source, destination))
            throw CCopyException(LString::Formatted("Unable to copy file to %s", destination.c_str()));
    }
}

uint64_t CProgressFileCopier::CopyFileWithProgress(const char* destination, const char* source, Callback callback,
                                                   void* user, float scale)
{
    XFileStatus status;
    m_total = XFile::GetStatus(source, status) ? status.m_size : 0;
    m_callback = callback;
    m_user = user;
    m_scale = scale;
    return CopyFileBlocks(destination, source);
}

uint64_t CProgressFileCopier::CopyFileBlocks(const char* destination, const char* source)
{
    std::string src, dst;
    if (!source || !destination || !XOSPath(source, src) || !XOSPath(destination, dst) || src.empty() || dst.empty())
        return 0;
    WinFd in(open(src.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid())
        return 0;
    WinFd out(ContentFile::Open(dst, O_WRONLY | O_TRUNC));
    if (!out.Valid())
        return 0;
    std::vector<char> buffer(8192);
    uint64_t copied = 0;
    for (;;) {
        const ssize_t n = read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 0;
        if (n > 0 && !WriteAll(out.Get(), buffer.data(), static_cast<size_t>(n)))
            return 0;
        copied += static_cast<uint64_t>(n);
        if (m_callback && !m_callback(m_user, m_total, static_cast<uint64_t>(static_cast<double>(copied) * m_scale)))
            return 0;
        if (n == 0)
            break;
    }
    return copied;
}
