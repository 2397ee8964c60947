/*
 * Keeps the auto-link formats and the lists of link scripts in an ini file. Save spreads an entry
 * over several numbered keys and Load reads them back, stopping at the first incomplete entry.
 * LoadFromQVT takes entries from an older form, where one value holds all the fields as
 * comma-separated base-32 texts that DecodeOldSettingsField unpacks. The loaders append to the
 * list, so a caller wanting only the file's entries starts with an empty one. Default scripts are
 * held as list indexes and checked against the number of scripts, so the scripts have to be loaded
 * first.
 */
#include "kestrindb/core/ScriptDescription.h"

#include "fileutil/files/XFileName.h"
#include "foundation/text/LIdent.h"
#include "foundation/settings/LIniFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMaxValue = 255;
constexpr size_t kMaxOldField = 1023;
constexpr int kMaxFormats = 10000;
constexpr int kMaxOldFormats = 10;

// Builds a numbered key: "AutoHyperlink", 3 and "MinSize" give "AutoHyperlink3MinSize"; the older
// form passes an empty suffix.
std::string Key(const std::string& prefix, int index, const char* suffix)
{
    return prefix + std::to_string(index) + suffix;
}

// A value as the profile functions give it: at most 255 characters; text that is not UTF-8
// is the Windows code page.
std::string ReadValue(QVFC::LIniFile& ini, const std::string& section, const std::string& key)
{
    std::string value = ini.GetString(section.c_str(), key.c_str(), "");
    if (!IsValidUtf8(value))
        value = Windows1252ToUtf8(value);
    // The cut comes after the conversion because a Windows-1252 character can grow to two or three
    // bytes in UTF-8, and the limit is counted in bytes.
    return Utf8LeftBytes(value, kMaxValue);
}

int ReadNumber(QVFC::LIniFile& ini, const std::string& section, const std::string& key, int absent)
{
    const std::string value = ini.GetString(section.c_str(), key.c_str(), "");
    // Only an empty or missing value gives absent; text that does not start with a number gives 0
    // through atoi.
    return value.empty() ? absent : std::atoi(value.c_str());
}

void Write(QVFC::LIniFile& ini, const std::string& section, const std::string& key, const std::string& value)
{
    QVFC::LIniSection* s = ini.FindSection(section.c_str());
    if (!s)
        s = ini.AddSection(section.c_str());
    if (s)
        s->SetValue(key.c_str(), value.c_str());
}

void Remove(QVFC::LIniFile& ini, const std::string& section, const std::string& key)
{
    if (QVFC::LIniSection* s = ini.FindSection(section.c_str()))
        s->RemoveKey(key.c_str());
}

bool HasDriveOrFolder(const CString& path)
{
    // The colon counts as well, so a path such as "C:link.lsl" is seen to name a drive.
    return path.str().find_first_of("\\/:") != std::string::npos;
}

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* const kScriptSuffixes[] = {"IsAppScript", "ScriptName", "ScriptPath", "ScriptDisplayPath"};
const char* const kFormatSuffixes[] = {"MinSize", "MaxSize", "LeftDelim", "RightDelim", "DefaultScript"};
} // namespace

// Returns one decoded field of an older value, or an empty string when the field is empty or not
// base-32, so callers cannot tell these two cases apart. For the fields A,B,C index 1 starts after
// the first comma and ends before the second, giving B; index 7 also gives C, since the search
// stays at the last field.
CString DecodeOldSettingsField(const std::string& value, int index)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            break; // past the last comma: the last field
        start = comma + 1;
    }
    const size_t end = value.find(',', start);
    std::string field = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.size() > kMaxOldField)
        field.resize(kMaxOldField);
    if (field.empty() || !QVFC::IsBase32Text(field.c_str()))
        return CString();
    const QVFC::LIdent bytes = QVFC::DecodeBase32Ident(QVFC::LString(field));
    std::string text(bytes.GetData() ? bytes.GetData() : "", static_cast<size_t>(bytes.GetLength()));
    // Decoded bytes may hold a zero; the text ends at the first one, and only then is it converted
    // from the Windows code page.
    text.resize(std::strlen(text.c_str()));
    return CString(Windows1252ToUtf8(text).c_str());
}

// ---- formats ----

void CLinkFormat::SetDefaultScriptNum(int index, int count)
{
    // -1 means no default script and is taken without a warning. With count 3 the indexes 0 to 2
    // are kept, while 3 falls back to -1 and is logged.
    if (index == -1 || (index >= 0 && index < count)) {
        DefaultScript = index;
        return;
    }
    DefaultScript = -1;
    CXLOG_REPORT(CXLOG_WARN,
                 "A Default Auto Link Script set back to <disabled> as the original script could not be found in the registry.");
}

