/*
 * Opening a container looks for the auxiliary data entry first and keeps the zip only when it is
 * there; the index found then serves every later read of the record. Other entries are looked up
 * by name on each request and leave as a temporary file, a memory block or a parsed document. An
 * entry opened for parsing is closed by a scope object before the result goes back. The handle
 * doubles as the open flag, so requests without a container end early with false or null.
 */
#include "exhibits/pex/CReaderPEX.h"

#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/xml/CZipXmlDoc.h"
#include "foundation/zip/CZipTempDir.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdlib>

namespace {
constexpr const char* kAuxDataEntry = "auxdata.xml";
constexpr const char* kOcrEntry = "OCR.xml";
constexpr const char* kRtfEntry = "RTF.rtf";
constexpr const char* kPageMLEntry = "PAGEML.xml";

// The open entry goes with the scope, however its reading ends.
class CEntryScope {
public:
    CEntryScope(QVFC::ZlibEngineEx& engine, QVFC::ZipHandle* zip, int index)
        : m_engine(engine), m_zip(engine.OpenEntry(zip, index))
    {
    }
    ~CEntryScope()
    {
        if (m_zip)
            m_engine.CloseEntry(m_zip);
    }
    // A copy would close the same entry twice.
    CEntryScope(const CEntryScope&) = delete;
    CEntryScope& operator=(const CEntryScope&) = delete;
    QVFC::ZipHandle* Get() const { return m_zip; }

private:
    QVFC::ZlibEngineEx& m_engine;
    QVFC::ZipHandle* m_zip;
};

// Loads the open entry; false for a parse error, a damaged entry or a failing DOM.
bool LoadEntry(CZipXmlDoc& doc, QVFC::ZlibEngineEx& engine, QVFC::ZipHandle* zip)
{
    try {
        // A failing HRESULT and a thrown CXmlDomError both end as false, so callers need no
        // handler around loading.
        return SUCCEEDED(doc.LoadFromZipEntry(&engine, zip));
    } catch (const CXmlDomError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "The XML entry could not be loaded: " + e.Description());
        return false;
    }
}
} // namespace

CReaderPEX::CReaderPEX() = default;

CReaderPEX::~CReaderPEX()
{
    // The zip is closed through the engine that opened it, and the folder goes while the engine it
    // was built with still exists.
    CloseContainer();
    m_pTempDir.reset();
}

void CReaderPEX::CloseContainer()
{
    if (m_pEngine && m_hZip)
        m_pEngine->CloseZip(m_hZip);
    // With the handle cleared, a second close does nothing: LocateAuxData may close, and the
    // destructor calls this again.
    m_hZip = nullptr;
}

bool CReaderPEX::Open(const char* path)
{
    // A second open is refused and leaves the held container usable; after a failed open the
    // handle is null again, so another file can be tried.
    if (!path || m_hZip)
        return false;
    if (!m_pEngine)
        m_pEngine = std::make_unique<QVFC::ZlibEngineEx>();
    m_hZip = m_pEngine->OpenZip(path, "r");
    if (!m_hZip)
        return false;
    return LocateAuxData();
}

bool CReaderPEX::OpenWithHandle(FILE* file)
{
    if (!file || m_hZip)
        return false;
    if (!m_pEngine)
        m_pEngine = std::make_unique<QVFC::ZlibEngineEx>();
    m_hZip = m_pEngine->OpenZipFile(file);
    if (!m_hZip)
        return false;
    return LocateAuxData();
}

bool CReaderPEX::LocateAuxData()
{
    m_nAuxDataIndex = m_pEngine->FindEntry(m_hZip, kAuxDataEntry);
    // A zip without the record is closed at once, so IsOpen() is false after the failed open.
    if (m_nAuxDataIndex < 0) {
        CloseContainer();
        return false;
    }
    m_pTempDir = std::make_unique<QVFC::CZipTempDir>(m_pEngine.get(), m_hZip);
    return true;
}

