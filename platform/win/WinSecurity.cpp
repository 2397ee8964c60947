#include "platform/win/WinSecurity.h"

#include "platform/win/WinError.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <strings.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace Win {

namespace {

constexpr uint8_t kRevision = 1;
constexpr uint8_t kMaxSubAuthorities = 15;
constexpr uint64_t kNtAuthority = 5;
constexpr uint32_t kNonUniqueDomain = 21;

std::vector<uint8_t> MakeSid(uint64_t authority, const std::vector<uint32_t>& subAuthorities)
{
    std::vector<uint8_t> sid;
    sid.push_back(kRevision);
    sid.push_back(static_cast<uint8_t>(subAuthorities.size()));
    for (int shift = 40; shift >= 0; shift -= 8)
        sid.push_back(static_cast<uint8_t>(authority >> shift)); // big-endian
    for (uint32_t value : subAuthorities)
        for (int shift = 0; shift < 32; shift += 8)
            sid.push_back(static_cast<uint8_t>(value >> shift)); // little-endian
    return sid;
}

bool MachineWords(uint32_t words[3])
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream file(path);
        std::string id;
        if (!(file >> id) || id.size() < 24)
            continue;
        bool hex = true;
        for (size_t i = 0; i < 24; ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(id[i]));
        if (!hex)
            continue;
        for (int i = 0; i < 3; ++i)
            words[i] = static_cast<uint32_t>(std::stoul(id.substr(static_cast<size_t>(i) * 8, 8), nullptr, 16));
        return true;
    }
    return false;
}

std::string HostName()
{
    char name[256] = {0};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    std::string text(name);
    return text.substr(0, text.find('.'));
}

std::vector<uint32_t> DomainSubAuthorities()
{
    uint32_t words[3];
    if (!MachineWords(words)) {
        std::string host = HostName();
        for (int i = 0; i < 3; ++i) {
            uint32_t hash = 2166136261u ^ static_cast<uint32_t>(i);
            for (unsigned char c : host)
                hash = (hash ^ c) * 16777619u;
            words[i] = hash;
        }
    }
    return {kNonUniqueDomain, words[0], words[1], words[2]};
}

std::vector<uint8_t> AccountSid(uint32_t relativeId)
{
    std::vector<uint32_t> parts = DomainSubAuthorities();
    parts.push_back(relativeId);
    return MakeSid(kNtAuthority, parts);
}

uint32_t UserRid(uid_t uid) { return static_cast<uint32_t>(1000u + 2u * static_cast<uint32_t>(uid)); }
uint32_t GroupRid(gid_t gid) { return static_cast<uint32_t>(1001u + 2u * static_cast<uint32_t>(gid)); }

bool FindUser(const std::string& name, uid_t& uid)
{
    struct passwd entry, *found = nullptr;
    char buffer[4096];
    if (::getpwnam_r(name.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return false;
    uid = found->pw_uid;
    return true;
}

bool FindGroup(const std::string& name, gid_t& gid)
{
    struct group entry, *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    gid = found->gr_gid;
    return true;
}

} // namespace

bool IsValidSid(const void* sid)
{
    if (!sid)
        return false;
    auto* bytes = static_cast<const uint8_t*>(sid);
    return bytes[0] == kRevision && bytes[1] <= kMaxSubAuthorities;
}

DWORD GetLengthSid(const void* sid)
{
    if (!IsValidSid(sid))
        return 0;
    return 8u + 4u * static_cast<const uint8_t*>(sid)[1];
}

bool CopySid(DWORD destinationLength, void* destination, const void* source)
{
    DWORD length = GetLengthSid(source);
    if (length == 0 || !destination) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (destinationLength < length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(destination, source, length);
    return true;
}

bool EqualSid(const void* a, const void* b)
{
    DWORD length = GetLengthSid(a);
    return length != 0 && length == GetLengthSid(b) && std::memcmp(a, b, length) == 0;
}

bool ConvertSidToStringSid(const void* sid, std::string& text)
{
    if (!IsValidSid(sid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto* bytes = static_cast<const uint8_t*>(sid);
    uint64_t authority = 0;
    for (int i = 2; i < 8; ++i)
        authority = authority << 8 | bytes[i];
    text = "S-1-";
    if (authority >> 32) {
        char hex[20];
        std::snprintf(hex, sizeof hex, "0x%012llX", static_cast<unsigned long long>(authority));
        text += hex;
    } else {
        text += std::to_string(authority);
    }
    for (int i = 0; i < bytes[1]; ++i) {
        const uint8_t* p = bytes + 8 + 4 * i;
        uint32_t value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        text += "-" + std::to_string(value);
    }
    return true;
}

bool GetUserName(std::string& name)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        SetLastError(ERROR_NONE_MAPPED);
        return false;
    }
    name = found->pw_name;
    return true;
}

std::vector<uint8_t> GetTokenUserSid() { return AccountSid(UserRid(::geteuid())); }

DWORD GetTokenSessionId()
{
    pid_t session = ::getsid(0);
    return session < 0 ? 0 : static_cast<DWORD>(session);
}

bool GetWindowsAccountDomainSid(const void* sid, void* domainSid, DWORD* size)
{
    if (!IsValidSid(sid) || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto* bytes = static_cast<const uint8_t*>(sid);
    std::vector<uint8_t> domain = MakeSid(kNtAuthority, DomainSubAuthorities());
    // Only an account SID of this host's domain has one: the domain's sub-authorities and a
    // relative id.
    if (GetLengthSid(sid) != domain.size() + 4 || std::memcmp(bytes + 2, domain.data() + 2, domain.size() - 2) != 0) {
        SetLastError(ERROR_NONE_MAPPED);
        return false;
    }
    if (!domainSid || *size < domain.size()) {
        *size = static_cast<DWORD>(domain.size());
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(domainSid, domain.data(), domain.size());
    *size = static_cast<DWORD>(domain.size());
    return true;
}

bool LookupAccountName(const char* systemName, const char* accountName, void* sid, DWORD* sidSize,
                       char* domainName, DWORD* domainSize, SID_NAME_USE* use)
{
    if (systemName || !accountName || !sidSize || !domainSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string host = HostName();
    std::string name(accountName);
    size_t slash = name.find('\\');
    if (slash != std::string::npos) {
        std::string domain = name.substr(0, slash);
        if (!domain.empty() && domain != "." && ::strcasecmp(domain.c_str(), host.c_str()) != 0) {
            SetLastError(ERROR_NONE_MAPPED);
            return false;
        }
        name.erase(0, slash + 1);
    }
    uid_t uid;
    gid_t gid;
    std::vector<uint8_t> found;
    SID_NAME_USE kind = SidTypeUser;
    if (!name.empty() && FindUser(name, uid)) {
        found = AccountSid(UserRid(uid));
    } else if (!name.empty() && FindGroup(name, gid)) {
        found = AccountSid(GroupRid(gid));
        kind = SidTypeGroup;
    } else {
        SetLastError(ERROR_NONE_MAPPED);
        return false;
    }
    std::string domain = host;
    for (char& c : domain)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!sid || *sidSize < found.size() || !domainName || *domainSize < domain.size() + 1) {
        *sidSize = static_cast<DWORD>(found.size());
        *domainSize = static_cast<DWORD>(domain.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(sid, found.data(), found.size());
    std::memcpy(domainName, domain.c_str(), domain.size() + 1);
    *sidSize = static_cast<DWORD>(found.size());
    *domainSize = static_cast<DWORD>(domain.size());
    if (use)
        *use = kind;
    return true;
}

} // namespace Win
