/*
 * Fills a path map from the string values of one registry key, read under two roots. Both reads
 * append to a single list, which goes to ReplaceMappings in one call, so the machine's entries
 * stand before the user's. A root without the key adds nothing.
 */
#include "platform/registry/PathMapRegistry.h"

#include "platform/registry/RegKeyHandle.h"
#include "platform/registry/WinReg.h"

namespace {
const char k_pathMapKey[] = "Software\\Quorvane\\Talmer Admin\\PathMap";

// The string values of the key, in their order; nothing when the key is absent.
void ReadStrings(HKEY root, std::vector<std::pair<std::string, std::string>>& out,
                 std::vector<std::string>* rejected)
{
    RegKeyHandle key;
    if (RegOpenKeyExA(root, k_pathMapKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return;
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyCounts(key.Get(), nullptr, nullptr, &count, &maxName, &maxData) != ERROR_SUCCESS)
        return;
    // One more than the longest name leaves room for the terminating zero; the extra data byte
    // keeps the buffer from being empty.
    std::string name(maxName + 1, '\0');
    std::vector<BYTE> data(maxData + 1);
    for (DWORD i = 0; i < count; ++i) {
        // Both sizes are in and out: the call overwrites them with the lengths found, so they are
        // set afresh for each value.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueA(key.Get(), i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS)
            continue;
        std::string valueName(name.data(), nameSize);
        if (type != REG_SZ) {
            if (rejected)
                rejected->push_back(valueName + ": not a string value");
            continue;
        }
        std::string text(reinterpret_cast<const char*>(data.data()), dataSize);
        // Stored string data usually counts its terminating zero, which must not become part of
        // the folder name.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        out.emplace_back(valueName, text);
    }
}
} // namespace

int LoadPathMapFromRegistry(PathMap& map, std::vector<std::string>* rejected)
{
    std::vector<std::pair<std::string, std::string>> entries;
    ReadStrings(HKEY_LOCAL_MACHINE, entries, rejected);
    ReadStrings(HKEY_CURRENT_USER, entries, rejected);
    return map.ReplaceMappings(entries, rejected);
}
