#include "foundation/settings/CZelSettings.h"

#include "foundation/settings/CRegValueArchive.h"
#include "foundation/settings/LIniFile.h"
#include "platform/registry/RegKeyHandle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using QVFC::LString;

namespace {
constexpr REGSAM kRootAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

void CopyBounded(char* buffer, DWORD size, const char* text)
{
    if (!buffer || size == 0)
        return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}
} // namespace

CZelSettings::CZelSettings()
{
    m_wp.length = sizeof(WINDOWPLACEMENT);
}

bool CZelSettings::Save(const char* fileName)
{
    if (fileName)
        m_iniFileName = LString(fileName).substr(0, 260);
    return true;
}

bool CZelSettings::Load(const char* fileName)
{
    return CZelSettings::Save(fileName);
}

HKEY CZelSettings::OpenRootKey()
{
    HKEY root = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRootPath, 0, nullptr, REG_OPTION_NON_VOLATILE, kRootAccess, nullptr,
                        &root, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return root;
}

HKEY CZelSettings::OpenSection()
{
    RegKeyHandle root(OpenRootKey());
    if (!root.Valid())
        return nullptr;
    const char* section = GetSectionName();
    RegKeyHandle current;
    if (section && std::strchr(section, '\\')) {
        std::vector<LString> parts;
        LString(section).Tokenize("\\", parts);
        for (const auto& part : parts) {
            RegKeyHandle next;
            if (RegCreateKeyExA(current.Valid() ? current.Get() : root.Get(), part.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, kRootAccess, nullptr, next.Receive(),
                                nullptr) != ERROR_SUCCESS)
                return nullptr;
            current = std::move(next);
        }
        if (!current.Valid())
            RegOpenKeyExA(root.Get(), "", 0, kRootAccess, current.Receive());
    } else {
        RegCreateKeyExA(root.Get(), section ? section : "", 0, nullptr, REG_OPTION_NON_VOLATILE, kRootAccess, nullptr,
                        current.Receive(), nullptr);
    }
    return current.Release();
}

// Integers are read as any value of at most 4 bytes, whatever its type.
bool CZelSettings::ReadDword(const char* name, DWORD& value)
{
    RegKeyHandle key(OpenSection());
    if (!key.Valid())
        return false;
    DWORD data = 0, size = sizeof data, type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return false;
    value = data;
    return true;
}

bool CZelSettings::ReadIniText(const char* name, LString& value)
{
    QVFC::LIniFile ini(m_iniFileName.c_str(), false);
    QVFC::LIniSection* section = ini.FindSection(GetSectionName());
    if (!section || !name)
        return false;
    auto entries = section->GetEntries();
    auto it = entries.find(LString(name));
    if (it == entries.end())
        return false;
    value = it->second;
    return true;
}

bool CZelSettings::WriteIni(const char* name, const char* text)
{
    QVFC::LIniFile ini(m_iniFileName.c_str(), false);
    const char* sectionName = GetSectionName();
    if (!name) {
        ini.RemoveSection(sectionName);
    } else if (!text) {
        if (QVFC::LIniSection* section = ini.FindSection(sectionName))
            section->RemoveKey(name);
    } else {
        ini.AddSection(sectionName)->SetValue(name, text);
    }
    ini.Save();
    return true;
}

bool CZelSettings::ReadInt(const char* name, int& value, int def)
{
    int32_t number = 0;
    ReadLong(name, number, def);
    value = number;
    return true;
}

bool CZelSettings::ReadBool(const char* name, bool& value, bool def)
{
    int number = 0;
    ReadInt(name, number, def ? 1 : 0);
    value = number != 0;
    return true;
}

bool CZelSettings::ReadLong(const char* name, int32_t& value, int32_t def)
{
    if (m_iniMode) {
        char defText[32];
        std::snprintf(defText, sizeof defText, "%d", def);
        LString text;
        if (!ReadIniText(name, text))
            text = defText;
        value = static_cast<int32_t>(std::atol(text.substr(0, 31).c_str()));
        return true;
    }
    DWORD data;
    value = ReadDword(name, data) ? static_cast<int32_t>(data) : def;
    return true;
}

bool CZelSettings::ReadLong(const char* name, uint32_t& value, uint32_t def)
{
    int32_t signedValue = 0;
    ReadLong(name, signedValue, static_cast<int32_t>(def));
    value = static_cast<uint32_t>(signedValue);
    return true;
}

bool CZelSettings::ReadStringToBuffer(const char* name, char* buffer, const char* def, DWORD size)
{
    if (!buffer || size == 0)
        return false;
    if (m_iniMode) {
        LString text;
        CopyBounded(buffer, size, ReadIniText(name, text) ? text.c_str() : def);
        return true;
    }
    RegKeyHandle key(OpenSection());
    if (!key.Valid()) {
        CopyBounded(buffer, size, def);
        return false;
    }
    DWORD type = 0, needed = 0;
    bool ok = RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &needed) == ERROR_SUCCESS;
    DWORD got = size;
    ok = ok &&
         RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got) == ERROR_SUCCESS;
    // A value without its terminating zero that fills the buffer cannot be handed back whole.
    if (ok && got == size && buffer[size - 1] != '\0')
        ok = false;
    if (!ok) {
        CopyBounded(buffer, size, def);
        return false;
    }
    if (got < size)
        buffer[got] = '\0';
    return true;
}

