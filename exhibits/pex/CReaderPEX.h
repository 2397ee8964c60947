#pragma once
// Reads a PEX container: fills a CPexAuxData from its "auxdata.xml" and hands out its other
// entries, extracted into a temporary folder of the reader's own (removed with the reader), read
// into memory (a block from malloc the caller frees), or parsed (a document the caller deletes).
// A reader holds at most one container, from a successful open to its destruction. Failures are
// results: nothing throws, and a document that fails to load leaves the reader usable.
#include "exhibits/pex/CPEXAuxDataParserXML.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class CPexAuxData;
class CPexAuxDataFile;
class CPexAuxDataPage;
class CZipXmlDoc;
namespace QVFC {
class CZipTempDir;
class ZlibEngineEx;
struct ZipHandle;
} // namespace QVFC

class IPEXReader {
public:
    virtual bool Open(const char* path) = 0;
    // The file stays the caller's, open after the reader is gone.
    virtual bool OpenWithHandle(FILE* file) = 0;
    virtual bool GetFile(const CPexAuxDataPage* page, char** buffer, unsigned long* length) = 0;
    virtual bool GetPageFile(const CPexAuxDataPage* page, CString& path) = 0;
    virtual bool ReadAuxData(CPexAuxData* data, unsigned long flags) = 0;
    virtual bool GetAttachmentFile(const CPexAuxDataFile* file, CString& path) = 0;
    virtual bool GetOcrFile(CString& path) = 0;
    virtual bool GetRtfFile(CString& path) = 0;
    virtual CZipXmlDoc* GetOcrXml() = 0;
    virtual bool GetPageMLFile(CString& path) = 0;
    virtual CZipXmlDoc* GetPageML() = 0;
    virtual ~IPEXReader() = default;
    virtual bool GetAuxDataBuffer(char** buffer, unsigned long* length) = 0;
    virtual void Reserved1(unsigned long value) = 0;
    virtual bool Reserved2() = 0;
    virtual bool Reserved3() = 0;
};

class CReaderPEX : public IPEXReader, public CPEXAuxDataParserXML {
public:
    CReaderPEX();
    ~CReaderPEX() override;
    CReaderPEX(const CReaderPEX&) = delete;
    CReaderPEX& operator=(const CReaderPEX&) = delete;

    bool Open(const char* path) override;
    bool OpenWithHandle(FILE* file) override;
    bool GetFile(const CPexAuxDataPage* page, char** buffer, unsigned long* length) override;
    bool GetPageFile(const CPexAuxDataPage* page, CString& path) override;
    bool ReadAuxData(CPexAuxData* data, unsigned long flags) override;
    bool GetAttachmentFile(const CPexAuxDataFile* file, CString& path) override;
    bool GetOcrFile(CString& path) override;
    bool GetRtfFile(CString& path) override;
    CZipXmlDoc* GetOcrXml() override;
    bool GetPageMLFile(CString& path) override;
    CZipXmlDoc* GetPageML() override;
    bool GetAuxDataBuffer(char** buffer, unsigned long* length) override;
    void Reserved1(unsigned long) override {}
    bool Reserved2() override { return false; }
    bool Reserved3() override { return false; }

    bool IsOpen() const { return m_hZip != nullptr; }

private:
    bool LocateAuxData();
    bool ExtractEntry(const char* name, CString& path);
    bool ReadEntry(int index, char** buffer, unsigned long* length);
    CZipXmlDoc* ParseEntry(const char* name);
    void CloseContainer();

    int32_t m_nAuxDataIndex = -1;
    std::unique_ptr<QVFC::ZlibEngineEx> m_pEngine;
    QVFC::ZipHandle* m_hZip = nullptr;
    std::unique_ptr<QVFC::CZipTempDir> m_pTempDir;
};
