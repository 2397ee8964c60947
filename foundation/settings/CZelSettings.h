#pragma once
// Base of every settings object: typed values in one section below the settings root of the
// current user, HKEY_CURRENT_USER\SOFTWARE\Quorvane\Talmer Quorvane. Every access opens the
// section anew and closes it afterwards. An INI-file backing can be switched on instead.
#include "foundation/text/LString.h"
#include "platform/mfc/CArchive.h"
#include "platform/registry/WinReg.h"
#include "platform/win/WinPlacement.h"

#include <memory>
#include <vector>

class CRegValueArchive;

class CZelSettings {
public:
    static constexpr const char* kRootPath = "SOFTWARE\\Quorvane\\Talmer Quorvane";

    CZelSettings();
    virtual ~CZelSettings() = default;

    // The base only records a given file name; subclasses write and read their values.
    virtual bool Save(const char* fileName);
    virtual bool Load(const char* fileName);
    // The section path below the root, with backslashes, with or without a leading one.
    virtual const char* GetSectionName() = 0;
    // The root key, opened or created with read, set-value and create-sub-key access; null
    // when it cannot be opened. The caller closes it.
    virtual HKEY OpenRootKey();

    bool ReadInt(const char* name, int& value, int def);
    bool ReadBool(const char* name, bool& value, bool def);
    bool ReadLong(const char* name, int32_t& value, int32_t def);
    bool ReadLong(const char* name, uint32_t& value, uint32_t def);
    bool ReadStringToBuffer(const char* name, char* buffer, const char* def, DWORD size);
    // size is the most bytes read, terminator included; at most 4096.
    bool ReadString(const char* name, QVFC::LString& value, const char* def, DWORD size);
    bool WriteInt(const char* name, int value);
    bool WriteLong(const char* name, int32_t value);
    // A null text deletes the value; a null name deletes the section key.
    bool WriteString(const char* name, const char* text);
    std::shared_ptr<CRegValueArchive> OpenValueArchive(const char* name, UINT mode);
    // The section key, created when missing; null when the root cannot be opened. The caller
    // closes it.
    HKEY OpenSection();

    void UseIniFile(bool flag, const char* fileName);
    QVFC::LString GetIniFileName() const { return m_iniFileName; }
    bool IsIniMode() const { return m_iniMode; }

    int GetSubKeyNames(std::vector<QVFC::LString>& names);
    bool DeleteSection();
    bool DeleteValuesAndSubKey(const char* subKeyName);
    // Deletes the key at path below parent with everything under it.
    static bool DeleteKeyWithSubKeys(HKEY parent, QVFC::LString& path);

    WINDOWPLACEMENT m_wp;

protected:
    bool m_iniMode = false;
    QVFC::LString m_iniFileName;

private:
    bool ReadDword(const char* name, DWORD& value);
    bool ReadIniText(const char* name, QVFC::LString& value);
    bool WriteIni(const char* name, const char* text);
};
