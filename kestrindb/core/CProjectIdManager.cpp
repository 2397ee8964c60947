#include "kestrindb/core/CProjectIdManager.h"

#include "kestrindb/core/KestrinDBHelpers.h"
#include "platform/registry/RegKeyHandle.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <vector>

bool CProjectIdManager::ReadText(HKEY key, const char* name, std::string& value)
{
    value.clear();
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::vector<BYTE> data(size + 1, 0);
    if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    value.assign(reinterpret_cast<const char*>(data.data()));
    return !value.empty();
}

bool CProjectIdManager::ReadNumber(HKEY key, const char* name, uint32_t& value)
{
    DWORD type = 0, data = 0, size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return false;
    value = data;
    return true;
}

bool CProjectIdManager::WriteText(HKEY key, const char* name, const std::string& value)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool CProjectIdManager::WriteNumber(HKEY key, const char* name, uint32_t value)
{
    const DWORD data = value;
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

bool CProjectIdManager::CreateProjectId(CString& id, const char* projectPath, bool store)
{
    std::string text = NewGuidString();
    if (text.empty())
        return false;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text.size() > 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    id = CString(text);
    return !store || SetProjectPath(text.c_str(), projectPath);
}

bool CProjectIdManager::Search(const std::string& path, CString& id)
{
    RegKeyHandle projects;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ProjectsKey().c_str(), 0, KEY_READ, projects.Receive()) != ERROR_SUCCESS)
        return false;
    for (const char* valueName : {"Project Path", "Local Path"}) {
        for (DWORD index = 0;; ++index) {
            char name[kRegKeyNameBufferSize];
            DWORD nameSize = sizeof name;
            if (RegEnumKeyExA(projects.Get(), index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            RegKeyHandle project;
            if (RegOpenKeyExA(projects.Get(), name, 0, KEY_READ, project.Receive()) != ERROR_SUCCESS)
                return false;
            std::string value;
            if (ReadText(project.Get(), valueName, value) && strcasecmp(value.c_str(), path.c_str()) == 0) {
                id = CString(name);
                return true;
            }
        }
    }
    return false;
}

bool CProjectIdManager::FindProjectId(const char* path, CString& id, bool /*useShortPath*/)
{
    id = CString("");
    // A POSIX path is its own short form: the second search of the short form would compare
    // the same text again.
    return path && Search(path, id);
}

bool CProjectIdManager::GetProjectPath(const char* id, CString& path)
{
    RegKeyHandle project;
    if (!id || RegOpenKeyExA(HKEY_CURRENT_USER, ProjectKey(id).c_str(), 0, KEY_READ, project.Receive()) !=
                   ERROR_SUCCESS)
        return false;
    std::string value;
    if (!ReadText(project.Get(), "Project Path", value))
        return false;
    path = CString(value);
    return true;
}

bool CProjectIdManager::SetProjectPath(const char* id, const char* path)
{
    RegKeyHandle project;
    if (!id || !*id ||
        RegCreateKeyExA(HKEY_CURRENT_USER, ProjectKey(id).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, project.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    return WriteText(project.Get(), "Project Path", path ? path : "");
}
