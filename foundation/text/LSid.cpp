#include "foundation/text/LSid.h"

#include "platform/win/WinError.h"
#include "platform/win/WinSecurity.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace QVFC {

LSid::LSid(const void* sid) { Assign(sid); }

LSid::LSid(const LSid& other) { Assign(other.m_sid); }

LSid& LSid::operator=(const LSid& other)
{
    if (this != &other) {
        std::free(m_sid);
        m_sid = nullptr;
        m_length = 0;
        Assign(other.m_sid);
    }
    return *this;
}

LSid::~LSid() { std::free(m_sid); }

void LSid::Assign(const void* sid)
{
    DWORD length = Win::GetLengthSid(sid);
    if (length == 0)
        return;
    void* copy = std::malloc(length);
    if (!copy || !Win::CopySid(length, copy, sid)) {
        std::free(copy);
        return;
    }
    m_sid = copy;
    m_length = length;
}

bool LSid::operator==(const LSid& other) const
{
    if (!m_sid || !other.m_sid)
        return !m_sid && !other.m_sid;
    return Win::EqualSid(m_sid, other.m_sid);
}

LString LSid::ToString() const
{
    std::string text;
    if (!m_sid || !Win::ConvertSidToStringSid(m_sid, text))
        return LString();
    return LString(text);
}

LSid GetCurrentUserSid()
{
    std::vector<uint8_t> sid = Win::GetTokenUserSid();
    return sid.empty() ? LSid() : LSid(sid.data());
}

uint32_t GetProcessSessionId() { return Win::GetTokenSessionId(); }

LString GetAccountDomainSidString()
{
    LSid user = GetCurrentUserSid();
    if (user.IsEmpty())
        return LString();
    DWORD size = 0;
    if (Win::GetWindowsAccountDomainSid(user.Get(), nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return LString();
    std::vector<uint8_t> domain(size, 0);
    if (!Win::GetWindowsAccountDomainSid(user.Get(), domain.data(), &size))
        return LString();
    return LSid(domain.data()).ToString();
}

LString GetAccountSidString(const char* accountName)
{
    DWORD sidSize = 32, domainSize = 32;
    std::vector<uint8_t> sid(sidSize, 0);
    std::vector<char> domain(domainSize, 0);
    SID_NAME_USE use;
    if (!Win::LookupAccountName(nullptr, accountName, sid.data(), &sidSize, domain.data(), &domainSize, &use)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return LString();
        if (sidSize > sid.size())
            sid.assign(sidSize, 0);
        if (domainSize > domain.size())
            domain.assign(domainSize, 0);
        sidSize = static_cast<DWORD>(sid.size());
        domainSize = static_cast<DWORD>(domain.size());
        if (!Win::LookupAccountName(nullptr, accountName, sid.data(), &sidSize, domain.data(), &domainSize, &use))
            return LString();
    }
    if (!Win::IsValidSid(sid.data()))
        return LString();
    return LSid(sid.data()).ToString();
}

} // namespace QVFC
