/*
 * Closes a descriptor and turns a refused close into the thread's last error.
 */
#include "platform/win/WinHandle.h"

#include "platform/win/WinError.h"

#include <unistd.h>

#include <cerrno>

bool CloseFd(int fd)
{
    if (close(fd) != 0 && errno != EINTR) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}
