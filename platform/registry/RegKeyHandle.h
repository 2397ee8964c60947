#pragma once
// An open registry key that closes itself: every key handle the code opens is held by one of
// these, so no return path closes a key by hand and none is left open.
#include "platform/registry/WinReg.h"

class RegKeyHandle {
public:
    RegKeyHandle() = default;
    explicit RegKeyHandle(HKEY key) : m_key(key) {}
    ~RegKeyHandle() { Reset(); }
    RegKeyHandle(RegKeyHandle&& other) noexcept : m_key(other.Release()) {}
    RegKeyHandle& operator=(RegKeyHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    RegKeyHandle(const RegKeyHandle&) = delete;
    RegKeyHandle& operator=(const RegKeyHandle&) = delete;

    HKEY Get() const { return m_key; }
    bool Valid() const { return m_key != nullptr; }
    // Gives the key up without closing it.
    HKEY Release()
    {
        HKEY key = m_key;
        m_key = nullptr;
        return key;
    }
    // Closes the key held (a predefined root is never really closed) and holds key instead.
    void Reset(HKEY key = nullptr)
    {
        if (m_key)
            RegCloseKey(m_key);
        m_key = key;
    }
    // For the result parameter of the open and create calls: closes the key held first.
    PHKEY Receive()
    {
        Reset();
        return &m_key;
    }
    // Closes the key now with RegCloseKey's answer; ERROR_INVALID_HANDLE when none is held.
    LONG Close()
    {
        HKEY key = Release();
        return key ? RegCloseKey(key) : ERROR_INVALID_HANDLE;
    }

private:
    HKEY m_key = nullptr;
};
