/*
 * Keeps the pieces of a print theme as values under the settings root and their documents as files
 * in a shared themes folder. A save opens a batch on the stack, PutInt and PutString hand registry
 * values to the outermost batch of the thread, and that batch's destructor turns them into one
 * registration text for the store. The section, built from parent key, GUID and object name,
 * decides which key a value lands in. The rich-text class holds its text in memory and in a file,
 * and puts only the file name in the settings.
 */
#include "transcripts/auxdata/CRgsObject.h"

#include "fileutil/text/CZelRegistry.h"
#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/auxdata/IThemeCX.h"
#include "transcripts/auxdata/ThemeFileOps.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace {
// One pointer per thread, so saves on different threads gather apart from each other and need no
// lock.
thread_local CRgsWriteBatch* t_batch = nullptr;

void AppendHexBytes(std::string& out, const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ',';
        // Without the unsigned cast a byte of 0x80 or more could be negative and index outside
        // digits; 0xE9 must give "e9".
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}
} // namespace

CRgsWriteBatch::CRgsWriteBatch() : m_bOuter(t_batch == nullptr)
{
    if (m_bOuter)
        t_batch = this;
}

CRgsWriteBatch::~CRgsWriteBatch()
{
    if (!m_bOuter)
        return;
    // Cleared before the write, so a value put from here on goes straight to the store and is not
    // appended to the list that Flush walks.
    t_batch = nullptr;
    Flush();
}

CRgsWriteBatch* CRgsWriteBatch::Current()
{
    return t_batch;
}

void CRgsWriteBatch::Add(const std::string& section, const char* name, DWORD type, const std::string& data)
{
    m_entries.push_back({section, name ? name : "", type, data});
}

bool CRgsWriteBatch::Flush()
{
    if (m_entries.empty())
        return true;
    // Registration text, one block per key in the order the keys were first written; texts go
    // as their bytes with the terminator, so any character survives.
    std::vector<std::string> order;
    // The map finds the block of a key; order remembers the sequence, which the map would lose by
    // sorting on the key text.
    std::map<std::string, std::string> blocks;
    for (const Entry& e : m_entries) {
        std::string key = std::string("HKEY_CURRENT_USER\\") + CZelSettings::kRootPath;
        std::string section = e.section;
        // A section given as "\A\B" would otherwise yield a doubled backslash, that is, an empty
        // key name in the path.
        while (!section.empty() && section.front() == '\\')
            section.erase(0, 1);
        if (!section.empty())
            key += "\\" + section;
        auto [it, added] = blocks.emplace(key, std::string());
        if (added)
            order.push_back(key);
        std::string line = "\"";
        // Registration text needs a backslash before quotes and backslashes inside a name: a"b is
        // written as a\"b.
        for (char c : e.name) {
            if (c == '\\' || c == '"')
                line += '\\';
            line += c;
        }
        line += "\"=";
        if (e.type == REG_DWORD) {
            char number[16];
            uint32_t v = 0;
            // Copies four bytes at most, so shorter data can't be read past its end and the rest
            // of v stays zero. PutInt of -1 comes out as dword:ffffffff.
            std::memcpy(&v, e.data.data(), std::min<size_t>(4, e.data.size()));
            std::snprintf(number, sizeof number, "dword:%08x", v);
            line += number;
        } else {
            // Type 1 is REG_SZ given as raw bytes: "Hi" with its terminator becomes
            // hex(1):48,69,00.
            line += "hex(1):";
            AppendHexBytes(line, e.data);
        }
        it->second += line + "\r\n";
    }
    std::string text = "REGEDIT4\r\n";
    for (const std::string& key : order)
        text += "\r\n[" + key + "]\r\n" + blocks[key];
    std::string error;
    const LONG rc = RegImportText(text, &error);
    if (rc == ERROR_SUCCESS) {
        // Emptied so that another Flush has nothing to write again.
        m_entries.clear();
        return true;
    }
    // The store refused the whole (a name beyond its limits, say): each value on its own, so
    // that only the refused ones are lost.
    CXLogPPErrorF("Theme values not saved together: %s\tThemeBase CRgsWriteBatch::Flush", error.c_str());
    bool all = true;
    for (const Entry& e : m_entries) {
        RegKeyHandle key;
        const std::string path = std::string(CZelSettings::kRootPath) + (e.section.empty() ? "" : "\\" + e.section);
        // The new write stands left of "&& all": with all in front, the first failure would
        // short-circuit the writes of the values after it.
        all = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, key.Receive(), nullptr) == ERROR_SUCCESS &&
              RegSetValueExA(key.Get(), e.name.c_str(), 0, e.type, reinterpret_cast<const BYTE*>(e.data.data()),
                             static_cast<DWORD>(e.data.size())) == ERROR_SUCCESS &&
              all;
    }
    m_entries.clear();
    return all;
}

