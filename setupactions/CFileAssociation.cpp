#include "setupactions/CFileAssociation.h"

#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/registry/RegKeyHandle.h"

#include <strings.h>

namespace {

const char* const kSource = "FileAssociation";

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// The key's default value when it is a string ending with its NUL within 256 bytes.
std::string DefaultString(HKEY key)
{
    BYTE data[256];
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return std::string();
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || data[size - 1] != 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(data));
}

LONG SetDefaultString(HKEY key, const std::string& value)
{
    return RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD(value.size() + 1));
}

} // namespace

bool CFileAssociation::Parse(const std::string& params)
{
    LogFormat("File Association Params = %s", params.c_str());
    auto parts = SplitSetupParams(params);
    if (parts.size() != 4) {
        LogFormat("QV_ERROR: Incorrect number of parameters, %d expected, %d extracted.", 4, int(parts.size()));
        return false;
    }
    m_extension = parts[0].front() == '.' ? parts[0] : "." + parts[0];
    m_progId = parts[1];
    m_setDefault = parts[2] != "0";
    m_install = !IsRemoveAll(parts[3]);
    LogFormat("sExt = %s", m_extension.c_str());
    LogFormat("sProgId = %s", m_progId.c_str());
    LogFormat("bSetDefault = %s", TrueFalse(m_setDefault));
    LogFormat("bInstall = %s", TrueFalse(m_install));
    return true;
}

bool CFileAssociation::Install()
{
    std::string current;
    {
        RegKeyHandle key;
        LONG rc = RegCreateKeyExA(HKEY_CLASSES_ROOT, m_extension.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                  nullptr, key.Receive(), nullptr);
        if (rc != ERROR_SUCCESS) {
            LogError(kSource, 73, rc);
            return false;
        }
        current = DefaultString(key.Get());
        if (m_setDefault || current.empty()) {
            if ((rc = SetDefaultString(key.Get(), m_progId)) != ERROR_SUCCESS) {
                LogError(kSource, 93, rc);
                return false;
            }
        }
    }
    RegKeyHandle list;
    std::string listPath = m_extension + "\\OpenWithProgids";
    LONG rc = RegCreateKeyExA(HKEY_CLASSES_ROOT, listPath.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              list.Receive(), nullptr);
    if (rc != ERROR_SUCCESS) {
        LogError(kSource, 104, rc);
        return false;
    }
    if ((rc = RegSetValueExA(list.Get(), m_progId.c_str(), 0, REG_BINARY, nullptr, 0)) != ERROR_SUCCESS) {
        LogError(kSource, 111, rc);
        return false;
    }
    // The earlier handler stays among the extension's programs.
    if (!current.empty() && strcasecmp(current.c_str(), m_progId.c_str()) != 0) {
        if ((rc = RegSetValueExA(list.Get(), current.c_str(), 0, REG_BINARY, nullptr, 0)) != ERROR_SUCCESS) {
            LogError(kSource, 121, rc);
            return false;
        }
    }
    return true;
}

bool CFileAssociation::Uninstall()
{
    std::string first;
    {
        RegKeyHandle list;
        std::string listPath = m_extension + "\\OpenWithProgids";
        LONG rc = RegOpenKeyExA(HKEY_CLASSES_ROOT, listPath.c_str(), 0, KEY_READ | KEY_WRITE, list.Receive());
        if (rc != ERROR_SUCCESS) {
            LogError(kSource, 162, rc);
            return true;
        }
        RegDeleteValueA(list.Get(), m_progId.c_str());
        char name[256] = {0};
        DWORD nameSize = sizeof name;
        if (RegEnumValueA(list.Get(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            first = name;
        else
            LogFormat("Failed to find a progid to set as default for file type %s", m_extension.c_str());
    }
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, m_extension.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive()) != ERROR_SUCCESS)
        return true;
    // Another program's default stays; ours gives way to the first remaining program, or to none.
    if (strcasecmp(DefaultString(key.Get()).c_str(), m_progId.c_str()) != 0)
        return true;
    if (first.empty())
        RegDeleteValueA(key.Get(), nullptr);
    else
        SetDefaultString(key.Get(), first);
    return true;
}
