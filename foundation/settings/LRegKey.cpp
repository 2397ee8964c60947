#include "foundation/settings/LRegKey.h"

#include "foundation/files/LFileInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace QVFC {

namespace {
// Calls f(name, type, data, dataSize) for every value of an open key, in enumeration order,
// with buffers as large as the key's longest name and data; a value that grew in the meantime
// is read again with larger buffers. Ends at the first index that cannot be read.
template <class F> void ForEachValue(HKEY key, F f)
{
    DWORD maxName = 0, maxData = 0;
    if (RegQueryInfoKeyCounts(key, nullptr, nullptr, nullptr, &maxName, &maxData) != ERROR_SUCCESS)
        return;
    std::vector<char> name(maxName + 1);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD i = 0;;) {
        DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        LONG rc = RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (rc == ERROR_MORE_DATA &&
            RegQueryInfoKeyCounts(key, nullptr, nullptr, nullptr, &maxName, &maxData) == ERROR_SUCCESS &&
            (maxName + 1 > name.size() || maxData + 1 > data.size())) {
            name.resize(std::max<size_t>(name.size(), maxName + 1));
            data.resize(std::max<size_t>(data.size(), maxData + 1));
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return;
        f(name.data(), type, data.data(), dataSize);
        ++i;
    }
}

// The names of the direct sub-keys of an open key, however long.
std::vector<LString> SubKeyNames(HKEY key)
{
    std::vector<LString> names;
    DWORD maxName = 0;
    if (RegQueryInfoKeyCounts(key, nullptr, &maxName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    std::vector<char> name(maxName + 1);
    for (DWORD i = 0;;) {
        DWORD size = static_cast<DWORD>(name.size());
        LONG rc = RegEnumKeyExA(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA &&
            RegQueryInfoKeyCounts(key, nullptr, &maxName, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            maxName + 1 > name.size()) {
            name.resize(maxName + 1);
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return names;
        names.emplace_back(name.data());
        ++i;
    }
}

// Text data up to its first zero byte.
LString TextOf(const BYTE* data, DWORD size)
{
    const char* text = reinterpret_cast<const char*>(data);
    return LString(text, static_cast<int>(::strnlen(text, size)));
}
} // namespace

LRegKey::LRegKey(HKEY root, const char* path, bool keepOpen, bool create, bool readOnly)
    : m_hRoot(root), m_strPath(path ? path : ""), m_bKeepOpen(keepOpen)
{
    if (path && keepOpen)
        Open(create, readOnly);
}

LRegKey::~LRegKey()
{
    Close();
}

bool LRegKey::SetKey(HKEY root, const char* path, bool keepOpen, bool create, bool readOnly)
{
    Close();
    m_bKeepOpen = keepOpen;
    m_hRoot = root;
    if (!path) {
        m_strPath.clear();
        return false;
    }
    m_strPath = path;
    return keepOpen ? Open(create, readOnly) : true;
}

REGSAM LRegKey::Access(REGSAM access) const
{
    return m_hRoot == HKEY_LOCAL_MACHINE ? (access | KEY_WOW64_32KEY) : access;
}

void LRegKey::RecordError(LONG code)
{
    std::string text = Win32ErrorText(static_cast<DWORD>(code));
    if (text.size() > 511)
        text.resize(511);
    m_strLastError = text;
}

bool LRegKey::Open(bool create, bool readOnly)
{
    LONG rc;
    if (create)
        rc = RegCreateKeyExA(m_hRoot, m_strPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             Access(KEY_ALL_ACCESS), nullptr, m_key.Receive(), nullptr);
    else
        rc = RegOpenKeyExA(m_hRoot, m_strPath.c_str(), 0, Access(readOnly ? KEY_READ : KEY_ALL_ACCESS),
                           m_key.Receive());
    if (rc != ERROR_SUCCESS) {
        RecordError(rc);
        return false;
    }
    return true;
}

// A key whose root cannot be flushed stays open here; the owner still closes it at the end.
bool LRegKey::Close()
{
    if (RegFlushKey(m_hRoot) != ERROR_SUCCESS || !m_key.Valid())
        return false;
    return m_key.Close();
}

bool LRegKey::KeyExists(HKEY root, const char* path)
{
    m_key.Reset();
    RegKeyHandle key;
    REGSAM access = root == HKEY_LOCAL_MACHINE ? (KEY_ALL_ACCESS | KEY_WOW64_32KEY) : KEY_ALL_ACCESS;
    return RegOpenKeyExA(root, path, 0, access, key.Receive()) == ERROR_SUCCESS;
}

// Every value operation opens the key (creating it) when none is open and closes it again
// afterwards unless the key is kept open.
bool LRegKey::Begin()
{
    return m_key.Valid() || Open(true, false);
}

void LRegKey::End()
{
    if (!m_bKeepOpen)
        m_key.Reset();
}

int LRegKey::ReadInt(const char* name, int def)
{
    int result = def;
    if (Begin()) {
        DWORD type = 0, value = 0, size = sizeof value;
        LONG rc = RegQueryValueExA(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (rc == ERROR_SUCCESS && type == REG_DWORD && size == 4)
            result = static_cast<int>(value);
    }
    End();
    return result;
}

bool LRegKey::ReadBool(const char* name, bool def)
{
    bool result = def;
    if (Begin()) {
        DWORD type = 0, value = 0, size = sizeof value;
        LONG rc = RegQueryValueExA(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (rc == ERROR_SUCCESS && type == REG_DWORD)
            result = value == 1;
    }
    End();
    return result;
}

bool LRegKey::ReadString(const char* name, LString& out, const char* def)
{
    bool ok = false;
    if (Begin()) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(m_key.Get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
            std::string data(size, '\0');
            if (RegQueryValueExA(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS) {
                out = LString(data.c_str(), static_cast<int>(::strnlen(data.c_str(), size)));
                ok = true;
            }
        }
    }
    End();
    if (!ok)
        out = def ? def : "";
    return ok;
}

bool LRegKey::ReadString(const char* name, char* buffer, size_t bufferSize, const char* def)
{
    if (!buffer || bufferSize == 0)
        return false;
    LString value;
    bool ok = ReadString(name, value, def) && value.size() < bufferSize;
    if (!ok)
        value = def ? def : "";
    size_t n = std::min(value.size(), bufferSize - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return ok;
}

double LRegKey::ReadDouble(const char* name, double def)
{
    LString text;
    if (!ReadString(name, text, nullptr))
        return def;
    return std::atof(text.c_str());
}

bool LRegKey::WriteString(const char* name, const char* value)
{
    if (!value)
        value = "";
    bool ok = false;
    if (Begin())
        ok = RegSetValueExA(m_key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
    End();
    return ok;
}

bool LRegKey::WriteInt(const char* name, int value)
{
    bool ok = false;
    if (Begin()) {
        DWORD data = static_cast<DWORD>(value);
        LONG rc = RegSetValueExA(m_key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
        ok = rc == ERROR_SUCCESS;
        if (!ok)
            RecordError(rc);
    }
    End();
    return ok;
}

bool LRegKey::WriteBool(const char* name, bool value)
{
    return WriteInt(name, value ? 1 : 0);
}

bool LRegKey::WriteDouble(const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return WriteString(name, text);
}

bool LRegKey::DeleteValue(const char* name)
{
    return m_key.Valid() && RegDeleteValueA(m_key.Get(), name) == ERROR_SUCCESS;
}

bool LRegKey::DeleteSubKey(const char* subKey)
{
    return m_key.Valid() && subKey && RegDeleteKeyA(m_key.Get(), subKey) == ERROR_SUCCESS;
}

int LRegKey::EnumSubKeys(std::vector<LString>& names)
{
    int count = 0;
    if (Begin()) {
        for (auto& name : SubKeyNames(m_key.Get())) {
            names.push_back(std::move(name));
            ++count;
        }
    }
    End();
    return count;
}

void LRegKey::EnumValues(LRegValueMap& values)
{
    if (Begin())
        ForEachValue(m_key.Get(), [&](const char* name, DWORD, const BYTE* data, DWORD dataSize) {
            if (*name && dataSize > 0)
                values[LString(name)] = TextOf(data, dataSize);
        });
    End();
}

void LRegKey::CopyRegistryValues(HKEY sourceRoot, const char* sourcePath, HKEY targetRoot, const char* targetPath)
{
    LRegKey source(sourceRoot, sourcePath, false, true, false);
    LRegKey target(targetRoot, targetPath, false, true, false);
    LRegValueMap values;
    source.EnumValues(values);
    for (const auto& [name, value] : values)
        target.WriteString(name.c_str(), value.c_str());
    source.Close();
    target.Close();
}

// Saving a key needs no backup privilege in our store: the hive files belong to the user.
bool LRegKey::SaveKeyToFile(const char* subKey, const char* filePath)
{
    if (!filePath)
        return false;
    bool ok = false;
    if (Begin()) {
        RegKeyHandle sub;
        LONG rc = RegOpenKeyExA(m_key.Get(), subKey, REG_OPTION_BACKUP_RESTORE, KEY_READ, sub.Receive());
        if (rc == ERROR_SUCCESS) {
            std::remove(filePath);
            rc = RegSaveKeyA(sub.Get(), filePath, nullptr);
        }
        ok = rc == ERROR_SUCCESS;
        if (!ok)
            RecordError(rc);
    }
    End();
    return ok;
}

// Registration text of the key tree. Backslashes and double quotes of names and data are
// escaped, so the text reads back as it was written; only string and DWORD values are written.
void LRegKey::ExportTree(FILE* file, const LString& path)
{
    std::fprintf(file, "\r\n\r\n[%s\\%s]", RegRootName(m_hRoot), path.c_str());
    RegKeyHandle key;
    if (RegOpenKeyExA(m_hRoot, path.c_str(), 0, Access(KEY_READ), key.Receive()) != ERROR_SUCCESS)
        return;
    auto escape = [](const char* text) {
        std::string out;
        for (; *text; ++text) {
            if (*text == '\\' || *text == '"')
                out += '\\';
            out += *text;
        }
        return out;
    };
    ForEachValue(key.Get(), [&](const char* name, DWORD type, const BYTE* data, DWORD dataSize) {
        if (type == REG_SZ) {
            std::string text = escape(TextOf(data, dataSize).c_str());
            std::fprintf(file, "\r\n\"%s\"=\"%s\"", escape(name).c_str(), text.c_str());
        } else if (type == REG_DWORD && dataSize == 4) {
            std::fprintf(file, "\r\n\"%s\"=dword:%02x%02x%02x%02x", escape(name).c_str(), data[3], data[2], data[1],
                         data[0]);
        }
    });
    for (const auto& sub : SubKeyNames(key.Get()))
        ExportTree(file, path.empty() ? sub : LString(path + "\\" + sub));
}

bool LRegKey::ExportToFile(const char* filePath, const char*, bool overwrite)
{
    if (!filePath)
        return false;
    if (!overwrite && LFileInfo(filePath).Exists())
        return false;
    RegKeyHandle probe;
    LONG rc = RegOpenKeyExA(m_hRoot, m_strPath.c_str(), 0, Access(KEY_READ), probe.Receive());
    if (rc != ERROR_SUCCESS) {
        RecordError(rc);
        return false;
    }
    probe.Reset();
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(filePath, "wb"), &std::fclose);
    if (!file)
        return false;
    ExportTree(file.get(), m_strPath);
    std::fputs("\r\n\r\n", file.get());
    return std::fclose(file.release()) == 0;
}

} // namespace QVFC
