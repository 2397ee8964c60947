/*
 * Resolves the machine's case folders from registry values and keeps the user's demo flags through
 * the settings base class. Folder lookups go through ReadLocation, where an empty string stands
 * for every kind of miss, and a value found then passes through AsLocalFolder. The demo, offline
 * and RAS getters fall back to a subfolder of the cases folder, which itself falls back to the
 * built-in default. SetOldDemoRemoved and GetOldDemoFolders share the row numbers of kOldDemos, so
 * a key of the returned map can be passed back to mark that demo removed.
 */
#include "kestrindb/core/CaseLocations.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/PathMap.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace {
// A folder value as the file system takes it: a Windows form goes through the path map, and
// one the map does not cover stays as it was written (it then names no folder here).
std::string AsLocalFolder(const std::string& value)
{
    if (!PathMap::IsWindowsForm(value))
        return value;
    const std::string mapped = PathMap::Process().MapOrEmpty(value);
    return mapped.empty() ? value : mapped;
}

std::string WithSeparator(std::string folder)
{
    // Either separator counts, so an unmapped Windows value ending in a backslash gets no second
    // one; an empty folder becomes "/".
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder;
}
} // namespace

// A row's index is its identity for callers, so reordering changes what their numbers mean. Rows 4
// to 6 share one flag: marking row 5 also hides Demo2_1 and Demo2_6.
const CCaseLocations::SOldDemo CCaseLocations::kOldDemos[15] = {
    {"OldDemoRemoved", "Demo"},        {"OldDemoRemoved11", "Demo1_1"}, {"OldDemoRemoved15", "Demo1_5"},
    {"OldDemoRemoved20", "Demo2_0"},   {"OldDemoRemoved21", "Demo2_1"}, {"OldDemoRemoved21", "Demo2_5"},
    {"OldDemoRemoved21", "Demo2_6"},   {"OldDemoRemoved30", "Demo3_0"}, {"OldDemoRemoved35", "Demo3_5"},
    {"OldDemoRemoved36", "Demo3_6"},   {"OldDemoRemoved37", "Demo3_7"}, {"OldDemoRemoved47", "Demo4_0"},
    {"OldDemoRemoved50", "Demo4_5"},   {"OldDemoRemoved55", "Demo5_0"}, {"OldDemoRemoved56", "Demo5_5"},
};

std::string CCaseLocations::ReadLocation(const char* valueName)
{
    RegKeyHandle key;
    // The 32-bit registry view is named outright, so 32-bit and 64-bit builds read the same key.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCaseLocationsKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Receive()) !=
        ERROR_SUCCESS)
        return {};
    std::vector<BYTE> buffer(260, 0);
    // The size goes in as the capacity and comes back as the bytes stored. A value over 260 bytes
    // makes the query fail, so it reads as missing and is not cut short.
    DWORD type = 0, size = static_cast<DWORD>(buffer.size());
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return {};
    // Registry text may lack its terminating null, hence the bound by size. A REG_EXPAND_SZ value
    // keeps its %variables% unexpanded.
    return std::string(reinterpret_cast<const char*>(buffer.data()),
                       strnlen(reinterpret_cast<const char*>(buffer.data()), size));
}

bool CCaseLocations::GetCasesLocation(std::string& folder)
{
    const std::string value = ReadLocation("Cases");
    if (value.empty()) {
        CXLogPPInfo("Unable to retrieve default case folder location.");
        folder = AsLocalFolder(kDefaultCasesFolder);
        return false;
    }
    folder = AsLocalFolder(value);
    return true;
}

std::string CCaseLocations::GetUpgradeBackupFolder()
{
    std::string folder;
    // The answer can be ignored because the folder is filled on both paths.
    GetCasesLocation(folder);
    return WithSeparator(folder) + "Upgrade Backup";
}

bool CCaseLocations::IsInCasesFolder(const std::string& path, std::string& folder)
{
    folder.clear();
    if (!GetCasesLocation(folder))
        return false;
    // The separator keeps a sibling out: with "/cases", the path "/cases2/a" does not match
    // "/cases/", and neither does "/cases" itself.
    const std::string prefix = WithSeparator(folder);
    return path.size() >= prefix.size() && strncasecmp(path.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string CCaseLocations::OtherFolder(const char* valueName, const char* suffix, int level, const char* message,
                                        const char* signature)
{
    const std::string value = ReadLocation(valueName);
    if (!value.empty())
        return AsLocalFolder(value);
    // Above all other levels the location text is built only when it will be logged; the signature
    // names the calling getter, since this helper serves several.
    if (level == CXLOG_INFO)
        CXLogPPInfo(message);
    else if (CXLogEnabled(level))
        CXLogPP(level, (std::string(message) + CXLogLocation(__FILE__, __LINE__, signature)).c_str());
    std::string folder;
    GetCasesLocation(folder);
    return WithSeparator(folder) + suffix;
}

std::string CCaseLocations::GetDemoCasesFolder()
{
    return OtherFolder("Demo5_6", "Demo", CXLOG_INFO, "Unable to retrieve demo case folder location.",
                       __PRETTY_FUNCTION__);
}

std::string CCaseLocations::GetOfflineCasesFolder()
{
    return OtherFolder("Offline", "Offline", CXLOG_ERROR, "Unable to retrieve offline case folder location.",
                       __PRETTY_FUNCTION__);
}

std::string CCaseLocations::GetRASCasesFolder()
{
    return OtherFolder("RAS", "RAS", CXLOG_ERROR, "Unable to retrieve RAS case folder location.",
                       __PRETTY_FUNCTION__);
}

bool CCaseLocations::GetDemoAdded()
{
    bool added = false;
    ReadBool("DemoAdded", added, false);
    return added;
}

void CCaseLocations::SetDemoAdded(bool added)
{
    WriteInt("DemoAdded", added ? 1 : 0);
}

void CCaseLocations::SetOldDemoRemoved(int row)
{
    if (row < 0 || row >= static_cast<int>(std::size(kOldDemos)))
        return;
    WriteInt(kOldDemos[row].removalFlag, 1);
}

std::map<int, std::string> CCaseLocations::GetOldDemoFolders()
{
    std::map<int, std::string> folders;
    for (int row = 0; row < static_cast<int>(std::size(kOldDemos)); ++row) {
        int removed = 0;
        ReadInt(kOldDemos[row].removalFlag, removed, 0);
        // Only the value 1, as SetOldDemoRemoved writes it, hides a row. Rows without a location
        // are left out too, so the map's keys can have gaps.
        if (removed == 1)
            continue;
        const std::string folder = ReadLocation(kOldDemos[row].locationValue);
        if (!folder.empty())
            folders[row] = AsLocalFolder(folder);
    }
    return folders;
}