bool CZelSettings::ReadString(const char* name, LString& value, const char* def, DWORD size)
{
    char buffer[4096];
    if (size > sizeof buffer)
        size = sizeof buffer;
    bool ok = ReadStringToBuffer(name, buffer, def, size);
    value = buffer;
    return ok;
}

bool CZelSettings::WriteInt(const char* name, int value)
{
    if (m_iniMode) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        return WriteIni(name, text);
    }
    return WriteLong(name, value);
}

bool CZelSettings::WriteLong(const char* name, int32_t value)
{
    if (m_iniMode) {
        char text[16];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        return WriteIni(name, text);
    }
    RegKeyHandle key(OpenSection());
    if (!key.Valid())
        return false;
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

bool CZelSettings::WriteString(const char* name, const char* text)
{
    if (m_iniMode)
        return WriteIni(name, text);
    if (!name) {
        RegKeyHandle root(OpenRootKey());
        if (!root.Valid())
            return false;
        return RegDeleteKeyA(root.Get(), GetSectionName()) == ERROR_SUCCESS;
    }
    RegKeyHandle key(OpenSection());
    if (!key.Valid())
        return false;
    if (!text)
        return RegDeleteValueA(key.Get(), name) == ERROR_SUCCESS;
    return RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

std::shared_ptr<CRegValueArchive> CZelSettings::OpenValueArchive(const char* name, UINT mode)
{
    auto archive = std::make_shared<CRegValueArchive>(mode);
    RegKeyHandle key(OpenSection());
    if (!key.Valid())
        return nullptr;
    bool ok = archive->Open(key.Get(), nullptr, name);
    return ok ? archive : nullptr;
}

void CZelSettings::UseIniFile(bool flag, const char* fileName)
{
    if (flag && fileName) {
        m_iniMode = true;
        m_iniFileName = LString(fileName).substr(0, 259);
    } else {
        m_iniMode = false;
    }
}

int CZelSettings::GetSubKeyNames(std::vector<LString>& names)
{
    RegKeyHandle key(OpenSection());
    if (!key.Valid())
        return 0;
    int count = 0;
    char name[kRegKeyNameBufferSize];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
        ++count;
    }
    return count;
}

bool CZelSettings::DeleteKeyWithSubKeys(HKEY parent, LString& path)
{
    if (RegDeleteKeyA(parent, path.c_str()) == ERROR_SUCCESS)
        return true;
    RegKeyHandle key;
    LONG rc = RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, key.Receive());
    if (rc == ERROR_FILE_NOT_FOUND) {
        std::printf("Key not found.\n");
        return true;
    }
    if (rc != ERROR_SUCCESS) {
        std::printf("Error opening key.\n");
        return false;
    }
    if (path.empty() || path.back() != '\\')
        path += '\\';
    const size_t base = path.size();
    while (true) {
        char name[kRegKeyNameBufferSize];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        path.resize(base);
        path += name;
        if (!DeleteKeyWithSubKeys(parent, path))
            break;
    }
    path.resize(base - 1);
    key.Reset();
    return RegDeleteKeyA(parent, path.c_str()) == ERROR_SUCCESS;
}

bool CZelSettings::DeleteSection()
{
    RegKeyHandle root(OpenRootKey());
    if (!root.Valid())
        return false;
    LString path = GetSectionName();
    return DeleteKeyWithSubKeys(root.Get(), path);
}

bool CZelSettings::DeleteValuesAndSubKey(const char* subKeyName)
{
    RegKeyHandle root(OpenRootKey());
    if (!root.Valid())
        return false;
    LString path = GetSectionName();
    RegKeyHandle section;
    LONG rc = RegOpenKeyExA(root.Get(), path.c_str(), 0, KEY_ALL_ACCESS, section.Receive());
    if (rc == ERROR_FILE_NOT_FOUND) {
        std::printf("Key not found.\n");
        return true;
    }
    if (rc != ERROR_SUCCESS) {
        std::printf("Error opening key.\n");
        return false;
    }
    while (true) {
        char name[kRegKeyNameBufferSize];
        DWORD size = sizeof name;
        if (RegEnumValueA(section.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (RegDeleteValueA(section.Get(), name) != ERROR_SUCCESS)
            break;
    }
    char name[kRegKeyNameBufferSize];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(section.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (subKeyName && std::strcmp(name, subKeyName) == 0) {
            LString sub = name;
            return DeleteKeyWithSubKeys(section.Get(), sub);
        }
    }
    return true;
}
