#pragma once
// Files opened, sized, written, mapped and deleted the way the Windows file API does it, over
// POSIX (open, ftruncate, mmap, msync, munmap).
//
// Share modes: an open holds a whole-file lock on its own open file description (WinFileLock.h)
// for as long as its descriptor lives. An open that shares nothing holds the exclusive lock, an
// open that shares anything a shared one, so a writer excludes every other opener and readers
// exclude writers, also between two opens in one process. A lock that cannot be had fails the
// open with ERROR_SHARING_VIOLATION.
//
// Windows refuses to open a file for writing while someone shares it for reading; Linux would
// cut the file under the reader's mapping, and the reader would die on its next access. So a
// truncating open never cuts before its lock is held: the file is opened as it is, locked, and
// only then cut.
//
// Failures answer false (or an invalid descriptor) and set the thread's last error to a Win32
// error code.
#include "platform/win/WinHandle.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The steps a test can make fail, as the permissions of a folder or file would.
enum class WinFileOp { Open, Delete, MakeFolder, RemoveFolder, Rename };
// Answers the Win32 error the step on the path is to fail with, or 0 to let it run.
using WinFileFaultHook = std::function<DWORD(WinFileOp op, const std::string& path)>;
// Installs the hook for the whole process; an empty hook removes it.
void SetWinFileFaultHook(WinFileFaultHook hook);

// Opens or creates the file (CreateFileA's access, share mode and creation disposition). The
// descriptor carries the share mode's lock; an invalid one on failure.
WinFd WinOpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition);
// WinOpenFile of a name in a folder held open (openat): never through a link at the name, and
// into that folder even when another has taken its place since. path is the file's whole name,
// which the fault hook is asked with.
WinFd WinOpenFileAt(int folder, const std::string& name, const std::string& path, DWORD access, DWORD share,
                    DWORD disposition);

bool WinGetFileSize(int fd, uint64_t& size);
// Cuts the file or lets it grow with bytes that read as zeros.
bool WinSetFileLength(int fd, uint64_t size);
// Moves the file position to the end, or to an offset from the start. The end's offset is the
// file's size, which a caller then need not ask for.
bool WinSeekToEnd(int fd, uint64_t* end = nullptr);
bool WinSeekTo(int fd, uint64_t offset);
// Writes the bytes at the file position; written tells how many reached the file.
bool WinWriteFile(int fd, const void* data, size_t count, size_t& written);
// Reads up to count bytes at the file position; read is 0 at the end.
bool WinReadFile(int fd, void* data, size_t count, size_t& read);

// One view of the first size bytes of an open file, shared with every other opener.
class WinFileView {
public:
    WinFileView() = default;
    ~WinFileView() { Unmap(); }
    WinFileView(const WinFileView&) = delete;
    WinFileView& operator=(const WinFileView&) = delete;

    // A view of 0 bytes cannot be made: false, last error untouched.
    bool Map(int fd, size_t size, bool writable);
    // Hands written pages to the system (FlushViewOfFile).
    bool Flush();
    // Releases the view; true when nothing was mapped.
    bool Unmap();
    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    bool Mapped() const { return m_data != nullptr; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

bool WinDeleteFile(const std::string& path);
// WinDeleteFile of a name in a folder held open (unlinkat); path as for WinOpenFileAt.
bool WinDeleteFileAt(int folder, const std::string& name, const std::string& path);
// Makes one folder level; ERROR_ALREADY_EXISTS when something of that name is there.
bool WinCreateFolder(const std::string& path);
// Removes an empty folder.
bool WinRemoveFolder(const std::string& path);
// Renames, replacing an existing target (MoveFileEx with MOVEFILE_REPLACE_EXISTING).
bool WinMoveFileReplace(const std::string& from, const std::string& to);

struct WinFolderEntry {
    std::string name;
    // A symbolic link is never a folder here, whatever it points at.
    bool folder = false;
};
// The entries of a folder other than "." and "..", in the order the system lists them.
bool WinListFolder(const std::string& path, std::vector<WinFolderEntry>& entries);
// What lies at the path, without following a final link: 0 nothing, 1 a file or link, 2 a folder.
int WinPathKind(const std::string& path);
