#pragma once
// Opening a file that lies in a folder others may write to (a case folder, a share, the
// temporary folder) as a file of this user's own: never through a symbolic link, never waiting
// on a FIFO or a device, and only when the open descriptor is a regular file of this user with
// one link (a second link would make a write or a cut reach a file somewhere else) and, when a
// bound is given, of at most that many bytes. Whatever else stands at the name is left alone.
#include "platform/win/WinHandle.h"

#include <cstdint>
#include <string>

enum class EOwnFile {
    eOpened,
    eAbsent,   // nothing at the name
    eNotOwn,   // a link, a FIFO, a folder, a device, another user's file or one of several links
    eTooLarge, // over the bound
    eFailed,   // the open or the status failed otherwise
};

// Opens the path with the flags (O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are added; O_CREAT is
// refused) and checks what it opened. On eOpened the descriptor is held (blocking again); on
// anything else it is closed and why says what stands there.
EOwnFile OpenOwnFile(const std::string& path, int flags, uint64_t maxBytes, WinFd& fd, std::string& why);

// No bound on the size.
inline constexpr uint64_t kAnySize = UINT64_MAX;
