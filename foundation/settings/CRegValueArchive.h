#pragma once
// An archive over one binary registry value: a loading archive reads the value when opened, a
// storing one writes it when the archive object is destroyed.
#include "foundation/settings/CRegValueMemFile.h"
#include "platform/mfc/CArchive.h"

#include <memory>

class CRegValueArchive {
public:
    // mode: CArchive::load or CArchive::store.
    explicit CRegValueArchive(UINT mode);
    CRegValueArchive(const CRegValueArchive&) = delete;
    CRegValueArchive& operator=(const CRegValueArchive&) = delete;
    ~CRegValueArchive();

    bool Open(HKEY parent, const char* subKey, const char* valueName);
    CArchive& GetArchive() { return *m_archive; }

private:
    std::unique_ptr<CRegValueMemFile> m_file;
    std::unique_ptr<CArchive> m_archive;
};