bool CReaderPEX::ExtractEntry(const char* name, CString& path)
{
    if (!m_hZip || !m_pTempDir || !name)
        return false;
    const int index = m_pEngine->FindEntry(m_hZip, name);
    if (index < 0)
        return false;
    QVFC::LString extracted;
    if (!m_pTempDir->GetZipFileTemp(index, extracted))
        return false;
    // The caller's path changes only after a successful extraction; Build in the writer relies on
    // this when it reuses one string for several items.
    path = extracted;
    return true;
}

bool CReaderPEX::GetPageFile(const CPexAuxDataPage* page, CString& path)
{
    return page && ExtractEntry(page->m_file.m_strFileName, path);
}

bool CReaderPEX::GetAttachmentFile(const CPexAuxDataFile* file, CString& path)
{
    return file && ExtractEntry(file->m_strFileName, path);
}

bool CReaderPEX::GetOcrFile(CString& path)
{
    return ExtractEntry(kOcrEntry, path);
}

bool CReaderPEX::GetRtfFile(CString& path)
{
    return ExtractEntry(kRtfEntry, path);
}

bool CReaderPEX::GetPageMLFile(CString& path)
{
    return ExtractEntry(kPageMLEntry, path);
}

bool CReaderPEX::ReadEntry(int index, char** buffer, unsigned long* length)
{
    if (!buffer || !length)
        return false;
    *buffer = nullptr;
    *length = m_pEngine->GetEntrySize(m_hZip, index);
    // The block grows with what the entry really gives, never past the size it claims.
    void* block = nullptr;
    uint32_t got = 0;
    // After a failed extraction *buffer is null but *length still holds the claimed size, so
    // callers must go by the result.
    if (!m_pEngine->ExtractEntry(m_hZip, index, &block, &got))
        return false;
    *buffer = static_cast<char*>(block);
    *length = got;
    return true;
}

bool CReaderPEX::GetFile(const CPexAuxDataPage* page, char** buffer, unsigned long* length)
{
    if (!m_pEngine || !m_hZip || !page)
        return false;
    const int index = m_pEngine->FindEntry(m_hZip, page->m_file.m_strFileName);
    // For an unknown name ReadEntry is not reached and both outputs stay as they were.
    return index >= 0 && ReadEntry(index, buffer, length);
}

bool CReaderPEX::GetAuxDataBuffer(char** buffer, unsigned long* length)
{
    if (m_nAuxDataIndex < 0 || !m_hZip)
        return false;
    return ReadEntry(m_nAuxDataIndex, buffer, length);
}

CZipXmlDoc* CReaderPEX::ParseEntry(const char* name)
{
    if (!m_hZip)
        return nullptr;
    const int index = m_pEngine->FindEntry(m_hZip, name);
    if (index < 0)
        return nullptr;
    CEntryScope entry(*m_pEngine, m_hZip, index);
    if (!entry.Get())
        return nullptr;
    auto doc = std::make_unique<CZipXmlDoc>();
    // Ownership passes on only after a successful load; otherwise the unique_ptr deletes the
    // document here.
    return LoadEntry(*doc, *m_pEngine, entry.Get()) ? doc.release() : nullptr;
}

CZipXmlDoc* CReaderPEX::GetOcrXml()
{
    return ParseEntry(kOcrEntry);
}

CZipXmlDoc* CReaderPEX::GetPageML()
{
    return ParseEntry(kPageMLEntry);
}

bool CReaderPEX::ReadAuxData(CPexAuxData* data, unsigned long flags)
{
    CXLogPPDebug("virtual bool CReaderPEX::ReadAuxData(CPexAuxData *,unsigned long)");
    CZipXmlDoc doc;
    if (!m_hZip || !data || m_nAuxDataIndex < 0)
        return false;
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo("ReadAuxData Openzip file");
    {
        // This block closes the entry before the record is filled; doc is declared outside it
        // because it is still needed then.
        CEntryScope entry(*m_pEngine, m_hZip, m_nAuxDataIndex);
        if (!entry.Get())
            return false;
        if (CXLogEnabled(CXLOG_INFO))
            CXLogPPInfo("Load zip file document");
        if (!LoadEntry(doc, *m_pEngine, entry.Get()))
            return false;
    }
    try {
        return ReadAuxDataFromDOM(doc, flags, data);
    } catch (const CXmlDomError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "The auxiliary data could not be read: " + e.Description());
        return false;
    }
}
