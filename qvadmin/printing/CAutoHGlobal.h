#pragma once
// The owner of a global memory handle and its scoped lock: the chosen printer's device mode and
// names are kept in two of them for the whole process.
#include "platform/win/WinGlobalMem.h"

class CAutoHGlobal {
public:
    CAutoHGlobal() = default;
    explicit CAutoHGlobal(HGLOBAL handle) : m_handle(handle) {}
    CAutoHGlobal(const CAutoHGlobal&) = delete;
    CAutoHGlobal& operator=(const CAutoHGlobal&) = delete;
    ~CAutoHGlobal() { Attach(nullptr); }

    // Locks once and keeps the pointer; a failed lock leaves the flag clear.
    void* Lock()
    {
        if (!m_locked && m_handle) {
            m_data = GlobalLock(m_handle);
            m_locked = m_data != nullptr;
        }
        return m_data;
    }
    void Unlock()
    {
        if (m_locked)
            GlobalUnlock(m_handle);
        m_locked = false;
        m_data = nullptr;
    }
    // Takes the handle, unlocking and freeing the one held.
    void Attach(HGLOBAL handle)
    {
        if (handle == m_handle)
            return;
        Unlock();
        if (m_handle)
            GlobalFree(m_handle);
        m_handle = handle;
    }
    HGLOBAL Detach()
    {
        Unlock();
        HGLOBAL h = m_handle;
        m_handle = nullptr;
        return h;
    }
    HGLOBAL Get() const { return m_handle; }
    bool IsLocked() const { return m_locked; }
    void* Data() const { return m_data; }

private:
    HGLOBAL m_handle = nullptr;
    bool m_locked = false;
    void* m_data = nullptr;
};

class CAutoHGlobalLock {
public:
    explicit CAutoHGlobalLock(CAutoHGlobal& owner) : m_owner(owner)
    {
        if (!owner.IsLocked()) {
            owner.Lock();
            m_unlock = owner.IsLocked();
        }
    }
    CAutoHGlobalLock(const CAutoHGlobalLock&) = delete;
    CAutoHGlobalLock& operator=(const CAutoHGlobalLock&) = delete;
    ~CAutoHGlobalLock()
    {
        if (m_unlock)
            m_owner.Unlock();
    }
    void* Data() const { return m_owner.Data(); }

private:
    CAutoHGlobal& m_owner;
    bool m_unlock = false;
};
