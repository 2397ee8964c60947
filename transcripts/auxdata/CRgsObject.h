#pragma once
// The base of every piece of a print theme: a settings object that knows where it lives in the
// theme tree (parent key, theme GUID, object name), derives its registry section from that, and
// may own a companion file in the themes folder. CRtfRgsObject is one of a theme's four
// documents: its text in memory, its file name in the registry.
#include "foundation/settings/CZelSettings.h"

#include <string>
#include <vector>

class IThemeCX;

// While one of these lives on the thread, the values that theme objects save in the registry are
// gathered and written at its end in one change of the store (a theme or a set of print setups
// is thousands of values, and the store writes its hive file whole for each change). Nested
// batches join the outermost one. INI-mode objects write at once.
class CRgsWriteBatch {
public:
    CRgsWriteBatch();
    ~CRgsWriteBatch();
    CRgsWriteBatch(const CRgsWriteBatch&) = delete;
    CRgsWriteBatch& operator=(const CRgsWriteBatch&) = delete;

    // The open outermost batch of the thread, or null.
    static CRgsWriteBatch* Current();
    void Add(const std::string& section, const char* name, DWORD type, const std::string& data);
    // Writes what was gathered; true when the store took it.
    bool Flush();

private:
    struct Entry {
        std::string section;
        std::string name;
        DWORD type;
        std::string data;
    };
    std::vector<Entry> m_entries;
    bool m_bOuter;
};

class CRgsObject : public CZelSettings {
public:
    CRgsObject(const char* parentKey, const char* guid, const char* objectName);
    CRgsObject(const CRgsObject& other);
    CRgsObject& operator=(const CRgsObject&) = delete;
    ~CRgsObject() override = default;

    // The settings slot: the section below the root.
    const char* GetSectionName() override;
    virtual std::string GetSection();
    virtual std::string CopyFileToThemeFolder(const char* subfolder);
    virtual std::string GetObjectName() const { return m_strObjectName; }
    virtual bool WriteFile(const char* path);
    virtual bool ReadFile(const char* path);
    virtual bool RemoveFile();

    // Takes other's parent key, object name and section; keeps this object's GUID.
    void CopyLocation(const CRgsObject& other);
    bool SameLocation(const CRgsObject& other) const;

    std::string GetParentKey() const { return m_strParentKey; }
    std::string GetGuid() const { return m_strGuid; }
    std::string GetFileName() const { return m_strFileName; }
    virtual void SetGuid(const char* guid) { m_strGuid = guid ? guid : ""; }
    void SetSection(const char* section) { m_strSection = section ? section : ""; }
    void SetFileName(const char* fileName) { m_strFileName = fileName ? fileName : ""; }

    // The folder under which every theme file lives, ending with a separator.
    static std::string GetThemesFolder();
    static std::string MakeThemeFilePath(const IThemeCX& theme, const char* subfolder, const char* extension);
    std::string PrepareThemeFile(const IThemeCX& theme, const char* subfolder, const char* sampleFile,
                                 const char* extension, bool copySample);
    // Copies the key root\legacySection with all below it into this object's section.
    bool CopyFromLegacySection(const char* legacySection, bool deleteSource);

protected:
    // The value writes of the theme objects: through the thread's batch when one is open.
    void PutInt(const char* name, int value);
    void PutString(const char* name, const char* text);

    // The section computed from parent key, GUID and object name.
    std::string ComputeSection() const;
    // Makes the folder of path, logging under unit and function when that fails.
    static void MakeFolderFor(const char* path, const char* unit, const char* function);

    std::string m_strParentKey;
    std::string m_strGuid;
    std::string m_strObjectName;
    std::string m_strSection;
    std::string m_strFileName;

private:
    std::string m_sectionText; // what GetSectionName hands out
};

class CRtfRgsObject : public CRgsObject {
public:
    CRtfRgsObject(const char* parentKey, const char* guid, const char* objectName);
    CRtfRgsObject(const CRtfRgsObject& other);
    ~CRtfRgsObject() override = default;

    void Assign(const CRtfRgsObject& other);

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;
    std::string CopyFileToThemeFolder(const char* subfolder) override;
    bool WriteFile(const char* path) override;
    bool ReadFile(const char* path) override;

    const std::string& GetText() const { return m_strText; }
    void SetText(const std::string& text) { m_strText = text; }
    bool SameText(const CRtfRgsObject& other) const;
    bool IsSameAs(const CRtfRgsObject& other) const { return SameLocation(other) && SameText(other); }

protected:
    std::string m_strText;
};