// Gives the first problem found, in the order of the tests, and leaves message empty when there is
// none; the return value is read off the message. Sizes 5 and 5 fail at the first test, since the
// minimum has to be below the maximum.
bool CLinkFormat::Validate(CString& message) const
{
    message.Empty();
    if (MinSize >= MaxSize)
        message = "Please enter a Minimum Size that is smaller than the Maximum Size.";
    else if (MinSize < 2 || MaxSize < 2)
        message = "Please enter a number more than 1 for the Minimum and Maximum Sizes.";
    else if (MinSize > 40 || MaxSize > 40)
        message = "Please enter a number less than 40 for the Minimum and Maximum Sizes.";
    else if (LeftDelim.IsEmpty() || RightDelim.IsEmpty())
        message = "Please enter a value for both the Left and Right Delimiters.";
    else if (LeftDelim.GetLength() > 22 || RightDelim.GetLength() > 22)
        message = "Please ensure the length for the Left and Right Delimiters is less than 22.";
    return message.IsEmpty();
}

// Order matters: the same formats in another order are not equal. Delimiters are compared with
// regard to case, and the stored count plays no part.
bool CLinkFormatVector::Equals(const CLinkFormatVector& other) const
{
    if (size() != other.size())
        return false;
    for (size_t i = 0; i < size(); ++i) {
        const CLinkFormat &a = (*this)[i], &b = other[i];
        if (a.MinSize != b.MinSize || a.MaxSize != b.MaxSize || a.LeftDelim.str() != b.LeftDelim.str() ||
            a.RightDelim.str() != b.RightDelim.str() || a.DefaultScript != b.DefaultScript)
            return false;
    }
    return true;
}

void CLinkFormatVector::Save(const std::string& file)
{
    QVFC::LIniFile ini(file.c_str(), false);
    for (size_t i = 0; i < size(); ++i) {
        const CLinkFormat& f = (*this)[i];
        const std::string prefix = "AutoHyperlink" + std::to_string(i);
        Write(ini, "AutoHL", prefix + "MinSize", std::to_string(f.MinSize));
        Write(ini, "AutoHL", prefix + "MaxSize", std::to_string(f.MaxSize));
        Write(ini, "AutoHL", prefix + "LeftDelim", f.LeftDelim.str());
        Write(ini, "AutoHL", prefix + "RightDelim", f.RightDelim.str());
        Write(ini, "AutoHL", prefix + "DefaultScript", std::to_string(f.DefaultScript));
    }
    // Removes the keys a longer list left behind, since Load would otherwise read them as further
    // formats. With 5 stored and 3 now, the entries 3 and 4 go.
    for (int i = static_cast<int>(size()); i < m_nStoredCount; ++i)
        for (const char* suffix : kFormatSuffixes)
            Remove(ini, "AutoHL", Key("AutoHyperlink", i, suffix));
    ini.Save();
    // Remembered for the next Save, which needs to know how far the file's entries reach.
    m_nStoredCount = static_cast<int>(size());
}

void CLinkFormatVector::Load(const std::string& file, int scriptCount)
{
    QVFC::LIniFile ini(file.c_str(), false);
    for (int i = 0; i < kMaxFormats; ++i) {
        CLinkFormat f;
        f.MinSize = ReadNumber(ini, "AutoHL", Key("AutoHyperlink", i, "MinSize"), 0);
        f.MaxSize = ReadNumber(ini, "AutoHL", Key("AutoHyperlink", i, "MaxSize"), 0);
        f.LeftDelim = ReadValue(ini, "AutoHL", Key("AutoHyperlink", i, "LeftDelim")).c_str();
        f.RightDelim = ReadValue(ini, "AutoHL", Key("AutoHyperlink", i, "RightDelim")).c_str();
        // Kept aside as read, and checked against scriptCount only once the format is known to be
        // complete.
        const int script = ReadNumber(ini, "AutoHL", Key("AutoHyperlink", i, "DefaultScript"), 0);
        if (!f.IsComplete()) {
            // An entry with neither delimiter is the normal end of the list; one with a delimiter
            // but otherwise incomplete is worth a warning. Either way reading stops, and later
            // entries are not looked at.
            if (!f.LeftDelim.IsEmpty() || !f.RightDelim.IsEmpty())
                CXLOG_REPORT(CXLOG_WARN, "Partial link format found in registry and discarded.");
            break;
        }
        f.SetDefaultScriptNum(script, scriptCount);
        push_back(f);
        CXLogPPDebugF("Link Format Loaded %d %d %s %s %d", f.MinSize, f.MaxSize, f.LeftDelim.GetString(),
                      f.RightDelim.GetString(), f.DefaultScript);
    }
    m_nStoredCount = static_cast<int>(size());
}

