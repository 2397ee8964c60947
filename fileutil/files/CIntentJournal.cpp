#include "fileutil/files/CIntentJournal.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/OwnFile.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder's entry of a new file, on disk as the file's lines are.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    WinFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid())
        ::fsync(fd.Get());
}

} // namespace

bool CIntentJournal::Create(const std::string& path)
{
    Release();
    // A new journal is unlocked for a moment after it is made: an adopter may take it then for
    // a writer's leftover, find it empty and remove it. The lock is only kept on a journal that
    // is still there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        WinFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid())
            return false;
        if (!LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Block)) {
            ::unlink(path.c_str());
            return false;
        }
        if (FileStillNamed(fd.Get(), path)) {
            if (m_bSynced)
                SyncFolderOf(path);
            m_fd = std::move(fd);
            m_path = path;
            m_entries.clear();
            return true;
        }
    }
    return false;
}

bool CIntentJournal::Adopt(const std::string& path)
{
    Release();
    // Outside input: a name another user may have put there, so nothing but a regular file of
    // this user's with one link, and only as much of it as a journal ever holds.
    WinFd fd;
    std::string why;
    switch (OpenOwnFile(path, O_RDWR | O_APPEND, kMaxBytes, fd, why)) {
    case EOwnFile::eOpened:
        break;
    case EOwnFile::eAbsent:
        return false;
    default:
        CXLogPPWarnF("The journal %s is left alone: %s.", path.c_str(), why.c_str());
        return false;
    }
    if (!LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try) || !FileStillNamed(fd.Get(), path))
        return false;
    std::string text;
    if (!ReadBounded(fd.Get(), kMaxBytes, text)) {
        CXLogPPWarnF("The journal %s is left alone: it cannot be read within %zu bytes.", path.c_str(), kMaxBytes);
        return false;
    }
    // The system writes journals as lines of text; one holding a NUL byte is no journal of its.
    if (text.find('\0') != std::string::npos) {
        CXLogPPWarnF("The journal %s is left alone: it is no text.", path.c_str());
        return false;
    }
    // A cut-off line goes, so that what the adopter notes begins a line of its own.
    const size_t whole = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    if (whole < text.size() && ::ftruncate(fd.Get(), static_cast<off_t>(whole)) != 0)
        return false;
    m_fd = std::move(fd);
    m_path = path;
    m_entries = ParseLines(text);
    return true;
}

bool CIntentJournal::Note(const std::string& key, const std::string& value)
{
    return Note(Entries{{key, value}});
}

bool CIntentJournal::Note(const Entries& entries)
{
    if (!m_fd.Valid())
        return false;
    std::string lines;
    if (!FormatLines(entries, lines) || !WriteWhole(m_fd.Get(), lines, m_bSynced))
        return false;
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    return true;
}

bool CIntentJournal::Finish()
{
    if (!m_fd.Valid())
        return false;
    // Removed while still locked, so no adopter takes a journal whose write is over.
    const bool removed = FileStillNamed(m_fd.Get(), m_path) && ::unlink(m_path.c_str()) == 0;
    Release();
    return removed;
}

bool CIntentJournal::IsThere(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void CIntentJournal::RemoveRegularFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.c_str());
}

void CIntentJournal::Release()
{
    m_fd.Reset();
    m_path.clear();
    m_entries.clear();
}

std::vector<std::string> CIntentJournal::Values(const std::string& key) const
{
    std::vector<std::string> values;
    for (const auto& [k, v] : m_entries)
        if (k == key)
            values.push_back(v);
    return values;
}

std::string CIntentJournal::Value(const std::string& key) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->first == key)
            return it->second;
    return {};
}

std::vector<std::string> CIntentJournal::Find(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::error_code kind;
        if (!it->is_symlink(kind) && it->is_regular_file(kind))
            found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

CIntentJournal::Entries CIntentJournal::ParseLines(const std::string& text, size_t from)
{
    Entries entries;
    for (size_t start = from, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const size_t tab = text.find('\t', start);
        if (tab < end)
            entries.emplace_back(text.substr(start, tab - start), text.substr(tab + 1, end - tab - 1));
    }
    return entries;
}

bool CIntentJournal::ReadBounded(int fd, size_t maxBytes, std::string& text)
{
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > maxBytes)
            return false;
    }
}

bool CIntentJournal::WriteWhole(int fd, const std::string& text, bool synced)
{
    return WriteAll(fd, text) && (!synced || ::fsync(fd) == 0);
}

bool CIntentJournal::FormatLines(const Entries& entries, std::string& lines)
{
    lines.clear();
    for (const auto& [key, value] : entries) {
        if (key.empty() || key.find_first_of("\t\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            return false;
        lines += key + '\t' + value + '\n';
    }
    return true;
}
