#pragma once
// INI-style text files: named sections of "name = value" entries, kept whole in memory and
// re-read when the file changes on disk.
#include "foundation/text/LDate.h"
#include "foundation/files/LFileInfo.h"
#include "foundation/text/LStringNoCase.h"

#include <memory>
#include <vector>

namespace QVFC {

class LIniFile;

class LIniSection {
public:
    LIniSection(LIniFile* owner, const LString& name) : m_owner(owner), m_name(name) {}
    virtual ~LIniSection() = default;

    const LString& GetName() const { return m_name; }
    LString GetValue(const char* name, const char* def) const;
    bool SetValue(const char* name, const char* value);
    bool SetInt(const char* name, int value);
    bool RemoveKey(const char* name);
    LNoCaseStringMap GetEntries() const { return m_entries; }
    bool IsModified() const { return m_modified; }

private:
    friend class LIniFile;
    void Changed();

    LIniFile* m_owner;
    LString m_name;
    LNoCaseStringMap m_entries;
    bool m_modified = false;
};

class LIniFile {
public:
    LIniFile() = default;
    LIniFile(const char* path, bool writeThrough);
    LIniFile(const LIniFile& other);
    LIniFile& operator=(const LIniFile&) = delete;
    virtual ~LIniFile();

    void Open(const char* path, bool writeThrough);
    bool LoadFromText(const char* text);
    bool Refresh();
    // Writes the file when anything changed since it was read or written; a file that was only
    // read is left as it stands, hand-written comments included.
    void Save();
    void Clear();

    LString GetString(const char* section, const char* name, const char* def);
    int GetInt(const char* section, const char* name, int def);
    LIniSection* FindSection(const char* name);
    std::vector<LIniSection*> GetSections();
    LIniSection* AddSection(const char* name, const LNoCaseStringMap* entries = nullptr);
    bool RemoveSection(const char* name);
    bool IsModified() const;
    void ToText(LString& out) const;
    LString GetPath() const { return m_file.GetPath(); }

private:
    friend class LIniSection;
    struct Stamp {
        int64_t mtimeNs = 0;
        int64_t size = -1;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static bool StampOf(const LString& path, Stamp& stamp);
    void ParseText(const std::string& text);
    void ParseLine(const std::string& line);
    void WriteThrough();
    LIniSection* FindNoRefresh(const char* name) const;

    LFileInfo m_file;
    LDate m_stored{int64_t{0}};
    Stamp m_stamp;
    bool m_writeThrough = false;
    bool m_memoryOnly = false;
    std::vector<std::unique_ptr<LIniSection>> m_sections;
    LIniSection* m_current = nullptr;
    bool m_modified = false;
};

} // namespace QVFC