void CLinkFormatVector::LoadFromQVT(const std::string& file, int scriptCount)
{
    QVFC::LIniFile ini(file.c_str(), false);
    for (int i = 0; i < kMaxOldFormats; ++i) {
        // The key has no suffix here: the single value "AutoHyperlink0" holds the minimum size,
        // maximum size, left delimiter, right delimiter and default script, in that order.
        const std::string raw = Utf8LeftBytes(ini.GetString("AutoHL", Key("AutoHyperlink", i, "").c_str(), ""), kMaxValue);
        if (raw.empty())
            break;
        CLinkFormat f;
        const CString first = DecodeOldSettingsField(raw, 0);
        // The first field doubles as the test of the whole value: if it does not decode, the value
        // is logged and reading ends.
        if (first.IsEmpty()) {
            CXLogPPErrorF("Failed to decode link format [%s]", raw.c_str());
            break;
        }
        f.MinSize = std::atoi(first.GetString());
        f.MaxSize = std::atoi(DecodeOldSettingsField(raw, 1).GetString());
        f.LeftDelim = DecodeOldSettingsField(raw, 2);
        f.RightDelim = DecodeOldSettingsField(raw, 3);
        f.SetDefaultScriptNum(std::atoi(DecodeOldSettingsField(raw, 4).GetString()), scriptCount);
        if (!f.IsComplete())
            break;
        push_back(f);
    }
    m_nStoredCount = static_cast<int>(size());
}

// ---- script lists ----

bool CScriptDescriptionVector::Equals(const CScriptDescriptionVector& other) const
{
    if (size() != other.size())
        return false;
    // Compares display path, path and name at each position; IsAppScript is left out, so lists
    // that differ in that flag alone count as equal.
    for (size_t i = 0; i < size(); ++i) {
        const CScriptDescription &a = (*this)[i], &b = other[i];
        if (a.ScriptDisplayPath.str() != b.ScriptDisplayPath.str() || a.ScriptPath.str() != b.ScriptPath.str() ||
            a.ScriptName.str() != b.ScriptName.str())
            return false;
    }
    return true;
}

