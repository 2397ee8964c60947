#include "wordindex/files/CMemoryMapFile.h"

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "wordindex/files/WordIndexFiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

// The log lines name the file the engine has always named.
#define MMF_REPORT(level, text)                                                                                        \
    do {                                                                                                               \
        if (CXLogEnabled(level))                                                                                       \
            CXLogPP((level), (std::string(text) + CXLogLocation("MemoryMapFile", __LINE__, __PRETTY_FUNCTION__)).c_str()); \
    } while (0)

namespace {
// The memory of the last read copy let go, for the next one: a search's result file is made,
// read back and closed a search, and fresh memory each time costs its allocation and faults
// (more than a small file's copy itself). Never destroyed, so that a file closed while the
// program ends still finds it.
struct SSpareCopy {
    std::mutex lock;
    std::vector<uint8_t> bytes;
};
SSpareCopy& Spare()
{
    static SSpareCopy* const spare = new SSpareCopy;
    return *spare;
}

// Empty room for a new copy, the spare's when there is one.
void TakeSpareCopy(std::vector<uint8_t>& copy)
{
    if (copy.capacity() == 0) {
        SSpareCopy& spare = Spare();
        std::lock_guard<std::mutex> hold(spare.lock);
        copy.swap(spare.bytes);
    }
    copy.clear();
}

// Lets a copy go, its memory kept as the spare where it is within the copies' bound and more
// than the spare's.
void LetGoCopy(std::vector<uint8_t>& copy)
{
    if (copy.capacity() > 0 && copy.capacity() <= CMemoryMapFile::kReadCopyLimit) {
        SSpareCopy& spare = Spare();
        std::lock_guard<std::mutex> hold(spare.lock);
        if (copy.capacity() > spare.bytes.capacity())
            copy.swap(spare.bytes);
    }
    std::vector<uint8_t>().swap(copy);
}

std::mutex g_sleepLock;
CMemoryMapFile::RetrySleep g_sleep;

void SleepBeforeRetry(uint32_t milliseconds)
{
    CMemoryMapFile::RetrySleep sleep;
    {
        std::lock_guard<std::mutex> hold(g_sleepLock);
        sleep = g_sleep;
    }
    if (sleep)
        sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The delete-on-close flag held off while the object reopens its own file.
class CDeleteOnCloseHold {
public:
    explicit CDeleteOnCloseHold(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = false; }
    ~CDeleteOnCloseHold() { m_flag = m_saved; }
    CDeleteOnCloseHold(const CDeleteOnCloseHold&) = delete;
    CDeleteOnCloseHold& operator=(const CDeleteOnCloseHold&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

constexpr uint64_t kFourGiB = uint64_t(1) << 32;
} // namespace

void CMemoryMapFile::SetRetrySleep(RetrySleep sleep)
{
    std::lock_guard<std::mutex> hold(g_sleepLock);
    g_sleep = std::move(sleep);
}

CMemoryMapFile::~CMemoryMapFile() { Close(); }

void CMemoryMapFile::Close()
{
    if (m_bAttached) {
        m_bAttached = false;
        m_nSize = 0;
        m_pData = nullptr;
        return;
    }
    if (m_pData) {
        if (m_view.Mapped()) {
            // A read-only view has nothing to write back (a search opens and closes one per
            // document it tests for proximity), nor has a file deleted right below (a search's
            // result file).
            if (m_bWritableView && !(m_bDeleteOnClose && m_file.Valid()) && !m_view.Flush())
                m_nLastError = ::GetLastError();
            if (!m_view.Unmap())
                m_nLastError = ::GetLastError();
        } else {
            m_heap.reset();
        }
        m_pData = nullptr;
        m_nSize = 0;
    }
    m_view.Unmap();
    if (m_bRewriting && m_file.Valid())
        CutRewrittenFile(); // nothing was written since OpenAppend
    LetGoCopy(m_copy);
    m_bCopying = false;
    m_bReadCopy = false;
    m_bWritableView = false;
    m_bSetAside = false;
    m_bAppending = false;
    m_bRewriting = false;
    m_nAppendEnd = UINT64_MAX;
    if (m_file.Valid()) {
        m_file.Close();
        if (m_bDeleteOnClose) {
            if (m_folder)
                WinDeleteFileAt(m_folder->Get(), m_leaf, m_strName);
            else
                WinDeleteFile(m_strName);
            m_bDeleteOnClose = false;
        }
    }
    m_folder.reset();
}

bool CMemoryMapFile::CreateFileA(WinFd& handle, const std::string& name, DWORD desiredAccess, DWORD shareMode,
                                 DWORD creationDisposition, DWORD flagsAndAttributes)
{
    // The caller's last error (m_nLastError) is not touched: a file that cannot be opened is
    // absent to the caller, not an error of the mapping.
    static const uint32_t kPauses[] = {1000, 5000, 30000};
    if ((desiredAccess & GENERIC_WRITE) != 0 && WordIndexFiles::RefusedAsLinkOrInOne(name)) {
        handle = WinFd();
        return false;
    }
    handle = WinOpenFile(name, desiredAccess, shareMode, creationDisposition);
    DWORD error = handle.Valid() ? 0 : ::GetLastError();
    for (uint32_t pause : kPauses) {
        if (handle.Valid() || error != ERROR_SHARING_VIOLATION)
            break;
        SleepBeforeRetry(pause);
        handle = WinOpenFile(name, desiredAccess, shareMode, creationDisposition);
        error = handle.Valid() ? 0 : ::GetLastError();
    }
    if (handle.Valid())
        return true;
    if (error == ERROR_FILE_NOT_FOUND)
        return false;
    if (CXLogEnabled(CXLOG_ERROR)) {
        std::string text = "Failed to create memory mapped file. szFile=" + name + " " +
                           CLogWin32Error(error).ToString() + " dwDesiredAccess=" + std::to_string(desiredAccess) +
                           " dwShareMode=" + std::to_string(shareMode) +
                           " dwCreationDisposition=" + std::to_string(creationDisposition) +
                           " dwFlagsAndAttributes=" + std::to_string(flagsAndAttributes);
        MMF_REPORT(CXLOG_ERROR, text);
    }
    return false;
}

uint8_t* CMemoryMapFile::WritableData()
{
    if (m_bReadCopy) {
        // The file holds the copy's bytes; mapped, every write goes into the file. The copy
        // stays until Close, so that rows read from it before are still memory.
        if (!MapView(m_nSize, true))
            return nullptr;
        m_bReadCopy = false;
    }
    return IsWritable() ? m_pData : nullptr;
}

bool CMemoryMapFile::MapView(uint32_t size, bool writable)
{
    if (size == 0)
        return false;
    if (!m_view.Map(m_file.Get(), size, writable)) {
        m_nLastError = ::GetLastError();
        return false;
    }
    m_pData = m_view.Data();
    m_bWritableView = writable;
    return true;
}

bool CMemoryMapFile::Create(const std::string& name, uint32_t size, bool zeroFill, bool deleteOnClose)
{
    Close();
    MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::Create() - name[" + name + "] size[" + std::to_string(size) + "]");
    if (!CreateFileA(m_file, name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        return false;
    m_bDeleteOnClose = deleteOnClose;
    // The name goes with the open file: delete on close must find this file, not the one
    // opened before, also when sizing or mapping fails below.
    m_strName = name;
    if (zeroFill) {
        static const std::vector<uint8_t> zeros(64 * 1024, 0);
        for (uint32_t left = size; left > 0;) {
            const uint32_t part = left < zeros.size() ? left : static_cast<uint32_t>(zeros.size());
            size_t written = 0;
            if (!WinWriteFile(m_file.Get(), zeros.data(), part, written) || written != part) {
                m_nLastError = ::GetLastError();
                return false;
            }
            left -= part;
        }
    } else if (!WinSetFileLength(m_file.Get(), size)) {
        m_nLastError = ::GetLastError();
        return false;
    }
    if (!MapView(size, true))
        return false;
    m_nSize = size;
    return true;
}

bool CMemoryMapFile::OpenRead(const std::string& name, bool copyToHeap)
{
    Close();
    MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::OpenRead() - name[" + name + "]");
    if (!CreateFileA(m_file, name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return false;
    m_strName = name;
    uint64_t size = 0;
    if (!WinGetFileSize(m_file.Get(), size)) {
        Close();
        return false;
    }
    if (size >= kFourGiB) {
        // Its rows would otherwise drop out of every search without a trace.
        MMF_REPORT(CXLOG_ERROR, "CMemoryMapFile::OpenRead() - file of 4 GiB or more refused. szFile=" + name +
                                    " size=" + std::to_string(size));
        Close();
        return false;
    }
    if (size == 0) {
        MMF_REPORT(CXLOG_INFO, "Attempted to open 0 length memory mapped file. szFile=" + name);
        Close();
        return false;
    }
    const auto size32 = static_cast<uint32_t>(size);
    if (copyToHeap) {
        // Read, not mapped and copied: a small file costs one call instead of a mapping.
        std::unique_ptr<uint8_t[]> heap(new (std::nothrow) uint8_t[size32]);
        if (!heap) {
            m_nLastError = ERROR_NOT_ENOUGH_MEMORY;
            Close();
            return false;
        }
        size_t read = 0;
        if (!WinReadFile(m_file.Get(), heap.get(), size32, read) || read != size32) {
            m_nLastError = read != size32 ? ERROR_HANDLE_EOF : ::GetLastError();
            Close();
            return false;
        }
        m_file.Close();
        m_heap = std::move(heap);
        m_pData = m_heap.get();
        m_nSize = size32;
        return true;
    }
    struct stat st {};
    if (::fstat(m_file.Get(), &st) != 0) {
        m_nLastError = Win32ErrorFromErrno(errno);
        Close();
        return false;
    }
    m_stamp = StampOf(st);
    if (!MapView(size32, false))
        return false;
    m_nSize = size32;
    return true;
}

CMemoryMapFile::SFileStamp CMemoryMapFile::StampOf(const struct stat& st)
{
    SFileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

bool CMemoryMapFile::SetAside()
{
    if (!m_view.Mapped() || m_bWritableView || !m_file.Valid() || m_bSetAside)
        return false;
    if (!UnlockFileFd(m_file.Get()))
        return false;
    m_bSetAside = true;
    return true;
}

bool CMemoryMapFile::Resume()
{
    if (!m_bSetAside || !m_file.Valid())
        return false;
    // The share first: no writer can start on the file between the test and the use.
    if (!LockFileFd(m_file.Get(), FileLockKind::Shared, FileLockWait::Try))
        return false;
    struct stat st {};
    if (::stat(m_strName.c_str(), &st) != 0 || !(StampOf(st) == m_stamp)) {
        UnlockFileFd(m_file.Get());
        return false;
    }
    m_bSetAside = false;
    return true;
}

bool CMemoryMapFile::OpenReadWrite(const std::string& name)
{
    Close();
    MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::OpenReadWrite() - name[" + name + "]");
    if (!CreateFileA(m_file, name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return false;
    m_strName = name;
    uint64_t size = 0;
    if (!WinGetFileSize(m_file.Get(), size)) {
        m_nLastError = ::GetLastError();
        return false;
    }
    if (size >= kFourGiB) {
        MMF_REPORT(CXLOG_ERROR, "CMemoryMapFile::OpenReadWrite() - file of 4 GiB or more refused. szFile=" + name);
        Close();
        return false;
    }
    if (!MapView(static_cast<uint32_t>(size), true))
        return false;
    m_nSize = static_cast<uint32_t>(size);
    return true;
}

bool CMemoryMapFile::OpenResize(const std::string& name, uint32_t size)
{
    Close();
    if (!CreateFileA(m_file, name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return false;
    m_strName = name;
    if (!WinSetFileLength(m_file.Get(), size)) {
        m_nLastError = ::GetLastError();
        return false;
    }
    if (!MapView(size, true))
        return false;
    m_nSize = size;
    return true;
}

bool CMemoryMapFile::RewriteOwnFile(const std::string& name)
{
    if (!m_file.Valid() || !m_bDeleteOnClose || name != m_strName || m_heap || m_bAttached || m_bSetAside ||
        !(m_bAppending || m_bWritableView || m_bReadCopy))
        return false;
    // The name must still be this file, not one put there since nor a link: else it is opened
    // as any other name is.
    struct stat named {}, held {};
    if (::lstat(name.c_str(), &named) != 0 || ::fstat(m_file.Get(), &held) != 0 || !S_ISREG(named.st_mode) ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return false;
    if (!WinSeekTo(m_file.Get(), 0))
        return false;
    MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::OpenAppend() - name[" + name + "] deleteOnClose[true]");
    // No rows until the file is mapped again; the view stays for that, written pages and all.
    // A table kept from search to search maps its file once and reads it through that view
    // again: no copy of its bytes (an earlier round's copy stays memory until Close, as a view
    // would).
    m_pData = nullptr;
    m_nSize = 0;
    m_bReadCopy = false;
    m_bCopying = false;
    m_bAppending = true;
    m_bRewriting = true;
    m_nWritten = 0;
    m_nFileSize = static_cast<uint64_t>(held.st_size);
    m_nAppendStart = 0;
    m_nAppendEnd = 0;
    return true;
}

namespace {
bool IsFolderOf(const std::string& folder, const std::string& file, size_t length)
{
    return folder.size() == length && file.compare(0, length, folder) == 0;
}
} // namespace

std::shared_ptr<const WinFd> CHeldFolder::For(const std::string& file)
{
    const size_t length = WordIndexFiles::HoldingFolderLength(file);
    if (length == 0)
        return nullptr;
    for (size_t i = 0; i < m_folders.size(); ++i) {
        if (!IsFolderOf(m_folders[i].name, file, length))
            continue;
        if (i != 0)
            std::rotate(m_folders.begin(), m_folders.begin() + i, m_folders.begin() + i + 1);
        return m_folders.front().handle;
    }
    WinFd handle(WordIndexFiles::OpenFolderHandle(file.substr(0, length)));
    if (!handle)
        return nullptr; // asked again next time: the name may be a folder then
    if (m_folders.size() == kMost)
        m_folders.pop_back();
    m_folders.insert(m_folders.begin(),
                     SFolder{file.substr(0, length), std::make_shared<const WinFd>(std::move(handle))});
    return m_folders.front().handle;
}

void CHeldFolder::Forget(const std::string& file)
{
    const size_t length = WordIndexFiles::HoldingFolderLength(file);
    std::erase_if(m_folders, [&](const SFolder& folder) { return IsFolderOf(folder.name, file, length); });
}

bool CMemoryMapFile::CreateNewFile(const std::string& name, CHeldFolder* folders)
{
    // An exclusive create fails on any name that is there, a link too, so only the folder needs
    // a look first; a link there is left to the open that refuses it with its line. A folder held
    // open was looked at when it was opened, and a link put in its place since leads nowhere.
    for (int attempt = 0; folders && attempt < 2; ++attempt) {
        std::shared_ptr<const WinFd> folder = folders->For(name);
        if (!folder)
            break;
        std::string leaf = name.substr(name.find_last_of('/') + 1);
        m_file = WinOpenFileAt(folder->Get(), leaf, name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
        if (m_file.Valid()) {
            m_folder = std::move(folder);
            m_leaf = std::move(leaf);
            return true;
        }
        // A folder removed since it was opened takes no new names: the folder found at the name
        // now is held instead (or, when none can be, the name is opened as if never held).
        if (::GetLastError() != ERROR_PATH_NOT_FOUND && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        folders->Forget(name);
    }
    if (WordIndexFiles::FolderIsLink(name))
        return false;
    m_file = WinOpenFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    return m_file.Valid();
}

bool CMemoryMapFile::OpenAppend(const std::string& name, bool deleteOnClose)
{
    return OpenAppendFile(name, deleteOnClose, nullptr);
}

bool CMemoryMapFile::OpenAppendIn(CHeldFolder& folders, const std::string& name)
{
    return OpenAppendFile(name, true, &folders);
}

bool CMemoryMapFile::OpenAppendFile(const std::string& name, bool deleteOnClose, CHeldFolder* folders)
{
    if (deleteOnClose && RewriteOwnFile(name))
        return true;
    Close();
    MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::OpenAppend() - name[" + name + "] deleteOnClose[" +
                               (deleteOnClose ? "true" : "false") + "]");
    const bool created = deleteOnClose && CreateNewFile(name, folders);
    if (!created && !CreateFileA(m_file, name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        return false;
    m_strName = name;
    // The end's offset is the size: no further call asks for it.
    m_nAppendStart = created ? 0 : UINT64_MAX;
    if (!created && !WinSeekToEnd(m_file.Get(), &m_nAppendStart)) {
        if (CXLogEnabled(CXLOG_ERROR)) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "CMemoryMapFile::OpenAppend SetFilePointer call failed - GetLastError returned %u",
                          ::GetLastError());
            MMF_REPORT(CXLOG_ERROR, text);
        }
        return false;
    }
    m_nAppendEnd = m_nAppendStart;
    m_bDeleteOnClose = deleteOnClose;
    m_bAppending = true;
    m_bCopying = deleteOnClose && m_nAppendStart == 0;
    if (m_bCopying && m_copy.empty())
        TakeSpareCopy(m_copy);
    return true;
}

uint32_t CMemoryMapFile::Write(const void* buffer, uint32_t count)
{
    if (!m_file.Valid()) {
        m_nLastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    // Written after the file was reopened, the bytes show through the mapping as before.
    if (m_bReadCopy && !WritableData())
        return 0;
    size_t written = 0;
    const bool ok = WinWriteFile(m_file.Get(), buffer, count, written);
    if (!ok)
        m_nLastError = ::GetLastError();
    if (m_bCopying) {
        if (m_copy.size() + written <= kReadCopyLimit) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            m_copy.insert(m_copy.end(), bytes, bytes + written);
        } else {
            m_bCopying = false;
            LetGoCopy(m_copy);
        }
    }
    if (m_bAppending && m_nAppendEnd != UINT64_MAX)
        m_nAppendEnd += written;
    if (m_bRewriting) {
        m_nWritten += written;
        if (!CutRewrittenFile())
            return 0;
    }
    return ok ? static_cast<uint32_t>(written) : 0;
}

bool CMemoryMapFile::CutRewrittenFile()
{
    // The bytes of the file's last contents past what this round wrote go at once.
    if (m_nWritten < m_nFileSize && !WinSetFileLength(m_file.Get(), m_nWritten)) {
        m_nLastError = ::GetLastError();
        return false;
    }
    m_nFileSize = m_nWritten;
    return true;
}

bool CMemoryMapFile::ReopenRead()
{
    CDeleteOnCloseHold hold(m_bDeleteOnClose);
    const std::string name = m_strName;
    return OpenRead(name, false);
}

bool CMemoryMapFile::ReopenReadWrite()
{
    if (m_bAppending && m_file.Valid() && !m_pData) {
        // The file open for appending is mapped through its own descriptor, which holds the
        // same access and share: no second open, and no moment in which another opener could
        // take the file.
        MMF_REPORT(CXLOG_INFO, "CMemoryMapFile::OpenReadWrite() - name[" + m_strName + "]");
        m_bAppending = false;
        const bool copying = std::exchange(m_bCopying, false);
        const bool rewritten = std::exchange(m_bRewriting, false);
        if (rewritten && !CutRewrittenFile())
            return false;
        // The file's size is where the appending left it: the share kept every other writer out.
        uint64_t size = std::exchange(m_nAppendEnd, UINT64_MAX);
        if (size == UINT64_MAX && !WinGetFileSize(m_file.Get(), size)) {
            m_nLastError = ::GetLastError();
            return false;
        }
        if (size >= kFourGiB) {
            MMF_REPORT(CXLOG_ERROR, "CMemoryMapFile::OpenReadWrite() - file of 4 GiB or more refused. szFile=" + m_strName);
            CDeleteOnCloseHold hold(m_bDeleteOnClose);
            Close();
            return false;
        }
        const bool copied = copying && size > 0 && m_copy.size() == size;
        if (rewritten && size > 0 && m_bWritableView && m_view.Size() >= size) {
            // The view of the file's last contents covers the new ones.
            m_pData = m_view.Data();
        } else if (copied) {
            // Every byte of the file went through Write: read from the copy, mapped once written.
            m_pData = m_copy.data();
            m_bReadCopy = true;
        } else if (!MapView(static_cast<uint32_t>(size), true)) {
            return false;
        }
        m_nSize = static_cast<uint32_t>(size);
        return true;
    }
    CDeleteOnCloseHold hold(m_bDeleteOnClose);
    const std::string name = m_strName;
    return OpenReadWrite(name);
}

int CMemoryMapFile::GetErrorClass()
{
    if (m_nLastError == 0)
        return 0;
    return m_nLastError == ERROR_NOT_ENOUGH_MEMORY || m_nLastError == ERROR_OUTOFMEMORY ? 2 : 3;
}

std::string& CMemoryMapFile::GetNameOrTemp(std::string& out)
{
    if (!m_strName.empty()) {
        out = m_strName;
        return out;
    }
    return GetTempName(out);
}

std::string& CMemoryMapFile::GetTempName(std::string& out)
{
    out.clear();
    XFileSys files;
    std::string name;
    if (files.MakeTempFileName("~MF", nullptr, name))
        out = name;
    return out;
}

void CMemoryMapFile::Attach(uint32_t size, uint8_t* data)
{
    Close();
    m_bAttached = true;
    m_nSize = size;
    m_pData = data;
}
