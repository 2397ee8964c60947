#pragma once
// One registry key, named by a root key and a sub-key path, with typed reads and writes.
#include "foundation/text/LStringNoCase.h"
#include "platform/registry/RegKeyHandle.h"

#include <vector>

namespace QVFC {

using LRegValueMap = LNoCaseStringMap;

class LRegKey {
public:
    LRegKey(HKEY root, const char* path, bool keepOpen = false, bool create = false, bool readOnly = false);
    LRegKey(const LRegKey&) = delete;
    LRegKey& operator=(const LRegKey&) = delete;
    virtual ~LRegKey();

    bool SetKey(HKEY root, const char* path, bool keepOpen = false, bool create = false, bool readOnly = false);
    bool Open(bool create = false, bool readOnly = false);
    bool Close();
    bool KeyExists(HKEY root, const char* path);
    bool IsOpen() const { return m_key.Valid(); }
    HKEY GetHandle() const { return m_key.Get(); }
    const LString& GetPath() const { return m_strPath; }
    const LString& GetLastErrorText() const { return m_strLastError; }

    int ReadInt(const char* name, int def);
    bool ReadBool(const char* name, bool def);
    bool ReadString(const char* name, LString& out, const char* def);
    // The REG_SZ value copied into the caller's buffer of bufferSize bytes and terminated; when
    // it does not fit (or cannot be read) the default, cut to fit, and false.
    bool ReadString(const char* name, char* buffer, size_t bufferSize, const char* def);
    double ReadDouble(const char* name, double def);

    bool WriteString(const char* name, const char* value);
    bool WriteInt(const char* name, int value);
    bool WriteBool(const char* name, bool value);
    bool WriteDouble(const char* name, double value);
    bool DeleteValue(const char* name);
    bool DeleteSubKey(const char* subKey);

    // Sub-keys and values are listed whatever the length of their names and data.
    int EnumSubKeys(std::vector<LString>& names);
    void EnumValues(LRegValueMap& values);
    static void CopyRegistryValues(HKEY sourceRoot, const char* sourcePath, HKEY targetRoot, const char* targetPath);

    // Saves the sub-key of this key and everything below it to a file of its own, in the
    // store's registration syntax (see RegSaveKeyA); an existing file of that path is replaced.
    bool SaveKeyToFile(const char* subKey, const char* filePath);
    // The key tree as registration text, string and DWORD values of any size.
    bool ExportToFile(const char* filePath, const char* unused, bool overwrite);

private:
    REGSAM Access(REGSAM access) const;
    void RecordError(LONG code);
    bool Begin();
    void End();
    void ExportTree(FILE* file, const LString& path);

    RegKeyHandle m_key;
    HKEY m_hRoot = nullptr;
    LString m_strPath;
    bool m_bKeepOpen = false;
    LString m_strLastError;
};

} // namespace QVFC