void CScriptDescriptionVector::Save(const std::string& file)
{
    QVFC::LIniFile ini(file.c_str(), false);
    if (size() > static_cast<size_t>(kMaxScripts))
        CXLogPPErrorF("Vector exceeds size limit - only the first %d entries will be saved.", kMaxScripts);
    // Goes through every possible slot, not just the list's own, so that a list that has become
    // shorter leaves no old keys for Load to find. Entries past kMaxScripts stay in memory but are
    // not written.
    for (int i = 0; i < kMaxScripts; ++i) {
        if (static_cast<size_t>(i) < size()) {
            CScriptDescription& d = (*this)[static_cast<size_t>(i)];
            // An application script is stored by file name alone, which keeps the file free of the
            // folder the program sits in. The entry in memory is changed too: afterwards its path
            // has no folder until RelocateAppScripts gives it one.
            if (d.IsAppScript)
                d.ScriptPath = FileNamePart(d.ScriptPath.str()).c_str();
            Write(ini, m_strSection, Key(m_strKeyPrefix, i, "IsAppScript"), d.IsAppScript ? "1" : "0");
            Write(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptName"), d.ScriptName.str());
            Write(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptPath"), d.ScriptPath.str());
            Write(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptDisplayPath"), d.ScriptDisplayPath.str());
        } else {
            for (const char* suffix : kScriptSuffixes)
                Remove(ini, m_strSection, Key(m_strKeyPrefix, i, suffix));
        }
    }
    ini.Save();
}

void CScriptDescriptionVector::Load(const std::string& file)
{
    QVFC::LIniFile ini(file.c_str(), false);
    int i = 0;
    for (; i < kMaxScripts; ++i) {
        CScriptDescription d;
        // Only the exact text "1" marks an application script; a missing key reads as false.
        d.IsAppScript = ReadValue(ini, m_strSection, Key(m_strKeyPrefix, i, "IsAppScript")) == "1";
        d.ScriptName = ReadValue(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptName")).c_str();
        d.ScriptPath = ReadValue(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptPath")).c_str();
        d.ScriptDisplayPath = ReadValue(ini, m_strSection, Key(m_strKeyPrefix, i, "ScriptDisplayPath")).c_str();
        if (!d.IsComplete()) {
            // Completely empty texts mark the end of the list, so the warning is kept for entries
            // with some of them filled in.
            if (!d.ScriptName.IsEmpty() || !d.ScriptPath.IsEmpty() || !d.ScriptDisplayPath.IsEmpty())
                CXLOG_REPORT(CXLOG_WARN, "Partial exhibit link script found in registry and discarded.");
            break;
        }
        push_back(d);
        CXLogPPDebugF("Exhibit Linking Script Loaded %s %s %s", d.ScriptName.GetString(), d.ScriptPath.GetString(),
                      d.ScriptDisplayPath.GetString());
    }
    CXLogPPDebugF("CScriptDescriptionVector::Load Complete index = %d", i);
}

void CScriptDescriptionVector::LoadFromQVT(const std::string& file)
{
    QVFC::LIniFile ini(file.c_str(), false);
    for (int i = 0; i < kMaxOldScripts; ++i) {
        const std::string raw = Utf8LeftBytes(ini.GetString(m_strSection.c_str(), Key(m_strKeyPrefix, i, "").c_str(), ""), kMaxValue);
        // A gap or an undecodable entry is passed over, not taken as the end as in the format
        // list, so the scripts after it move up in the list.
        if (raw.empty())
            continue;
        CScriptDescription d;
        d.ScriptName = DecodeOldSettingsField(raw, 0);
        if (d.ScriptName.IsEmpty()) {
            CXLogPPErrorF("Failed to decode script description [%s]", raw.c_str());
            continue;
        }
        d.ScriptPath = DecodeOldSettingsField(raw, 1);
        // A path with a drive or folder is the user's own script and is shown by its quoted file
        // name: C:\My\link.lsl becomes "link.lsl". A bare file name means a script of the
        // application.
        if (HasDriveOrFolder(d.ScriptPath)) {
            d.IsAppScript = false;
            d.ScriptDisplayPath = ("\"" + FileNamePart(d.ScriptPath.str()) + "\"").c_str();
        } else {
            d.IsAppScript = true;
        }
        if (d.IsComplete())
            push_back(d);
    }
}

void CScriptDescriptionVector::RelocateAppScripts(const CString& folder)
{
    for (CScriptDescription& d : *this) {
        if (!d.IsAppScript)
            continue;
        std::string name = FileNamePart(d.ScriptPath.str());
        if (!name.empty() && name.front() == '"')
            name.erase(0, 1);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.resize(dot);
        d.ScriptPath.Format("%sscripts\\%s.lsl", folder.GetString(), name.c_str());
        d.ScriptDisplayPath = ("\"" + FileNamePart(d.ScriptPath.str()) + "\"").c_str();
    }
}

// ---- the exhibit list ----

bool CExhibitLinkVector::Equals(const CScriptDescriptionVector& other) const
{
    // The default linker is compared only if the other list is an exhibit list as well; against a
    // plain script list the scripts alone decide.
    const auto* exhibits = dynamic_cast<const CExhibitLinkVector*>(&other);
    if (exhibits && exhibits->m_nDefaultLinker != m_nDefaultLinker)
        return false;
    return CScriptDescriptionVector::Equals(other);
}

void CExhibitLinkVector::Clear()
{
    CScriptDescriptionVector::Clear();
    // An index into the emptied list would point at nothing.
    m_nDefaultLinker = -1;
}

void CExhibitLinkVector::Save(const std::string& file)
{
    {
        // The inner block ends this ini object, with DefaultApp already saved, before the base
        // class opens the same file with an object of its own.
        QVFC::LIniFile ini(file.c_str(), false);
        Write(ini, m_strSection, "DefaultApp", std::to_string(m_nDefaultLinker));
        ini.Save();
    }
    CScriptDescriptionVector::Save(file);
}

void CExhibitLinkVector::Load(const std::string& file)
{
    // The scripts come first because SetDefaultLinker checks the index against the size of the
    // list; with the list still empty every index would fall back to -1.
    CScriptDescriptionVector::Load(file);
    QVFC::LIniFile ini(file.c_str(), false);
    SetDefaultLinker(ReadNumber(ini, m_strSection, "DefaultApp", -1));
}

void CExhibitLinkVector::LoadFromQVT(const std::string& file)
{
    CScriptDescriptionVector::LoadFromQVT(file);
    QVFC::LIniFile ini(file.c_str(), false);
    SetDefaultLinker(ReadNumber(ini, m_strSection, "DefaultApp", -1));
}

// Keeps the default linker either -1 or a valid index: with 4 scripts 3 is taken and 4 becomes -1.
void CExhibitLinkVector::SetDefaultLinker(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < size()) {
        m_nDefaultLinker = index;
        return;
    }
    m_nDefaultLinker = -1;
    // -1 is a legitimate choice, so only a real index that could not be kept is logged.
    if (index != -1)
        CXLOG_REPORT(CXLOG_WARN,
                     "Default Exhibit Script set back to <default> as the original script could not be found in the ini.");
}
