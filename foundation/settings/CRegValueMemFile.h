#pragma once
// A memory file whose contents are one binary registry value: read when it is opened for
// reading, written when it is closed after writing.
#include "foundation/text/LString.h"
#include "platform/mfc/CMemFile.h"
#include "platform/registry/RegKeyHandle.h"

class CRegValueMemFile : public CMemFile {
public:
    CRegValueMemFile() : CMemFile(1024) {}
    ~CRegValueMemFile() override;

    // Opens subKey of parent (null: the parent itself) for writing or reading; reading loads
    // the REG_BINARY value, which must exist.
    bool Open(HKEY parent, const char* subKey, const char* valueName, bool write);
    // In write mode stores the whole contents as the value, then empties the file.
    void Close() override;

private:
    DWORD m_initialReadSize = 2048;
    RegKeyHandle m_key;
    bool m_write = false;
    QVFC::LString m_valueName;
};
