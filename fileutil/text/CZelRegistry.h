#pragma once
// Moves settings into the current user's registry: from an INI file of an older installation,
// or from an earlier application key to the current one; copies and moves key trees.
#include "foundation/settings/CZelSettings.h"

#include <cstdio>
#include <string>
#include <vector>

class CZelRegistry : public CZelSettings {
public:
    CZelRegistry(const char* iniFileName, const char* currentKey, const std::vector<std::string>& previousKeys,
                 bool deleteSource);
    CZelRegistry(const CZelRegistry&) = delete;
    CZelRegistry& operator=(const CZelRegistry&) = delete;
    ~CZelRegistry() override;

    // The section being read from the INI file.
    const char* GetSectionName() override { return m_strSection.c_str(); }
    virtual bool IsMigrator() { return true; }

    HKEY GetCurrentAppKey();
    HKEY CreateCurrentKey();
    HKEY OpenPreviousKey();
    bool CurrentKeyExists();
    bool NoKeysExist();
    bool Migrate();
    bool CopyKey(const char* targetPath, const char* sourcePath);
    bool CopyKeyTree(HKEY target, HKEY source);

    bool IniFileOpen() const { return m_pIniFile != nullptr; }
    // The folder that stands for the Windows folder: $TAVREL_HOME (default
    // ~/.tavrel), where an older installation's INI file is looked for.
    static std::string WindowsFolder();

private:
    bool CopyValues(HKEY target, HKEY source);

    bool m_bIniFileOpen = false;
    bool m_bNoKeys = false;
    bool m_bCurrentKeyExists = false;
    HKEY m_hSourceRoot = HKEY_CURRENT_USER;
    HKEY m_hTargetRoot = HKEY_CURRENT_USER;
    std::vector<std::string> m_arrPreviousKeys;
    std::string m_strCurrentKey;
    int m_nPreviousKeyFound = -1;
    bool m_bDeleteSource = false;
    std::string m_strSection;
    FILE* m_pIniFile = nullptr;
};

// Deletes subKey of parent with everything below it; the first registry error, 0 on success.
LONG DeleteKeyTree(HKEY parent, const char* subKey);
