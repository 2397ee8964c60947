/*
 * Brings older settings under the current registry key, from a previous key or else from an INI
 * file. The constructor probes the keys and opens the INI file if it is wanted; Migrate then acts
 * on what was found, so the probing has to come first. A previous key is copied as a tree by
 * CopyKeyTree, which recurses through the sub-keys and leaves the values to CopyValues. An INI
 * file is read line by line, and its entries are written through the settings base class, with
 * m_strSection naming the current section. In move mode, copied sub-keys are removed by
 * DeleteKeyTree.
 */
#include "fileutil/text/CZelRegistry.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/TavrelHome.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
// Set by OpenPreviousKey, which the constructor reaches through NoKeysExist; Migrate reads it to
// choose between copying a key and importing the INI file.
bool g_previousKeyFound = false;

bool IsNumber(const std::string& text)
{
    // Nine characters at most keep the number within an int: 999999999 fits, while the ten digits
    // of 4294967295 are stored as a string.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}
} // namespace

std::string CZelRegistry::WindowsFolder()
{
    return TavrelHome();
}

CZelRegistry::CZelRegistry(const char* iniFileName, const char* currentKey,
                           const std::vector<std::string>& previousKeys, bool deleteSource)
    : m_arrPreviousKeys(previousKeys), m_strCurrentKey(currentKey ? currentKey : ""), m_bDeleteSource(deleteSource)
{
    // This probe also records whether a previous key exists, which Migrate depends on.
    m_bNoKeys = NoKeysExist();
    // Called for the member it sets, which the next condition reads.
    CurrentKeyExists();
    // When only a previous key exists the INI file is left alone, because the settings will come
    // from that key.
    if ((m_bCurrentKeyExists || m_bNoKeys) && iniFileName && *iniFileName) {
        std::string path = WindowsFolder() + "/" + iniFileName;
        m_pIniFile = std::fopen(path.c_str(), "r+");
        if (m_pIniFile) {
            m_bIniFileOpen = true;
        } else if (FILE* created = std::fopen(path.c_str(), "w")) {
            // The new file is closed again and m_pIniFile stays null, so this object has no INI
            // file to import.
            std::fprintf(created, "[%s]\n%s=1", "Use IniFile", "NoIniFile");
            std::fclose(created);
        }
    }
}

CZelRegistry::~CZelRegistry()
{
    if (m_pIniFile)
        std::fclose(m_pIniFile);
}

// The caller has to close the returned key. A missing key is reported as an error even when the
// caller is only testing for it, as CurrentKeyExists does.
HKEY CZelRegistry::GetCurrentAppKey()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(m_hSourceRoot, m_strCurrentKey.c_str(), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS) {
        CXLOG_REPORT(CXLOG_ERROR, "No Current App Key Found.\n");
        return nullptr;
    }
    return key;
}

