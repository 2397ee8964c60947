#pragma once
// The linking settings of a case's settings file (Case.ini): the exhibit link scripts with
// their default, the auto-link scripts, and the formats of automatic hyperlinks. The older
// product's CASE.INI held the same lists packed as base-32 fields; they are read from it once.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

struct CScriptDescription {
    bool IsAppScript = false;
    CString ScriptName;
    CString ScriptPath;
    CString ScriptDisplayPath;

    // A name and a path.
    bool IsComplete() const { return !ScriptName.IsEmpty() && !ScriptPath.IsEmpty(); }
};

struct CLinkFormat {
    int MinSize = 2;
    int MaxSize = 8;
    CString LeftDelim = "[";
    CString RightDelim = "]";
    // Index into the auto-link scripts; -1 disabled.
    int DefaultScript = -1;

    bool IsComplete() const { return !LeftDelim.IsEmpty() && !RightDelim.IsEmpty(); }
    // -1 and 0 to count - 1 are taken; anything else disables it with a warning.
    void SetDefaultScriptNum(int index, int count);
    // False with the message of the first rule the format breaks.
    bool Validate(CString& message) const;
};

class CScriptDescriptionVector : public std::vector<CScriptDescription> {
public:
    static constexpr int kMaxScripts = 100;
    static constexpr int kMaxOldScripts = 10;

    CScriptDescriptionVector(const char* section, const char* keyPrefix) : m_strSection(section), m_strKeyPrefix(keyPrefix) {}
    virtual ~CScriptDescriptionVector() = default;

    virtual bool Equals(const CScriptDescriptionVector& other) const;
    virtual void Clear() { clear(); }
    // Writes up to 100 scripts (an application script's path reduced to its file name) and
    // removes the keys of the indexes after them.
    virtual void Save(const std::string& file);
    // Appends the scripts up to the first incomplete one.
    virtual void Load(const std::string& file);
    // Appends the complete scripts of the older file's indexes 0 to 9.
    virtual void LoadFromQVT(const std::string& file);
    // Every application script moves to folder's "scripts\" as a ".lsl" file.
    void RelocateAppScripts(const CString& folder);

    const std::string& GetSection() const { return m_strSection; }
    const std::string& GetKeyPrefix() const { return m_strKeyPrefix; }

protected:
    std::string m_strSection;
    std::string m_strKeyPrefix;
};

class CExhibitLinkVector : public CScriptDescriptionVector {
public:
    CExhibitLinkVector() : CScriptDescriptionVector("Exhibits", "ExhibitVwr") {}

    bool Equals(const CScriptDescriptionVector& other) const override;
    void Clear() override;
    void Save(const std::string& file) override;
    void Load(const std::string& file) override;
    void LoadFromQVT(const std::string& file) override;
    // An index of the list is taken; anything else sets -1 (with a warning unless it was -1).
    void SetDefaultLinker(int index);

    int m_nDefaultLinker = -1;
};

class CAutoLinkVector : public CScriptDescriptionVector {
public:
    CAutoLinkVector() : CScriptDescriptionVector("AutoHL", "AutoHLVwr") {}
};

class CLinkFormatVector : public std::vector<CLinkFormat> {
public:
    virtual ~CLinkFormatVector() = default;

    virtual bool Equals(const CLinkFormatVector& other) const;
    virtual void Clear()
    {
        clear();
        m_nStoredCount = 0;
    }
    // Writes every format and removes the keys of the formats the file held beyond them.
    virtual void Save(const std::string& file);
    // Appends the formats up to the first incomplete one.
    virtual void Load(const std::string& file, int scriptCount);
    // Appends the older file's formats up to the first gap.
    virtual void LoadFromQVT(const std::string& file, int scriptCount);

    // The number of formats the file held when last read or written.
    int m_nStoredCount = 0;
};

// Field index of an older settings value: base-32 fields separated by commas, each decoded up
// to its first zero byte (Windows-1252 text) and read no further than 1023 characters; a field
// past the last comma is the last one.
CString DecodeOldSettingsField(const std::string& value, int index);