void CRgsObject::PutInt(const char* name, int value)
{
    // Flush writes below HKEY_CURRENT_USER only, so an object in INI mode has to bypass the batch.
    if (CRgsWriteBatch* batch = CRgsWriteBatch::Current(); batch && !IsIniMode()) {
        const auto v = static_cast<uint32_t>(value);
        // The explicit length of 4 keeps zero bytes, which a C string would end at; Flush copies
        // them back in the same byte order.
        batch->Add(GetSection(), name, REG_DWORD, std::string(reinterpret_cast<const char*>(&v), 4));
        return;
    }
    WriteInt(name, value);
}

void CRgsObject::PutString(const char* name, const char* text)
{
    // Null text goes to WriteString, because building a std::string from null is undefined.
    if (CRgsWriteBatch* batch = CRgsWriteBatch::Current(); batch && !IsIniMode() && text) {
        batch->Add(GetSection(), name, REG_SZ, std::string(text) + '\0');
        return;
    }
    WriteString(name, text);
}

CRgsObject::CRgsObject(const char* parentKey, const char* guid, const char* objectName)
    : m_strParentKey(parentKey ? parentKey : ""), m_strGuid(guid ? guid : ""),
      m_strObjectName(objectName ? objectName : "")
{
    m_strSection = ComputeSection();
}

// The file name is not taken over here; CRtfRgsObject's copy constructor adds it itself.
CRgsObject::CRgsObject(const CRgsObject& other)
    : CZelSettings(other), m_strParentKey(other.m_strParentKey), m_strGuid(other.m_strGuid),
      m_strObjectName(other.m_strObjectName), m_strSection(other.m_strSection)
{
}

// Parent "P", GUID "{G}" and object "Cover" give P\{G}\Cover. Without a parent key the GUID is
// ignored and the object name alone is the section.
std::string CRgsObject::ComputeSection() const
{
    if (m_strParentKey.empty())
        return m_strObjectName;
    std::string section = m_strParentKey + "\\" + m_strGuid;
    if (!m_strObjectName.empty())
        section += "\\" + m_strObjectName;
    return section;
}

std::string CRgsObject::GetSection()
{
    // The section is cached: SetGuid alone doesn't move the object to another key. Emptying it
    // with SetSection makes the next call compute it afresh.
    if (m_strSection.empty())
        m_strSection = ComputeSection();
    return m_strSection;
}

// The pointer goes into m_sectionText and holds only until the next call on this object or its
// end.
const char* CRgsObject::GetSectionName()
{
    m_sectionText = GetSection();
    return m_sectionText.c_str();
}

std::string CRgsObject::CopyFileToThemeFolder(const char*)
{
    return std::string();
}

bool CRgsObject::WriteFile(const char*)
{
    return false;
}

bool CRgsObject::ReadFile(const char*)
{
    return false;
}

bool CRgsObject::RemoveFile()
{
    if (m_strFileName.empty())
        return false;
    return txfiles::Remove(m_strFileName);
}

void CRgsObject::CopyLocation(const CRgsObject& other)
{
    if (&other == this)
        return;
    m_strParentKey = other.m_strParentKey;
    m_strObjectName = other.m_strObjectName;
    // The copied section still contains other's GUID, so this object now saves under other's key
    // although GetGuid answers with its own.
    m_strSection = other.m_strSection;
}

// The GUID is left out on purpose of the comparison, so the same piece of two themes counts as one
// location. Case is ignored, as registry key names ignore it.
bool CRgsObject::SameLocation(const CRgsObject& other) const
{
    return ::strcasecmp(m_strParentKey.c_str(), other.m_strParentKey.c_str()) == 0 &&
           ::strcasecmp(m_strObjectName.c_str(), other.m_strObjectName.c_str()) == 0;
}

std::string CRgsObject::GetThemesFolder()
{
    if (!QVFC::ShellFoldersInitialised())
        QVFC::InitShellFolderPaths();
    // The machine's common application data, then the company's and the product's folders.
    std::string folder = QVFC::ShellFolders().commonAppData;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string own = "/Quorvane/Talmer Quorvane";
    // Added only when the folder doesn't end with it yet, so a complete path isn't doubled. The
    // size test comes first because the subtraction would wrap on a shorter folder.
    if (folder.size() < own.size() || folder.compare(folder.size() - own.size(), own.size(), own) != 0)
        folder += own;
    txfiles::MakeFolders(folder);
    return folder + "/";
}

