#include "foundation/settings/CRegValueMemFile.h"

#include "platform/devkitcx/CCXLogger.h"

#include <vector>

CRegValueMemFile::~CRegValueMemFile() = default;

bool CRegValueMemFile::Open(HKEY parent, const char* subKey, const char* valueName, bool write)
{
    m_write = write;
    m_valueName = valueName ? valueName : "";
    LONG rc = RegOpenKeyExA(parent, subKey ? subKey : "", 0, write ? KEY_WRITE : KEY_READ, m_key.Receive());
    if (rc != ERROR_SUCCESS) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("CRegKey.Open() failed. ") + (subKey ? subKey : "") + " " +
                                      CLogWin32Error(static_cast<uint32_t>(rc)).ToString());
        return false;
    }
    if (write) {
        Attach({});
        return true;
    }
    std::vector<BYTE> data(m_initialReadSize);
    DWORD size = m_initialReadSize, type = 0;
    rc = RegQueryValueExA(m_key.Get(), m_valueName.c_str(), nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA) {
        data.resize(size);
        rc = RegQueryValueExA(m_key.Get(), m_valueName.c_str(), nullptr, &type, data.data(), &size);
    }
    if (rc == ERROR_SUCCESS && type != REG_BINARY)
        rc = ERROR_INVALID_DATA;
    if (rc == ERROR_FILE_NOT_FOUND) {
        if (CXLogEnabled(CXLOG_INFO))
            CXLogPPInfo(("Registry value " + m_valueName + " not found.").c_str());
        return false;
    }
    if (rc != ERROR_SUCCESS) {
        CXLOG_REPORT(CXLOG_ERROR, "CRegKey.QueryBinaryValue() failed. " + m_valueName + " " +
                                      CLogWin32Error(static_cast<uint32_t>(rc)).ToString());
        return false;
    }
    data.resize(size);
    Attach(std::move(data));
    return true;
}

void CRegValueMemFile::Close()
{
    if (m_write && m_key.Valid() && GetLength() > 0) {
        const auto& data = Contents();
        LONG rc = RegSetValueExA(m_key.Get(), m_valueName.c_str(), 0, REG_BINARY, data.data(),
                                 static_cast<DWORD>(data.size()));
        if (rc != ERROR_SUCCESS)
            CXLOG_REPORT(CXLOG_ERROR, "CRegKey.SetBinaryValue() failed. " + m_valueName + " " +
                                          CLogWin32Error(static_cast<uint32_t>(rc)).ToString());
    }
    m_write = false;
    CMemFile::Close();
}
