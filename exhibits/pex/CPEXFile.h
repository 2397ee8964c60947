#pragma once
// One existing PEX file: where it is, a reader opened on demand, and the auxiliary data read so
// far with the sections it holds. Questions about the document read only the sections still
// missing; the container's files are handed out through the reader (they live until Close or
// destruction). Opening throws CCXException (kind 2); everything else answers by its result.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class CPexAuxData;
class CPexAuxDataFile;
class CPexAuxDataPage;
class CZipXmlDoc;
class IPEXReader;

// Makes the readers of PEX file objects in place of CReaderPEX.
class IPEXReaderFactory {
public:
    virtual ~IPEXReaderFactory() = default;
    virtual IPEXReader* CreateReader() = 0;
};

class IPEXFile {
public:
    virtual ~IPEXFile() = default;
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual CString GetGUID() = 0;
    virtual CString GetName() = 0;
    virtual bool IsImage() = 0;
    virtual int32_t GetDataType() = 0;
    virtual uint32_t GetPageCount() = 0;
    virtual bool GetFile(CString& path) = 0;
    virtual bool GetFile(unsigned long fileNum, char** buffer, unsigned long* length) = 0;
    virtual bool GetFile(unsigned long fileNum, CString& path) = 0;
    virtual bool ReadAuxData(CPexAuxData* data, unsigned long flags) = 0;
    virtual bool GetAuxDataBuffer(char** buffer, unsigned long* length) = 0;
    virtual bool GetPageFile(const CPexAuxDataPage* page, CString& path) = 0;
    virtual bool GetAttachmentFile(const CPexAuxDataFile* attach, CString& path) = 0;
    virtual bool GetOcrFile(CString& path) = 0;
    virtual CZipXmlDoc* GetOcrXml() = 0;
    virtual bool GetPageMLFile(CString& path) = 0;
    virtual bool GetRtfFile(CString& path) = 0;
    virtual CZipXmlDoc* GetPageML() = 0;
    virtual void Reserved1(unsigned long value) = 0;
    virtual bool Reserved2() = 0;
    virtual bool Reserved3() = 0;
};

class CPEXFile : public IPEXFile {
public:
    static constexpr const char* kHandleMarker = "*OPENED*WITH*HANDLE*";

    explicit CPEXFile(IPEXReaderFactory* readerFactory);
    ~CPEXFile() override;
    CPEXFile(const CPEXFile&) = delete;
    CPEXFile& operator=(const CPEXFile&) = delete;

    bool OpenPexFile(const char* path);
    // The file stays the caller's and open.
    bool OpenPexFileWithHandle(FILE* file);
    bool OpenPexReaderWithFileHandle(FILE* file);
    bool LocalReadAuxData(unsigned long flags);

    bool Open() override;
    bool Close() override;
    bool IsOpen() override { return m_pReader != nullptr; }
    CString GetGUID() override;
    CString GetName() override;
    bool IsImage() override;
    int32_t GetDataType() override;
    uint32_t GetPageCount() override;
    bool GetFile(CString& path) override;
    bool GetFile(unsigned long fileNum, char** buffer, unsigned long* length) override;
    bool GetFile(unsigned long fileNum, CString& path) override;
    bool ReadAuxData(CPexAuxData* data, unsigned long flags) override;
    bool GetAuxDataBuffer(char** buffer, unsigned long* length) override;
    bool GetPageFile(const CPexAuxDataPage* page, CString& path) override;
    bool GetAttachmentFile(const CPexAuxDataFile* attach, CString& path) override;
    bool GetOcrFile(CString& path) override;
    CZipXmlDoc* GetOcrXml() override;
    bool GetPageMLFile(CString& path) override;
    bool GetRtfFile(CString& path) override;
    CZipXmlDoc* GetPageML() override;
    void Reserved1(unsigned long value) override;
    bool Reserved2() override;
    bool Reserved3() override;

    const CString& GetPath() const { return m_strPath; }
    // The record read so far (owned by the object).
    const CPexAuxData* GetAuxData() const { return m_pAuxData.get(); }

private:
    IPEXReader* MakeReader();
    bool HasFields() const;
    bool HasPages() const;
    // The page entry for the numbered GetFile forms; null after its log line.
    const CPexAuxDataPage* PageFor(unsigned long fileNum);

    std::unique_ptr<CPexAuxData> m_pAuxData;
    unsigned long m_dwFlags = 0;
    CString m_strPath;
    std::unique_ptr<IPEXReader> m_pReader;
    IPEXReaderFactory* m_pReaderFactory;
};
