#pragma once
// The machine identity text names the computer, the user and the login session that run the
// program: the hexadecimal form of "address::SID::session::GUID", the GUID being made once per
// user and kept in the user's registry. The web-session rows of a user carry it, so that the
// sessions of this machine can be told from others. A machine-wide switch turns it off.
//
// Also the two reads of a per-user setting that the other areas use.
#include "foundation/text/LString.h"

#include <cstdint>

// Under HKEY_CURRENT_USER (the GUID, in the sub-key "ContentLocks") and HKEY_LOCAL_MACHINE
// (the switch).
constexpr const char* kMachineIdentityKey = "Software\\Quorvane\\Talmer Quorvane";
constexpr const char* kMachineGuidValue = "{84AB8FD1-CBB7-4a26-B854-0492D3B191DB}";
constexpr const char* kMachineIdentitySwitch = "{879EA99A-912D-417f-9217-F3608E3F9FF7}";

// Empty when the switch is set.
QVFC::LString GetMachineIdentity();
// The identity of the given parts: lower-case hexadecimal of "%s::%s::%d::%s", its last 512
// characters when longer.
QVFC::LString FormatMachineIdentity(const char* address, const char* sid, uint32_t session, const char* guid);
// Made and stored on first use; empty when the key cannot be opened or made.
QVFC::LString GetMachineGuid();
// The DWORD switch under HKEY_LOCAL_MACHINE is present and 1.
bool IsMachineIdentityDisabled();

// One value under HKEY_CURRENT_USER\keyPath, or the default when the key or the value is
// missing or of another kind. The key is opened for reading only: nothing is created.
int32_t ReadUserRegistryInt(const char* keyPath, const char* valueName, int32_t def);
QVFC::LString ReadUserRegistryString(const char* keyPath, const char* valueName, const char* def);
