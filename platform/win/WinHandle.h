#pragma once
// One owner for every C handle: it holds a handle, gives it back to its releaser exactly once
// (on Close, Reset or destruction), and moves but never copies. The releaser's answer counts
// as success when it is true, or zero / null (the C convention: close, fclose, RegCloseKey,
// GlobalFree); a releaser that answers nothing always succeeds.
//
//   using RegKeyOwner = WinOwner<HKEY, &RegCloseKey>;
//   WinStdioFile file(std::fopen(path, "rb"));
#include <dirent.h>

#include <cstdio>
#include <type_traits>
#include <utility>

template <typename Handle, auto Releaser, Handle Invalid = Handle{}>
class WinOwner {
public:
    WinOwner() = default;
    explicit WinOwner(Handle handle) : m_handle(handle) {}
    ~WinOwner() { Close(); }
    WinOwner(WinOwner&& other) noexcept : m_handle(other.Release()) {}
    WinOwner& operator=(WinOwner&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    WinOwner(const WinOwner&) = delete;
    WinOwner& operator=(const WinOwner&) = delete;

    Handle Get() const { return m_handle; }
    bool Valid() const { return m_handle != Invalid; }
    explicit operator bool() const { return Valid(); }

    // Gives the handle up without releasing it.
    Handle Release() { return std::exchange(m_handle, Invalid); }
    // Releases the held handle (its answer is dropped) and takes the new one.
    void Reset(Handle handle = Invalid)
    {
        Close();
        m_handle = handle;
    }
    // For the result parameter of the open and create calls: releases what is held first.
    Handle* Receive()
    {
        Reset();
        return &m_handle;
    }
    // Releases the handle now; the releaser's answer, true when nothing was held.
    bool Close()
    {
        if (m_handle == Invalid)
            return true;
        return Succeeded(Release());
    }

private:
    static bool Succeeded(Handle handle)
    {
        using Answer = decltype(Releaser(handle));
        if constexpr (std::is_void_v<Answer>) {
            Releaser(handle);
            return true;
        } else if constexpr (std::is_same_v<Answer, bool>) {
            return Releaser(handle);
        } else {
            return Releaser(handle) == Answer{};
        }
    }

    Handle m_handle = Invalid;
};

// Closes a descriptor, setting the thread's last error when the system refused; a close that
// a signal interrupted has still released the descriptor.
bool CloseFd(int fd);

// An owned file descriptor: a file, or the end of a pipe.
using WinFd = WinOwner<int, &CloseFd, -1>;
// An open folder listing.
using WinDirStream = WinOwner<DIR*, &closedir>;
// An owned stdio stream. Check Close() where a write must be known to have reached the file.
using WinStdioFile = WinOwner<FILE*, &std::fclose>;
