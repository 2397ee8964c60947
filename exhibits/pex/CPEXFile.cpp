#include "exhibits/pex/CPEXFile.h"

#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/XFile.h"
#include "fileutil/xml/CZipXmlDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <string>

namespace {
void Log(int level, const char* format, const CString& path)
{
    if (CXLogEnabled(level))
        CXLogPP(level, FormatString(format, path.GetString()).c_str());
}

[[noreturn]] void Throw(const char* format, const CString& path, int line)
{
    throw CCXException(2, FormatString(format, path.GetString()), "", __FILE__, line);
}
} // namespace

CPEXFile::CPEXFile(IPEXReaderFactory* readerFactory)
    : m_pAuxData(std::make_unique<CPexAuxData>()), m_pReaderFactory(readerFactory)
{
}

CPEXFile::~CPEXFile()
{
    Close();
}

IPEXReader* CPEXFile::MakeReader()
{
    return m_pReaderFactory ? m_pReaderFactory->CreateReader() : new CReaderPEX;
}

bool CPEXFile::Open()
{
    if (m_pReader)
        return true;
    m_pReader.reset(MakeReader());
    if (m_pReader && m_pReader->Open(m_strPath))
        return true;
    m_pReader.reset();
    Log(CXLOG_DEBUG, "CPEXFile::Open could not open PEX file '%s'.", m_strPath);
    return false;
}

bool CPEXFile::Close()
{
    m_pReader.reset();
    return true;
}

bool CPEXFile::OpenPexFile(const char* path)
{
    const CString name = path;
    XFileStatus status;
    if (!path || !XFile::GetStatus(path, status)) {
        Log(CXLOG_WARN, "CPEXFile::OpenPexFile could not find file '%s'.", name);
        Throw("Could not find PEX file '%s'.", name, __LINE__);
    }
    m_strPath = name;
    if (!Open()) {
        Log(CXLOG_WARN, "CPEXFile::OpenPexFile could not open file '%s'.", name);
        Throw("Could not open PEX file '%s'.", name, __LINE__);
    }
    Log(CXLOG_DEBUG, "CPEXFile::OpenPexFile successfully opened file '%s'.", name);
    return true;
}

bool CPEXFile::OpenPexFileWithHandle(FILE* file)
{
    m_strPath = kHandleMarker;
    if (!OpenPexReaderWithFileHandle(file)) {
        Log(CXLOG_WARN, "CPEXFile::OpenPexFileWithHandle could not open file '%s'.", m_strPath);
        Throw("Could not open PEX file '%s'.", m_strPath, __LINE__);
    }
    Log(CXLOG_DEBUG, "CPEXFile::OpenPexFileWithHandle successfully opened file '%s'.", m_strPath);
    return true;
}

bool CPEXFile::OpenPexReaderWithFileHandle(FILE* file)
{
    if (m_pReader)
        return true;
    m_pReader.reset(MakeReader());
    if (m_pReader && m_pReader->OpenWithHandle(file))
        return true;
    m_pReader.reset();
    Log(CXLOG_DEBUG, "CPEXFile::OpenPexReaderWithFileHandle could not open PEX file '%s'.", m_strPath);
    return false;
}

bool CPEXFile::LocalReadAuxData(unsigned long flags)
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::LocalReadAuxData could not open PEX file '%s'.", m_strPath);
        return false;
    }
    auto fresh = std::make_unique<CPexAuxData>();
    fresh->m_spCustPropDefs = m_pAuxData->m_spCustPropDefs;
    m_pAuxData = std::move(fresh);
    if (!m_pReader->ReadAuxData(m_pAuxData.get(), flags)) {
        Log(CXLOG_DEBUG, "CPEXFile::LocalReadAuxData could not read aux data from '%s'.", m_strPath);
        return false;
    }
    m_dwFlags = flags;
    return true;
}

bool CPEXFile::HasFields() const
{
    return (m_dwFlags & 0x01) != 0;
}

bool CPEXFile::HasPages() const
{
    return (m_dwFlags & 0x05) == 0x05;
}

CString CPEXFile::GetGUID()
{
    if (!HasFields() && !LocalReadAuxData(1)) {
        Log(CXLOG_ERROR, "CPEXFile::GetGUID could not read aux data from PEX file '%s'. Returning zero-length string.",
            m_strPath);
        return CString();
    }
    return m_pAuxData->m_strGUID;
}

CString CPEXFile::GetName()
{
    if (!HasFields() && !LocalReadAuxData(1)) {
        Log(CXLOG_ERROR, "CPEXFile::GetName could not read aux data from PEX file '%s'. Returning zero-length string.",
            m_strPath);
        return CString();
    }
    return m_pAuxData->m_strName;
}

bool CPEXFile::IsImage()
{
    if (!HasFields() && !LocalReadAuxData(1)) {
        Log(CXLOG_ERROR, "CPEXFile::IsImage could not read aux data from PEX file '%s'. Returning false.", m_strPath);
        return false;
    }
    return m_pAuxData->m_bIsImage;
}

int32_t CPEXFile::GetDataType()
{
    if (!HasFields() && !LocalReadAuxData(1)) {
        Log(CXLOG_ERROR,
            "CPEXFile::GetDataType could not read aux data from PEX file '%s'. Returning document type as default.",
            m_strPath);
        return CPexAuxData::eDocument;
    }
    return m_pAuxData->m_nDataType;
}

