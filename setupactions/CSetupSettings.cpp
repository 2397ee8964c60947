/*
 * Reads the setup settings from the registry store, opening the key anew for each read and falling
 * back to a default where one exists.
 */
#include "setupactions/CSetupSettings.h"

#include "platform/registry/RegKeyHandle.h"

#include <vector>

namespace {
const char* const kSetupKey = "Software\\Quorvane\\Talmer Admin\\Setup";
}

std::optional<std::string> CSetupSettings::Read(const char* name)
{
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // The extra zero byte ends the text even if the stored value has no terminator.
    std::vector<BYTE> data(size_t(size) + 1, 0);
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string value(reinterpret_cast<const char*>(data.data()));
    // An empty value counts as missing, so an emptied ProfilesRoot gives "home" again.
    if (value.empty())
        return std::nullopt;
    return value;
}

std::string CSetupSettings::UsersGroup() { return Read("UsersGroup").value_or("users"); }

std::optional<std::string> CSetupSettings::SQLBrowserUnit() { return Read("SQLBrowserUnit"); }

std::string CSetupSettings::ProfilesRoot() { return Read("ProfilesRoot").value_or("home"); }
