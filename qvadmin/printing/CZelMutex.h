#pragma once
// The scoped re-entrancy guard of the print handlers: the first guard on a flag owns it (sets it
// to 1) and clears it when it ends; a guard made while the flag is set owns nothing, which tells
// its caller that a drawing is already running.
#include <cstdint>

class CZelMutex {
public:
    explicit CZelMutex(int32_t* flag) : m_flag(flag)
    {
        if (m_flag && *m_flag == 0) {
            *m_flag = 1;
            m_owner = true;
        }
    }
    CZelMutex(const CZelMutex&) = delete;
    CZelMutex& operator=(const CZelMutex&) = delete;
    virtual ~CZelMutex()
    {
        if (m_owner)
            *m_flag = 0;
    }
    bool IsOwner() const { return m_owner; }

private:
    int32_t* m_flag;
    bool m_owner = false;
};
