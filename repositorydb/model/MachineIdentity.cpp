/*
 * Builds a hexadecimal text from the network address, user SID, session number and a GUID kept in
 * the registry, and reads per-user settings. GetMachineIdentity checks the machine-wide switch
 * first, so when it is set no part is gathered and no GUID is made.
 */
#include "repositorydb/model/MachineIdentity.h"

#include "fileutil/text/GuidText.h"
#include "foundation/net/CXMacAddress.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/LSid.h"

#include <cctype>

namespace {
constexpr size_t kMaxIdentity = 512;

QVFC::LString HexLower(const QVFC::LString& text)
{
    static const char digits[] = "0123456789abcdef";
    QVFC::LString hex;
    hex.reserve(text.size() * 2);
    // The high digit comes first: "A:" (0x41, 0x3A) becomes "413a". The unsigned type keeps bytes
    // above 0x7F from giving a negative index.
    for (unsigned char byte : text) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}
} // namespace

QVFC::LString FormatMachineIdentity(const char* address, const char* sid, uint32_t session, const char* guid)
{
    QVFC::LString plain;
    plain.Format("%s::%s::%d::%s", address ? address : "", sid ? sid : "", static_cast<int>(session),
                 guid ? guid : "");
    QVFC::LString hex = HexLower(plain);
    // The cut is made at the front, so the GUID at the end survives. 300 characters give 600
    // digits, of which the first 88 go; the limit is even, so no byte is split.
    if (hex.size() > kMaxIdentity)
        hex.erase(0, hex.size() - kMaxIdentity);
    return hex;
}

QVFC::LString GetMachineIdentity()
{
    if (IsMachineIdentityDisabled())
        return QVFC::LString();
    const std::string address = CCXMacAddress().Init();
    const QVFC::LString sid = QVFC::GetCurrentUserSid().ToString();
    return FormatMachineIdentity(address.c_str(), sid.c_str(), QVFC::GetProcessSessionId(), GetMachineGuid().c_str());
}

QVFC::LString GetMachineGuid()
{
    const QVFC::LString path = QVFC::LString(kMachineIdentityKey) + "\\ContentLocks";
    QVFC::LRegKey key(HKEY_CURRENT_USER, path.c_str(), true, true);
    if (!key.IsOpen())
        return QVFC::LString();
    QVFC::LString guid;
    key.ReadString(kMachineGuidValue, guid, "");
    if (guid.empty()) {
        GUID made;
        char text[40] = {};
        if (CoCreateGuid(&made) == S_OK && GuidToText(&made, text) == 36) {
            // Kept as the RPC run time wrote it: lower case, no braces.
            for (char* c = text; *c; ++c)
                *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            // A GUID that could not be stored is not returned, since the next call would make a
            // different one.
            if (key.WriteString(kMachineGuidValue, text))
                guid = text;
        }
    }
    key.Close();
    return guid;
}

bool IsMachineIdentityDisabled()
{
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kMachineIdentityKey, true, false, true);
    if (!key.IsOpen())
        return false;
    // A missing value reads as 0, which leaves the identity on.
    const bool disabled = key.ReadInt(kMachineIdentitySwitch, 0) == 1;
    key.Close();
    return disabled;
}

int32_t ReadUserRegistryInt(const char* keyPath, const char* valueName, int32_t def)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, keyPath, true, false, true);
    if (!key.IsOpen())
        return def;
    // Passing def on makes a missing value look the same to the caller as a missing key.
    const int32_t value = key.ReadInt(valueName, def);
    key.Close();
    return value;
}

QVFC::LString ReadUserRegistryString(const char* keyPath, const char* valueName, const char* def)
{
    // A null default counts as empty text.
    QVFC::LString value = def ? def : "";
    QVFC::LRegKey key(HKEY_CURRENT_USER, keyPath, true, false, true);
    if (!key.IsOpen())
        return value;
    // The default is put back after a failed read, whatever the read left in value.
    if (!key.ReadString(valueName, value, def ? def : ""))
        value = def ? def : "";
    key.Close();
    return value;
}