uint32_t CPEXFile::GetPageCount()
{
    if (!HasPages() && !LocalReadAuxData(5)) {
        Log(CXLOG_ERROR, "CPEXFile::GetPageCount could not read aux data from PEX file '%s'. Returning zero.",
            m_strPath);
        return 0;
    }
    return m_pAuxData->m_nPageCount;
}

const CPexAuxDataPage* CPEXFile::PageFor(unsigned long fileNum)
{
    if (!HasPages() && !LocalReadAuxData(5)) {
        Log(CXLOG_ERROR, "CPEXFile::GetFile could not read aux data from PEX file '%s'. Returning false.", m_strPath);
        return nullptr;
    }
    if (fileNum >= m_pAuxData->m_nPageCount) {
        if (CXLogEnabled(CXLOG_WARN))
            CXLogPPWarnF("CPEXFile::GetFile called with invalid dwFileNum (%d) for PEX file '%s'. Returning false.",
                         static_cast<int>(fileNum), m_strPath.GetString());
        return nullptr;
    }
    const CPexAuxDataPage* page = m_pAuxData->GetPage(static_cast<uint32_t>(fileNum));
    if (!page) {
        Log(CXLOG_DEBUG, "CPEXFile::GetFile could not get page for PEX file '%s'. Returning false.", m_strPath);
        return nullptr;
    }
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetFile could not open PEX file '%s'.", m_strPath);
        return nullptr;
    }
    return page;
}

bool CPEXFile::GetFile(CString& path)
{
    if (!HasPages() && !LocalReadAuxData(5)) {
        Log(CXLOG_ERROR, "CPEXFile::GetFile could not read aux data from PEX file '%s'. Returning false.", m_strPath);
        return false;
    }
    if (m_pAuxData->m_nPageCount == 0) {
        Log(CXLOG_WARN, "CPEXFile::GetFile called for PEX file '%s' that has zero files. Returning false.", m_strPath);
        return false;
    }
    const CPexAuxDataPage* page = PageFor(0);
    return page && m_pReader->GetPageFile(page, path);
}

bool CPEXFile::GetFile(unsigned long fileNum, char** buffer, unsigned long* length)
{
    const CPexAuxDataPage* page = PageFor(fileNum);
    return page && m_pReader->GetFile(page, buffer, length);
}

bool CPEXFile::GetFile(unsigned long fileNum, CString& path)
{
    const CPexAuxDataPage* page = PageFor(fileNum);
    return page && m_pReader->GetPageFile(page, path);
}

bool CPEXFile::ReadAuxData(CPexAuxData* data, unsigned long flags)
{
    if (!data) {
        CXLOG_REPORT(CXLOG_DEBUG, "CPEXFile::ReadAuxData called with NULL pData.");
        return false;
    }
    if (flags == m_dwFlags) {
        *data = *m_pAuxData;
        return true;
    }
    if (flags == 1 && HasFields()) {
        data->CopyDocumentFields(*m_pAuxData);
        return true;
    }
    m_pAuxData->m_spCustPropDefs = data->m_spCustPropDefs;
    const bool read = LocalReadAuxData(flags);
    *data = *m_pAuxData;
    return read;
}

bool CPEXFile::GetAuxDataBuffer(char** buffer, unsigned long* length)
{
    // Only while open: the buffer is the open reader's.
    return m_pReader && m_pReader->GetAuxDataBuffer(buffer, length);
}

bool CPEXFile::GetPageFile(const CPexAuxDataPage* page, CString& path)
{
    if (!page) {
        CXLOG_REPORT(CXLOG_DEBUG, "CPEXFile::GetPageFile called with NULL pPage.");
        return false;
    }
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetPageFile could not open PEX file '%s'.", m_strPath);
        return false;
    }
    return m_pReader->GetPageFile(page, path);
}

bool CPEXFile::GetAttachmentFile(const CPexAuxDataFile* attach, CString& path)
{
    if (!attach) {
        CXLOG_REPORT(CXLOG_DEBUG, "CPEXFile::GetAttachmentFile called with NULL pAttach.");
        return false;
    }
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetAttachmentFile could not open PEX file '%s'.", m_strPath);
        return false;
    }
    return m_pReader->GetAttachmentFile(attach, path);
}

bool CPEXFile::GetOcrFile(CString& path)
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetOcrFile could not open PEX file '%s'.", m_strPath);
        return false;
    }
    return m_pReader->GetOcrFile(path);
}

CZipXmlDoc* CPEXFile::GetOcrXml()
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetOcrFile could not open PEX file '%s'.", m_strPath);
        return nullptr;
    }
    return m_pReader->GetOcrXml();
}

bool CPEXFile::GetPageMLFile(CString& path)
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetPageMLFile could not open PEX file '%s'.", m_strPath);
        return false;
    }
    return m_pReader->GetPageMLFile(path);
}

bool CPEXFile::GetRtfFile(CString& path)
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetRtfFile could not open PEX file '%s'.", m_strPath);
        return false;
    }
    return m_pReader->GetRtfFile(path);
}

CZipXmlDoc* CPEXFile::GetPageML()
{
    if (!Open()) {
        Log(CXLOG_DEBUG, "CPEXFile::GetPageML could not open PEX file '%s'.", m_strPath);
        return nullptr;
    }
    return m_pReader->GetPageML();
}

void CPEXFile::Reserved1(unsigned long value)
{
    if (Open())
        m_pReader->Reserved1(value);
}

bool CPEXFile::Reserved2()
{
    return Open() && m_pReader->Reserved2();
}

bool CPEXFile::Reserved3()
{
    return m_pReader && m_pReader->Reserved3();
}
