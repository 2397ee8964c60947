#include "qvadmin/cases/CaseFolderHistory.h"

#include "foundation/settings/LRegKey.h"
#include "qvadmin/base/CRegistryReposEntry.h"

namespace {
QVFC::LString SettingsKey()
{
    return CRegistryReposEntry::GetAdminKey(false) + "Settings";
}
QVFC::LString ValueName(int index)
{
    return QVFC::LString::Formatted("CaseDestPath%d", index);
}
} // namespace

std::string ReadCaseDestPath(const char* defaultText, int index)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, false, true);
    QVFC::LString value;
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
    key.ReadString("CaseImportPath", value, "C:\\");
    return value;
}

bool WriteCaseImportPath(const std::string& text)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, SettingsKey().c_str(), true, true);
    key.WriteString("CaseImportPath", text.c_str());
    return true;
}
