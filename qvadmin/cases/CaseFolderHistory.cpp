/*
 * Keeps remembered folder paths as text values under one registry key of the current user, whose
 * path SettingsKey builds for each call. Destination paths are numbered by the caller's index,
 * while the import path has a single value with a start folder as its fallback.
 */
#include "qvadmin/cases/CaseFolderHistory.h"

#include "fileutil/files/ChooserFolder.h"

#include "foundation/settings/LRegKey.h"
#include "qvadmin/base/CRegistryReposEntry.h"

namespace {
QVFC::LString SettingsKey()
{
    return CRegistryReposEntry::GetAdminKey(false) + "Settings";
}
QVFC::LString ValueName(int index)
{
    // Index 0 gives "CaseDestPath0"; the index is not range-checked here.
    return QVFC::LString::Formatted("CaseDestPath%d", index);
}
} // namespace

std::string ReadCaseDestPath(const char* defaultText, int index)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, false, true);
    QVFC::LString value;
    // A null default text is passed on as an empty one.
    key.ReadString(ValueName(index).c_str(), value, defaultText ? defaultText : "");
    return value;
}

bool WriteCaseDestPath(const std::string& text, int index)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, true);
    key.WriteString(ValueName(index).c_str(), text.c_str());
    return true;
}

std::string ReadCaseImportPath()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, false, true);
    QVFC::LString value;
    // Windows started at "C:\", which is no folder here: the documents folder, or the last folder
    // a chooser used in this run.
    key.ReadString("CaseImportPath", value, "");
    const std::string stored = value;
    // A value stored as empty is treated like a missing one.
    return stored.empty() ? ChooserFolder::StartFolder(std::string()) : stored;
}

bool WriteCaseImportPath(const std::string& text)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, true);
    key.WriteString("CaseImportPath", text.c_str());
    return true;
}