HKEY CZelRegistry::CreateCurrentKey()
{
    HKEY key = nullptr;
    // An existing key is opened with its contents kept, so this also serves when the current key
    // is already there. The caller closes the handle.
    if (RegCreateKeyExA(m_hSourceRoot, m_strCurrentKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CZelRegistry::OpenPreviousKey()
{
    // The first key that opens wins, so the order of the list passed to the constructor is the
    // order of preference.
    for (size_t i = 0; i < m_arrPreviousKeys.size(); ++i) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(m_hSourceRoot, m_arrPreviousKeys[i].c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            m_nPreviousKeyFound = static_cast<int>(i);
            g_previousKeyFound = true;
            return key;
        }
    }
    return nullptr;
}

bool CZelRegistry::CurrentKeyExists()
{
    RegKeyHandle key(GetCurrentAppKey());
    m_bCurrentKeyExists = key.Valid();
    return m_bCurrentKeyExists;
}

bool CZelRegistry::NoKeysExist()
{
    // If a previous key opens, the current one is not tried, so no missing-key error is reported
    // from here.
    return !RegKeyHandle(OpenPreviousKey()).Valid() && !RegKeyHandle(GetCurrentAppKey()).Valid();
}

bool CZelRegistry::Migrate()
{
    // A previous key takes precedence over an INI file, even if one is open.
    if (g_previousKeyFound) {
        RegKeyHandle previous(OpenPreviousKey());
        RegKeyHandle current(CreateCurrentKey());
        if (previous.Valid() && current.Valid())
            CopyKeyTree(current.Get(), previous.Get());
        return true;
    }
    if (!m_pIniFile)
        return false;

    std::vector<std::string> lines;
    {
        char buffer[4096];
        std::rewind(m_pIniFile);
        std::string line;
        // A line longer than the buffer arrives in several reads and is joined until its line
        // break turns up.
        while (std::fgets(buffer, sizeof buffer, m_pIniFile)) {
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                lines.push_back(line);
                line.clear();
            }
        }
        // The last line may lack a line break, as in the file the constructor creates.
        if (!line.empty())
            lines.push_back(line);
    }
    auto strip = [](std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        return s;
    };
    size_t i = 0;
    while (i < lines.size()) {
        // A section header; lines holding only a line break are skipped.
        if (lines[i] == "\n" || lines[i] == "\r\n") {
            ++i;
            continue;
        }
        // Outside a section only a header may follow; any other line ends the import, including an
        // entry that comes after a blank line.
        if (lines[i][0] != '[')
            break;
        std::string header = strip(lines[i++]);
        size_t close = header.find(']');
        // The text between the brackets: in "[Use IniFile]" the closing one is at 12, so 11
        // characters are taken from position 1. Without a closing bracket the rest of the line is
        // the name. It is set before the entries are written because GetSectionName answers from
        // it.
        m_strSection = header.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        for (; i < lines.size(); ++i) {
            auto first = static_cast<unsigned char>(lines[i][0]);
            // A blank line also ends the section, since its line break is a control character.
            if (first == '[' || first == ' ' || std::iscntrl(first))
                break;
            std::string line = strip(lines[i]);
            // Only the first '=' separates, so "Path=a=b" gives the name Path and the value "a=b".
            // A line without one becomes a name with an empty string.
            size_t eq = line.find('=');
            std::string name = line.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            if (IsNumber(value)) {
                int number = std::atoi(value.c_str());
                if (number < 0)
                    WriteInt(name.c_str(), number);
                else
                    WriteLong(name.c_str(), number);
            } else {
                WriteString(name.c_str(), value.c_str());
            }
        }
    }
    WriteInt("NoIniFile", 1);
    return true;
}

bool CZelRegistry::CopyKey(const char* targetPath, const char* sourcePath)
{
    RegKeyHandle target, source;
    // An existing target key is merged into: values of the same name are overwritten and others
    // stay.
    if (RegCreateKeyExA(m_hTargetRoot, targetPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        target.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    if (RegOpenKeyExA(m_hSourceRoot, sourcePath, 0, KEY_READ, source.Receive()) != ERROR_SUCCESS)
        return false;
    return CopyKeyTree(target.Get(), source.Get());
}

// Values are read into buffers as large as the longest name and data of the key, so every
// value is copied whole whatever its size.
bool CZelRegistry::CopyValues(HKEY target, HKEY source)
{
    DWORD values = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyCounts(source, nullptr, nullptr, &values, &maxName, &maxData) != ERROR_SUCCESS)
        return false;
    // The extra byte of the name buffer holds the terminator, and that of the data buffer keeps it
    // from being empty.
    std::vector<char> name(maxName + 1);
    std::vector<BYTE> data(maxData + 1);
    bool all = true;
    for (DWORD i = 0;; ++i) {
        // The enumeration overwrites both sizes with the actual lengths, so they are set to the
        // full capacity again for each value.
        DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        LONG rc = RegEnumValueA(source, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            all = false;
            break;
        }
        if (dataSize == 0)
            continue;
        // One failed value does not stop the others, but the false result keeps CopyKeyTree from
        // deleting the source key.
        if (RegSetValueExA(target, name.data(), 0, type, data.data(), dataSize) != ERROR_SUCCESS)
            all = false;
    }
    return all;
}

// In move mode a source sub-key is deleted only once its whole tree and all its values reached
// the target.
bool CZelRegistry::CopyKeyTree(HKEY target, HKEY source)
{
    DWORD index = 0;
    while (true) {
        char name[kRegKeyNameBufferSize];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(source, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        RegKeyHandle from, to;
        if (RegOpenKeyExA(source, name, 0, KEY_READ, from.Receive()) != ERROR_SUCCESS)
            return false;
        if (RegCreateKeyExA(target, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, to.Receive(),
                            nullptr) != ERROR_SUCCESS)
            return false;
        bool complete = CopyKeyTree(to.Get(), from.Get());
        // CopyValues stands first so that the values are still copied when the sub-tree failed.
        complete = CopyValues(to.Get(), from.Get()) && complete;
        if (m_bDeleteSource && complete && DeleteKeyTree(source, name) == ERROR_SUCCESS)
            continue; // the next sub-key now stands at the same index
        if (!complete)
            return false;
        // Also reached in move mode when the deletion failed; stepping on keeps the loop from
        // meeting the same key again.
        ++index;
    }
    return CopyValues(target, source);
}

// Works depth first, because RegDeleteKey refuses a key that still has sub-keys.
LONG DeleteKeyTree(HKEY parent, const char* subKey)
{
    RegKeyHandle key;
    LONG rc = RegOpenKeyExA(parent, subKey, 0, KEY_ALL_ACCESS, key.Receive());
    if (rc != ERROR_SUCCESS)
        return rc;
    while (true) {
        char name[kRegKeyNameBufferSize];
        DWORD size = sizeof name;
        // Index 0 each time, as every deletion moves the next sub-key up. A failure must return,
        // or the loop would find the same sub-key forever.
        if (RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        rc = DeleteKeyTree(key.Get(), name);
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    key.Reset();
    return RegDeleteKeyA(parent, subKey);
}
