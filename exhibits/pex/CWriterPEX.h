#pragma once
// Makes and changes PEX containers: a zip holding "auxdata.xml", the page files "p0", "p1", ...
// (each with its source's extension), "OCR.xml", the attachments under their own names and
// "PAGEML.xml", in that order; "RTF.rtf" only ever added to an existing container. Every change
// writes a new "auxdata.xml" that describes the result. A container is replaced only by a whole
// new one, made beside it and renamed over it, so a failing or broken-off call leaves it as it
// was. Each call works in a temporary folder of its own; none throws.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <cstdio>

class CPexAuxData;

// One file to put into a container; chains are linked through m_pNext and owned by the caller.
class CAddFilePEX {
public:
    virtual ~CAddFilePEX() = default;
    CString m_strID;         // empty: a new GUID when written
    CString m_strName;       // the page's source name, or the attachment's entry name
    CString m_strSourcePath; // empty: taken from the existing container (Update)
    CString m_strEntryName;  // set by the writer
    int32_t m_nPages = 1;
    CAddFilePEX* m_pNext = nullptr;
};

class CAddFilePEXList {
public:
    explicit CAddFilePEXList(bool ownsItems) : m_bOwnsItems(ownsItems) {}
    virtual ~CAddFilePEXList();
    CAddFilePEXList(const CAddFilePEXList&) = delete;
    CAddFilePEXList& operator=(const CAddFilePEXList&) = delete;

    // A null name takes the source path's file name and extension.
    CAddFilePEX* Add(const char* id, const char* name, const char* sourcePath, const char* entryName, int32_t pages);
    CAddFilePEX* GetFirst() const { return m_pFirst; }

private:
    bool m_bOwnsItems;
    CAddFilePEX* m_pFirst = nullptr;
    CAddFilePEX* m_pLast = nullptr;
};

class CWriterPEX {
public:
    virtual ~CWriterPEX() = default;

    // Makes the container (its folder with its parents when missing), replacing a file there,
    // and updates the record to describe it. Any of the items may be null.
    bool Create(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr, CAddFilePEX* attachments,
                CAddFilePEX* pageML);
    // As Create; items without a source path are taken, by id, from the container there, which
    // the record describes.
    bool Update(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr, CAddFilePEX* attachments,
                CAddFilePEX* pageML);
    // Replaces "auxdata.xml" in place.
    bool UpdateAuxData(const char* path, CPexAuxData* data);
    bool InsertOCR(const char* path, CPexAuxData* data, CAddFilePEX* item);
    bool InsertPageML(const char* path, CPexAuxData* data, CAddFilePEX* item);
    // A null item removes the RTF entry.
    bool InsertRTF(const char* path, CPexAuxData* data, CAddFilePEX* item);
    bool RemoveOCR(const char* path, CPexAuxData* data);
    bool RemovePageML(const char* path, CPexAuxData* data);
    bool RemoveRTF(const char* path, CPexAuxData* data);
    // The description of a PDF page cache of the record's document: one JPEG page entry per
    // document page, written into the open file.
    bool CreatePDFCacheAuxData(const CPexAuxData* data, int32_t nativeDPI, FILE* file);

    // "TEXT" for a text record; else from the end of the name: PDF, TIF, JBIG2, JPEG, PNG or
    // IMAGE.
    static CString PageType(const CPexAuxData& data, const CString& name);

private:
    bool Build(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr, CAddFilePEX* attachments,
               CAddFilePEX* pageML, bool fromExisting);
    enum class EReference { eOcr, ePageML, eRtf };
    bool InsertReference(const char* path, CPexAuxData* data, CAddFilePEX* item, EReference which);
    bool RemoveReference(const char* path, CPexAuxData* data, EReference which);
};
