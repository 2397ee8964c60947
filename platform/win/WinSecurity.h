#pragma once
// Security identifiers (SIDs) for the Unix accounts of this host, in Windows' binary and
// text forms.
//
// The host stands for the account domain. Its SID is S-1-5-21-a-b-c: a, b and c are the first
// three 32-bit words (hexadecimal, big-endian) of the host's machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id); without one they are taken from a 96-bit FNV-1a hash of the host
// name. An account's SID is the domain SID followed by one relative id: 1000 + 2 x uid for a
// user and 1001 + 2 x gid for a group (modulo 2^32), so that users and groups never share one.
// The same host and account always give the same SID.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr DWORD SECURITY_MAX_SID_SIZE = 68;

enum SID_NAME_USE { SidTypeUser = 1, SidTypeGroup = 2, SidTypeDomain = 3 };

namespace Win {

bool IsValidSid(const void* sid);
// 0 for an invalid SID.
DWORD GetLengthSid(const void* sid);
bool CopySid(DWORD destinationLength, void* destination, const void* source);
bool EqualSid(const void* a, const void* b);
// "S-1-5-21-..." ; false with ERROR_INVALID_PARAMETER for an invalid SID.
bool ConvertSidToStringSid(const void* sid, std::string& text);

// The account name of the process's effective user (GetUserName); false with
// ERROR_NONE_MAPPED when the user has no account entry.
bool GetUserName(std::string& name);
// The SID of the process's effective user; empty when it cannot be made.
std::vector<uint8_t> GetTokenUserSid();
// The process's login session: its session id, 0 when it has none.
DWORD GetTokenSessionId();
// The account domain part of an account SID. With too small a buffer (or none) false with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *size.
bool GetWindowsAccountDomainSid(const void* sid, void* domainSid, DWORD* size);
// A local account ("name" or "HOST\name"), users before groups. With too small buffers false
// with ERROR_INSUFFICIENT_BUFFER and both sizes needed; ERROR_NONE_MAPPED for an unknown name.
// The system name must be null (this host).
bool LookupAccountName(const char* systemName, const char* accountName, void* sid, DWORD* sidSize,
                       char* domainName, DWORD* domainSize, SID_NAME_USE* use);

} // namespace Win