std::string CRgsObject::MakeThemeFilePath(const IThemeCX& theme, const char* subfolder, const char* extension)
{
    return GetThemesFolder() + (subfolder ? subfolder : "") + "/" + theme.GetName() + (extension ? extension : "");
}

std::string CRgsObject::PrepareThemeFile(const IThemeCX& theme, const char* subfolder, const char* sampleFile,
                                         const char* extension, bool copySample)
{
    m_strFileName = MakeThemeFilePath(theme, subfolder, extension);
    // The sample only seeds a missing file; an existing theme file is neither overwritten nor read
    // here. ReadFile is virtual, so the derived class takes the sample into memory.
    if (sampleFile && copySample && !txfiles::Exists(m_strFileName)) {
        const std::string sample = GetThemesFolder() + (subfolder ? subfolder : "") + "/" + sampleFile;
        txfiles::CopyReplace(sample, m_strFileName);
        ReadFile(sample.c_str());
    }
    return m_strFileName;
}

bool CRgsObject::CopyFromLegacySection(const char* legacySection, bool deleteSource)
{
    if (!legacySection)
        return false;
    const std::string root = CZelSettings::kRootPath;
    CZelRegistry copier(nullptr, CZelSettings::kRootPath, {}, deleteSource);
    if (!copier.CopyKey((root + "\\" + GetSection()).c_str(), (root + "\\" + legacySection).c_str()))
        return false;
    // Reached only after a successful copy, so a failed one leaves the old section in place.
    // CopyKey takes paths that include the root, while this delete is relative to the opened root
    // key.
    if (deleteSource) {
        RegKeyHandle rootKey(OpenRootKey());
        if (rootKey.Valid())
            DeleteKeyTree(rootKey.Get(), legacySection);
    }
    return true;
}

void CRgsObject::MakeFolderFor(const char* path, const char* unit, const char* function)
{
    if (!txfiles::MakeParentFolder(path ? path : ""))
        CXLogPPErrorF("Unable to create directory for %s\t%s %s", path ? path : "", unit, function);
}

// ---------------------------------------------------------------------------------------------

CRtfRgsObject::CRtfRgsObject(const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName)
{
}

CRtfRgsObject::CRtfRgsObject(const CRtfRgsObject& other) : CRgsObject(other), m_strText(other.m_strText)
{
    m_strFileName = other.m_strFileName;
}

void CRtfRgsObject::Assign(const CRtfRgsObject& other)
{
    if (&other == this)
        return;
    CopyLocation(other);
    m_strFileName = other.m_strFileName;
    m_strText = other.m_strText;
}

bool CRtfRgsObject::Save(const char* fileName)
{
    // Opened before the base class saves, so that values put during the save share one write;
    // inside a larger save this batch stays empty and the outer one gathers.
    CRgsWriteBatch batch;
    CZelSettings::Save(fileName);
    PutString("FileName", m_strFileName.c_str());
    return true;
}

bool CRtfRgsObject::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    QVFC::LString value;
    ReadString("FileName", value, "", 256);
    m_strFileName = value;
    return true;
}

bool CRtfRgsObject::ReadFile(const char* path)
{
    if (!path)
        return true;
    // Read into a local first, so a failed read leaves the present text as it was. A null path
    // counts as success and changes nothing.
    std::string text;
    if (!txfiles::ReadWhole(path, text))
        return false;
    m_strText = std::move(text);
    return true;
}

bool CRtfRgsObject::WriteFile(const char* path)
{
    if (!path)
        return false;
    MakeFolderFor(path, "ThemeBase", "CRtfRgsObject::WriteFile");
    if (!txfiles::WriteWhole(path, m_strText))
        return false;
    // The object moves to the new file only once the text is written.
    m_strFileName = path;
    return true;
}

std::string CRtfRgsObject::CopyFileToThemeFolder(const char* subfolder)
{
    const std::string target = GetThemesFolder() + (subfolder ? subfolder : "") + "/" + txfiles::NamePart(m_strFileName);
    // A file of that name already in the theme folder is kept, and the object then refers to it.
    if (!txfiles::Exists(target))
        txfiles::CopyReplace(m_strFileName, target);
    m_strFileName = target;
    return target;
}

bool CRtfRgsObject::SameText(const CRtfRgsObject& other) const
{
    return ::strcasecmp(m_strText.c_str(), other.m_strText.c_str()) == 0;
}
