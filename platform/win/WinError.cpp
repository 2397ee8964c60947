/*
 * Keeps one last-error number for each thread, turns Win32 codes into English message texts and
 * turns errno values into Win32 codes. The usual path is that a failing system call's errno goes
 * through Win32ErrorFromErrno into SetLastError, and a caller later reads it with GetLastError and
 * may ask Win32ErrorText for words. The message table is the only state the threads share, and it
 * is not changed once built.
 */
#include "platform/win/WinError.h"

#include <cerrno>
#include <unordered_map>

namespace {
// Starts at ERROR_SUCCESS in each new thread; a failure on one thread is not seen by another.
thread_local DWORD t_lastError = 0;

// The table is built on the first call, and the language makes that first construction safe when
// several threads arrive together. Lookups afterwards need no lock because the map is const.
const std::unordered_map<DWORD, const char*>& MessageTable()
{
    // Keys are the numeric values, so WAIT_TIMEOUT finds the text listed under ERROR_WAIT_TIMEOUT:
    // both are 258. If two entries had the same number, the map would keep one of them.
    static const std::unordered_map<DWORD, const char*> table = {
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_INVALID_FUNCTION, "Incorrect function."},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
        {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
        {ERROR_INVALID_DATA, "The data is invalid."},
        {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
        {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
        {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
        {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
        {ERROR_NO_MORE_FILES, "There are no more files."},
        {ERROR_WRITE_PROTECT, "The media is write protected."},
        {ERROR_NOT_READY, "The device is not ready."},
        {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
        {ERROR_LOCK_VIOLATION, "The process cannot access the file because another process has locked a portion of the file."},
        {ERROR_HANDLE_EOF, "Reached the end of the file."},
        {ERROR_HANDLE_DISK_FULL, "The disk is full."},
        {ERROR_NOT_SUPPORTED, "The request is not supported."},
        {ERROR_BAD_NETPATH, "The network path was not found."},
        {ERROR_NETWORK_ACCESS_DENIED, "Network access is denied."},
        {ERROR_BAD_NET_NAME, "The network name cannot be found."},
        {ERROR_FILE_EXISTS, "The file exists."},
        {ERROR_CANNOT_MAKE, "The directory or file cannot be created."},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
        {ERROR_BROKEN_PIPE, "The pipe has been ended."},
        {ERROR_DISK_FULL, "There is not enough space on the disk."},
        {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
        {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
        {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
        {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
        {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
        {ERROR_BAD_PATHNAME, "The specified path is invalid."},
        {ERROR_BUSY, "The requested resource is in use."},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
        {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
        {ERROR_MORE_DATA, "More data is available."},
        {ERROR_WAIT_TIMEOUT, "The wait operation timed out."},
        {ERROR_NO_MORE_ITEMS, "No more data is available."},
        {ERROR_DIRECTORY, "The directory name is invalid."},
        {ERROR_OPERATION_ABORTED, "The I/O operation has been aborted because of either a thread exit or an application request."},
        {ERROR_IO_PENDING, "Overlapped I/O operation is in progress."},
        {ERROR_NOACCESS, "Invalid access to memory location."},
        {ERROR_NOT_FOUND, "Element not found."},
        {ERROR_BADDB, "The configuration registry database is corrupt."},
        {ERROR_REGISTRY_CORRUPT, "The registry is corrupted. The structure of one of the files containing registry data is corrupted."},
        {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
        {ERROR_CANCELLED, "The operation was canceled by the user."},
        {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
        {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
        {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
        {ERROR_NONE_MAPPED, "No mapping between account names and security IDs was done."},
    };
    return table;
}
} // namespace

// Reading does not clear the value, and nothing resets it on success, so it tells something only
// right after a call that reported failure.
DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// Code 5 gives "Access is denied." followed by CR LF. A code that is not in the table, such as 7,
// gives an empty string without the line break, so emptiness alone tells that no text exists.
std::string Win32ErrorText(DWORD code)
{
    const auto& table = MessageTable();
    auto it = table.find(code);
    if (it == table.end())
        return std::string();
    return std::string(it->second) + "\r\n";
}

// Several errno values share one answer, so the mapping cannot be turned back. Pass errno before
// any other call can change it. Callers that need a different code for one case choose it
// themselves first, as WinOpenFileAt does for EEXIST and Flock for EWOULDBLOCK.
DWORD Win32ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    // ENOENT also arises when a folder on the way is missing, so that case too reports 2 and not
    // ERROR_PATH_NOT_FOUND; only ENOTDIR gives 3.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    // A read-only file system is reported as a denied access, not as ERROR_WRITE_PROTECT.
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOSYS: return ERROR_CALL_NOT_IMPLEMENTED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    // This is 1460, not the 258 of ERROR_WAIT_TIMEOUT; code that tests for a timed-out wait must
    // not expect it from here.
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EISDIR: return ERROR_DIRECTORY;
    case ECANCELED: return ERROR_CANCELLED;
    // Every errno without a case, EIO for instance, ends here as 1, so a failure never turns into
    // ERROR_SUCCESS.
    default: return ERROR_INVALID_FUNCTION;
    }
}
