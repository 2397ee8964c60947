#include "foundation/settings/CRegValueArchive.h"

CRegValueArchive::CRegValueArchive(UINT mode)
    : m_file(std::make_unique<CRegValueMemFile>()),
      m_archive(std::make_unique<CArchive>(m_file.get(), mode | CArchive::bNoFlushOnDelete, 4096))
{
}

CRegValueArchive::~CRegValueArchive()
{
    m_archive->Close();
    m_file->Close();
}

bool CRegValueArchive::Open(HKEY parent, const char* subKey, const char* valueName)
{
    return m_file->Open(parent, subKey, valueName, m_archive->IsStoring());
}
