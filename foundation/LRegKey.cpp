/*
 * Reads, writes, lists, copies and exports registry values below one root and path, through a
 * single key handle opened on demand. Value reads and writes, the enumerations and the hive save
 * run between Begin and End: Begin opens or creates the key, End closes it again unless it is to
 * stay open. The two delete methods skip that bracket and need a key that is already open.
 * Failures come back as false or as the caller's default, and some also leave the system's error
 * text in m_strLastError.
 */
#include "foundation/LRegKey.h"

#include "foundation/LFileInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace QVFC {

namespace {
constexpr DWORD kBufferSize = 261;
}

// Without keepOpen nothing is opened here, and create and readOnly have no effect. A failed open
// shows only in m_strLastError; the next value operation tries again through Begin, this time
// creating the key.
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

// True without keepOpen says nothing about the key's existence, since it is not looked up until
// the first operation. A null path clears the stored one and returns false.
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

// Under HKEY_LOCAL_MACHINE the 32-bit view is forced, so that 32-bit and 64-bit processes meet the
// same keys. Any opening of m_hRoot has to go through here, or it may see a different tree.
REGSAM LRegKey::Access(REGSAM access) const
{
    return m_hRoot == HKEY_LOCAL_MACHINE ? (access | KEY_WOW64_32KEY) : access;
}

// Keeps at most 511 characters. A later success does not clear the text, so it means something
// only right after a failure.
void LRegKey::RecordError(LONG code)
{
    std::string text = Win32ErrorText(static_cast<DWORD>(code));
    if (text.size() > 511)
        text.resize(511);
    m_strLastError = text;
}

// The old handle goes first, or it would leak when overwritten. With create set, readOnly is
// ignored and full access is requested.
bool LRegKey::Open(bool create, bool readOnly)
{
    if (m_hKey) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    LONG rc;
    if (create)
        rc = RegCreateKeyExA(m_hRoot, m_strPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             Access(KEY_ALL_ACCESS), nullptr, &m_hKey, nullptr);
    else
        rc = RegOpenKeyExA(m_hRoot, m_strPath.c_str(), 0, Access(readOnly ? KEY_READ : KEY_ALL_ACCESS), &m_hKey);
    if (rc != ERROR_SUCCESS) {
        // Begin and End take a non-null handle for an open key, so a failure must leave null.
        m_hKey = nullptr;
        RecordError(rc);
        return false;
    }
    return true;
}

bool LRegKey::Close()
{
    if (RegFlushKey(m_hRoot) != ERROR_SUCCESS || !m_hKey)
        return false;
    LONG rc = RegCloseKey(m_hKey);
    m_hKey = nullptr;
    return rc == ERROR_SUCCESS;
}

