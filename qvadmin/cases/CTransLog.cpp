#include "qvadmin/cases/CTransLog.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr size_t kEntryPiece = 4095; // a line longer than this comes back in pieces

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Makes a rename in the folder durable before the commit answers.
void SyncFolder(const std::string& folder)
{
    WinFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.Get());
}

} // namespace

void CTransLog::Show(const std::string& text) const
{
    if (m_sink) {
        m_sink(text);
        return;
    }
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK, 0);
    else
        CXLogPPWarn(text.c_str());
}

void CTransLog::Step(ECommitStep step) const
{
    if (m_stepObserver)
        m_stepObserver(step);
}

std::string CTransLog::PendingPath() const
{
    return m_prefix.empty() ? std::string() : m_prefix + "pnd.xml";
}

std::string CTransLog::TemporaryPath() const
{
    return m_prefix.empty() ? std::string() : m_prefix + "tmp.xml";
}

std::string CTransLog::CommittedPath() const
{
    return m_prefix.empty() ? std::string() : m_prefix + "cmt.xml";
}

bool CTransLog::SetName(const std::string& name)
{
    m_entries.clear();
    const std::string folder = XFileSys::GetTempPath();
    // The name is part of a file name in that folder, never a way out of it.
    if (folder.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        name == "." || name == "..") {
        Show("Failed to get the path to your temporary directory.");
        return false;
    }
    m_prefix = folder + "TransLog-" + name + "-";
    return Open();
}

bool CTransLog::OpenPending(bool truncate)
{
    const std::string path = PendingPath();
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    WinFd fd(path.empty() ? -1 : ::open(path.c_str(), flags, 0600));
    if (fd) {
        m_pending.Reset(::fdopen(fd.Get(), truncate ? "w" : "a"));
        if (m_pending)
            fd.Release();
    }
    return m_pending.Valid();
}

void CTransLog::FinishBrokenCommit()
{
    const std::string temporary = TemporaryPath();
    if (::access(temporary.c_str(), F_OK) != 0)
        return;
    // The temporary file is only ever made by renaming a whole pending file, so it is the
    // newest complete commit there is.
    if (std::rename(temporary.c_str(), CommittedPath().c_str()) != 0)
        CXLogPPErrorF("rename sTemp failed: %s", CommittedPath().c_str());
}

void CTransLog::ReadCommitted()
{
    WinFd fd(::open(CommittedPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return; // no commit yet
    WinStdioFile file(::fdopen(fd.Get(), "r"));
    if (!file)
        return;
    fd.Release();
    std::string piece;
    for (int c; (c = std::getc(file.Get())) != EOF;) {
        piece.push_back(static_cast<char>(c));
        if (c == '\n' || piece.size() == kEntryPiece) {
            m_entries.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty())
        m_entries.push_back(std::move(piece));
}

bool CTransLog::Open()
{
    if (m_pending) {
        Show("Tried to re-open an already open transaction log file.");
        m_pending.Close();
    }
    if (!OpenPending(true)) {
        Show("Failed to open the 'pending' transaction log file '" + PendingPath() + "'.");
        return false;
    }
    FinishBrokenCommit();
    ReadCommitted();
    return true;
}

int CTransLog::Write(const std::string& text)
{
    if (!m_pending) {
        Show("Cannot write to transaction log - 'pending' file is closed.");
        return -1;
    }
    FILE* file = m_pending.Get();
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fputc('\n', file) == EOF ||
        std::fflush(file) != 0) {
        Show("Failed to write to 'pending' transaction log.");
        return -2;
    }
    ::fsync(::fileno(file));
    return 0;
}

bool CTransLog::Purge()
{
    if (!m_pending) {
        Show("Cannot purge the transaction log - 'pending' file is closed.");
        return false;
    }
    std::fflush(m_pending.Get());
    return std::fseek(m_pending.Get(), 0, SEEK_SET) == 0;
}

bool CTransLog::Commit()
{
    if (!m_pending) {
        Show("Cannot commit the transaction log - 'pending' file is closed.");
        return false;
    }
    Step(eCommitFlushed);
    // The lines are on disk before their name becomes the committed one.
    std::fflush(m_pending.Get());
    ::fsync(::fileno(m_pending.Get()));
    Step(eCommitClosed);
    m_pending.Close();
    m_entries.clear();
    // One rename replaces the committed file: there is no moment without a whole commit.
    Step(eCommitRenamed);
    if (std::rename(PendingPath().c_str(), CommittedPath().c_str()) != 0) {
        const int error = errno;
        Show("Cannot move 'pending' transaction log to 'temporary' transaction log: 'pending' log in use?");
        CXLogPPErrorF("rename sPending failed (%d): %s", error, CommittedPath().c_str());
        // The lines stay pending for the next commit, and the entries are the commit that stands.
        if (OpenPending(false))
            ReadCommitted();
        return false;
    }
    SyncFolder(FolderOf(CommittedPath()));
    Step(eCommitReopened);
    return Open();
}

std::string CTransLog::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_entries[static_cast<size_t>(index)];
}