// Also closes this object's own open key, even though another path is asked about; the deletes
// then return false until something reopens it. Full access is requested, so a key the user may
// only read counts as absent.
bool LRegKey::KeyExists(HKEY root, const char* path)
{
    if (m_hKey) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    HKEY key = nullptr;
    REGSAM access = root == HKEY_LOCAL_MACHINE ? (KEY_ALL_ACCESS | KEY_WOW64_32KEY) : KEY_ALL_ACCESS;
    if (RegOpenKeyExA(root, path, 0, access, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Every value operation opens the key (creating it) when none is open and closes it again
// afterwards unless the key is kept open.
bool LRegKey::Begin()
{
    return m_hKey || Open(true, false);
}

// Called even when Begin failed, hence the test for a handle.
void LRegKey::End()
{
    if (!m_bKeepOpen && m_hKey) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
}

// Anything but a 4-byte REG_DWORD gives the default. The bits are kept, so 0xFFFFFFFF reads as -1.
// Because Begin creates the key, even a read can bring an empty key into being.
int LRegKey::ReadInt(const char* name, int def)
{
    int result = def;
    if (Begin()) {
        DWORD type = 0, value = 0, size = sizeof value;
        if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == 4)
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
        // Only 1 is true: a stored 2 reads as false, not as the default.
        if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            result = value == 1;
    }
    End();
    return result;
}

// Asks for the size first, then for the data. On failure out still receives the default, or an
// empty text when def is null.
bool LRegKey::ReadString(const char* name, LString& out, const char* def)
{
    bool ok = false;
    if (Begin()) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
            std::string data(size, '\0');
            if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS) {
                // The stored size normally counts the terminating zero, which must not become part
                // of the text: "abc" occupies 4 bytes and gives length 3. strnlen also copes with
                // data stored without one.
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
    // A value that does not fit with its terminator is replaced by the default, not cut: a buffer
    // of 4 takes "abc", while "abcd" yields def and false. Only the default may be truncated.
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
    // Text that is no number gives 0 here; the default serves only a missing or non-string value.
    return std::atof(text.c_str());
}

bool LRegKey::WriteString(const char* name, const char* value)
{
    if (!value)
        value = "";
    bool ok = false;
    if (Begin())
        ok = RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
    End();
    return ok;
}

bool LRegKey::WriteInt(const char* name, int value)
{
    bool ok = false;
    if (Begin()) {
        DWORD data = static_cast<DWORD>(value);
        LONG rc = RegSetValueExA(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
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
    // %g keeps six significant digits, so 3.14159265 is stored as "3.14159".
    std::snprintf(text, sizeof text, "%g", value);
    return WriteString(name, text);
}

// Does not call Begin, so it works only while the key is held open.
bool LRegKey::DeleteValue(const char* name)
{
    return m_hKey && RegDeleteValueA(m_hKey, name) == ERROR_SUCCESS;
}

bool LRegKey::DeleteSubKey(const char* subKey)
{
    return m_hKey && subKey && RegDeleteKeyA(m_hKey, subKey) == ERROR_SUCCESS;
}

int LRegKey::EnumSubKeys(std::vector<LString>& names)
{
    int count = 0;
    if (Begin()) {
        char name[kBufferSize];
        for (DWORD i = 0;; ++i) {
            // The call overwrites size with the name's length, so it is set to the full capacity
            // again on each turn. Names are appended to the caller's vector; the count covers only
            // those added.
            DWORD size = kBufferSize;
            if (RegEnumKeyExA(m_hKey, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name);
            ++count;
        }
    }
    End();
    return count;
}

void LRegKey::EnumValues(LRegValueMap& values)
{
    if (Begin()) {
        char name[kBufferSize];
        BYTE data[kBufferSize];
        for (DWORD i = 0;; ++i) {
            DWORD nameSize = kBufferSize, dataSize = kBufferSize, type = 0;
            if (RegEnumValueA(m_hKey, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
                break;
            // The unnamed default value and values without data are left out.
            if (nameSize == 0 || dataSize == 0)
                continue;
            const char* text = reinterpret_cast<const char*>(data);
            values[LString(name)] = LString(text, static_cast<int>(::strnlen(text, dataSize)));
        }
    }
    End();
}

// Copies the values of this one key, without its subkeys, and writes each as a string. Target
// values of the same name are replaced, others stay. A missing source key is created by the
// enumeration.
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
        HKEY sub = nullptr;
        LONG rc = RegOpenKeyExA(m_hKey, subKey, REG_OPTION_BACKUP_RESTORE, KEY_READ, &sub);
        if (rc == ERROR_SUCCESS) {
            // RegSaveKeyA refuses to write over an existing file.
            std::remove(filePath);
            rc = RegSaveKeyA(sub, filePath, nullptr);
            RegCloseKey(sub);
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
    // The heading is written before the key is opened, so a key that cannot be read still leaves
    // its name in the file.
    std::fprintf(file, "\r\n\r\n[%s\\%s]", RegRootName(m_hRoot), path.c_str());
    HKEY key = nullptr;
    if (RegOpenKeyExA(m_hRoot, path.c_str(), 0, Access(KEY_READ), &key) != ERROR_SUCCESS)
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
    char name[kBufferSize];
    BYTE data[kBufferSize];
    for (DWORD i = 0;; ++i) {
        // One byte is held back for the zero stored after the data: at most 260 bytes arrive, and
        // index 260 is the last of the buffer.
        DWORD nameSize = kBufferSize, dataSize = kBufferSize - 1, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        if (type == REG_SZ) {
            data[dataSize] = 0;
            std::fprintf(file, "\r\n\"%s\"=\"%s\"", escape(name).c_str(),
                         escape(reinterpret_cast<const char*>(data)).c_str());
        } else if (type == REG_DWORD && dataSize == 4) {
            // The bytes are stored lowest first and printed highest first: 16 is held as 10 00 00
            // 00 and written as dword:00000010.
            std::fprintf(file, "\r\n\"%s\"=dword:%02x%02x%02x%02x", escape(name).c_str(), data[3], data[2], data[1],
                         data[0]);
        }
    }
    std::vector<LString> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD size = kBufferSize;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subKeys.emplace_back(name);
    }
    // An empty path takes the subkey's name alone, avoiding a leading backslash. The handle of
    // each level stays open until its subtree is written.
    for (const auto& sub : subKeys)
        ExportTree(file, path.empty() ? sub : LString(path + "\\" + sub));
    RegCloseKey(key);
}

bool LRegKey::ExportToFile(const char* filePath, const char*, bool overwrite)
{
    if (!filePath)
        return false;
    if (!overwrite && LFileInfo(filePath).Exists())
        return false;
    // Probing before fopen keeps an existing file from being emptied when the key cannot be read.
    HKEY probe = nullptr;
    LONG rc = RegOpenKeyExA(m_hRoot, m_strPath.c_str(), 0, Access(KEY_READ), &probe);
    if (rc != ERROR_SUCCESS) {
        RecordError(rc);
        return false;
    }
    RegCloseKey(probe);
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(filePath, "wb"), &std::fclose);
    if (!file)
        return false;
    ExportTree(file.get(), m_strPath);
    std::fputs("\r\n\r\n", file.get());
    // Closed by hand because buffered data may fail to reach the disk only at this point; release
    // keeps the deleter from closing the file twice.
    return std::fclose(file.release()) == 0;
}

} // namespace QVFC
