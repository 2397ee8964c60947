#pragma once
// The auxiliary data of a portable exhibit (PEX) file: the document's identity and fields, its
// page files, the OCR, page-markup and RTF references, attachments, transcript links, page
// annotations, document-level notes, issues and dates, key facts and the case's custom property
// definitions. "auxdata.xml" of the container is this record as text (CPexAuxDataWriter writes
// it, CPEXAuxDataParserXML reads it). Texts are UTF-8.
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class ICustPropDefCollection;

class CPexAuxDataFile {
public:
    CPexAuxDataFile() = default;
    CPexAuxDataFile(CString id, CString fileName) : m_strID(std::move(id)), m_strFileName(std::move(fileName)) {}
    virtual ~CPexAuxDataFile() = default;
    CPexAuxDataFile(const CPexAuxDataFile&) = default;
    CPexAuxDataFile& operator=(const CPexAuxDataFile&) = default;

    CString m_strID;       // the file's GUID text
    CString m_strFileName; // the entry's name inside the container
};

class CPexAuxDataPage {
public:
    CPexAuxDataPage() = default;
    virtual ~CPexAuxDataPage() = default;
    CPexAuxDataPage(const CPexAuxDataPage&) = default;
    CPexAuxDataPage& operator=(const CPexAuxDataPage&) = default;

    int32_t m_nNumber = -1;
    CString m_strType; // "PDF", "TIF", "JBIG2", "JPEG", "PNG", "IMAGE" or "TEXT"
    CString m_strOriginal;
    CPexAuxDataFile m_file;
    int32_t m_nPages = 1;
    int32_t m_nNativeDPI = 0;
};

class CPexAuxDataIssue {
public:
    virtual ~CPexAuxDataIssue() = default;
    int32_t m_nID = 0;
    CString m_strColor;
    CString m_strName;
};

// A place in a transcript: page in the low 16 bits, line in the next 8, position in the top 8.
class CPexAuxDataTxLinkPoint {
public:
    virtual ~CPexAuxDataTxLinkPoint() = default;
    uint16_t GetPage() const { return static_cast<uint16_t>(m_dwPoint & 0xFFFF); }
    uint8_t GetLine() const { return static_cast<uint8_t>((m_dwPoint >> 16) & 0xFF); }
    uint8_t GetPos() const { return static_cast<uint8_t>(m_dwPoint >> 24); }
    void Set(uint16_t page, uint8_t line, uint8_t pos)
    {
        m_dwPoint = static_cast<uint32_t>(page) | static_cast<uint32_t>(line) << 16 | static_cast<uint32_t>(pos) << 24;
    }
    uint32_t m_dwPoint = 0x10000;
};

class CPexAuxDataTxLink {
public:
    virtual ~CPexAuxDataTxLink() = default;
    CString m_strID;
    CString m_strTitle;
    CString m_strText;
    CString m_strAction;
    CPexAuxDataTxLinkPoint m_ptStart;
    CPexAuxDataTxLinkPoint m_ptEnd;
};

class CPexAuxDataAnnotation {
public:
    CPexAuxDataAnnotation() = default;
    virtual ~CPexAuxDataAnnotation() = default;
    CPexAuxDataAnnotation(const CPexAuxDataAnnotation& other) { *this = other; }
    // Copies every field; the issue references into new objects.
    CPexAuxDataAnnotation& operator=(const CPexAuxDataAnnotation& other);

    int32_t m_nPage = -1;
    int32_t m_nX1 = -1, m_nY1 = -1, m_nX2 = -1, m_nY2 = -1;
    bool m_bHasDateTime = false;
    COleDateTime m_dtDateTime;
    uint32_t m_nIssueCount = 0;
    std::vector<std::unique_ptr<CPexAuxDataIssue>> m_ppIssues;
    bool m_bFollowUp = false;
    uint16_t m_wImportance = 0;
    uint16_t m_wWeight = 0;
    CString m_strComment;
    CString m_strAttachmentLocator;
};

class CPexItemNote {
public:
    CPexItemNote() = default;
    CPexItemNote(CString text, CString author, const COleDateTime& created, const COleDateTime& modified)
        : m_strText(std::move(text)), m_strAuthor(std::move(author)), m_dtCreated(created), m_dtModified(modified)
    {
    }
    virtual ~CPexItemNote() = default;
    CPexItemNote(const CPexItemNote&) = default;
    CPexItemNote& operator=(const CPexItemNote&) = default;
    CString m_strText;
    CString m_strAuthor;
    COleDateTime m_dtCreated;
    COleDateTime m_dtModified;
};

class CPexItemDate {
public:
    CPexItemDate() = default;
    CPexItemDate(int32_t type, const COleDateTime& date, bool timeSet) : m_nType(type), m_dtDate(date), m_bTimeSet(timeSet) {}
    virtual ~CPexItemDate() = default;
    CPexItemDate(const CPexItemDate&) = default;
    CPexItemDate& operator=(const CPexItemDate&) = default;
    int32_t m_nType = 0;
    COleDateTime m_dtDate;
    bool m_bTimeSet = false;
};

class CPexItemIssue {
public:
    CPexItemIssue() = default;
    CPexItemIssue(int32_t id, CString color, CString name, CString number)
        : m_nID(id), m_strColor(std::move(color)), m_strName(std::move(name)), m_strNumber(std::move(number))
    {
    }
    virtual ~CPexItemIssue() = default;
    CPexItemIssue(const CPexItemIssue&) = default;
    CPexItemIssue& operator=(const CPexItemIssue&) = default;
    int32_t m_nID = 0;
    CString m_strColor;
    CString m_strName;
    CString m_strNumber;
};

// The document pages of one page entry: a Pages attribute may claim billions of them, so the
// document-page map keeps one range per entry (first document page → entry and count) and looks
// a page up in it.
struct SDocumentPageRange {
    CPexAuxDataPage* pPage = nullptr;
    uint32_t nPages = 0;
};

class CPexAuxData {
public:
    enum EDataType { eDocument = 1, ePleading = 2, eResearch = 3, eOutline = 4 };

    CPexAuxData();
    CPexAuxData(const CPexAuxData& other);
    CPexAuxData& operator=(const CPexAuxData& other);
    virtual ~CPexAuxData();

    void CopyDocumentFields(const CPexAuxData& other);

    int32_t GetDataType() const { return m_nDataType; }
    CString GetDataTypeAsString() const;
    uint32_t GetPageCount() const { return m_nPageCount; }
    // Null for an index not below the page count.
    CPexAuxDataPage* GetPage(uint32_t index) const;
    // The entry that holds the document page (from 0), or null.
    CPexAuxDataPage* GetDocumentPage(uint32_t documentPage) const;
    std::vector<std::pair<int32_t, CString>> GetKeyFacts() const { return m_vecKeyFacts; }
    CPexAuxDataFile* GetAttachment(uint32_t index) const;
    CPexAuxDataTxLink* GetLink(uint32_t index) const;
    CPexAuxDataAnnotation* GetAnnotation(uint32_t index) const;

    const CString& GetGUID() const { return m_strGUID; }
    void SetGUID(const CString& guid) { m_strGUID = guid; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    bool IsImage() const { return m_bIsImage; }
    void SetIsImage(bool image) { m_bIsImage = image; }
    void SetDataType(int32_t type) { m_nDataType = type; }
    int32_t GetAuxDataVersion() const { return m_nAuxDataVersion; }
    void SetAuxDataVersion(int32_t version) { m_nAuxDataVersion = version; }

    // Null, or a date that is not valid, makes the date absent.
    void SetDateTime(const COleDateTime* date);
    void SetVXRequestDate(const COleDateTime* date);
    void SetVXPellavoUpdateDate(const COleDateTime* date);
    // Null clears the presence flag only (the strings stay).
    void SetOcrFile(const CPexAuxDataFile* file);
    void SetPageMLFile(const CPexAuxDataFile* file);
    // Null clears the flag and both strings.
    void SetRTFFile(const CPexAuxDataFile* file);
    // Takes the links over, replacing the record's.
    void SetLinks(std::vector<std::unique_ptr<CPexAuxDataTxLink>> links);
    void AddDocLevelIssue(const CString& text);
    // A note under the key 0xFFFFFFFF with the current local time; kept when one is there.
    void AddNote(const CString& text);

    // A new GUID in upper case, 8-4-4-4-12 digits without braces.
    static void NewGUID(CString& out);
    void NewGUID() { NewGUID(m_strGUID); }

    // Replaces the page entries (the document-page map is rebuilt).
    void SetPages(std::vector<std::unique_ptr<CPexAuxDataPage>> pages);
    // Appends one range of document pages for the entry at the current total; false (nothing
    // added) when the total would pass 32 bits. A count below 1 adds nothing.
    bool MapDocumentPages(CPexAuxDataPage* page, int32_t count);
    // Empties the page entries, the map and the total.
    void ClearPages();
    void SetAttachments(std::vector<std::unique_ptr<CPexAuxDataFile>> attachments);

    CString m_strGUID;
    CString m_strName;
    CString m_strDescription;
    CString m_strExhibitPrefix;
    CString m_strBatesStart;
    CString m_strBatesEnd;
    CString m_strType;
    CString m_strAuthor;
    CString m_strRecipient;
    CString m_strCC;
    CString m_strBCC;
    CString m_strCustodian;
    CString m_strExhibitNumber;
    bool m_bHasDateTime = false;
    COleDateTime m_dtDateTime;
    bool m_bIsDatesTimeSet = false;
    bool m_bIsVorbex = false;
    CString m_strVXResearchEvent;
    CString m_strVXDatabase;
    bool m_bHasVXRequestDate = false;
    COleDateTime m_dtVXRequestDate;
    CString m_strVXResultType;
    CString m_strVXXMLVersion;
    CString m_strVXMatterNumber;
    CString m_strVXCopyWithReferenceTitle;
    CString m_strVXCopyWithReferenceData;
    int32_t m_nVXPellavoId = 0;
    CString m_strVXPellavoUpdateString;
    CString m_strVXPersistentURL;
    CString m_strVXPellavoURL;
    bool m_bHasVXPellavoUpdateDate = false;
    COleDateTime m_dtVXPellavoUpdateDate;
    int32_t m_nAuxDataVersion = 0;
    uint32_t m_nPageCount = 0;
    uint32_t m_nDocumentPageCount = 0;
    std::vector<std::unique_ptr<CPexAuxDataPage>> m_ppPages;
    std::map<uint32_t, SDocumentPageRange> m_mapDocumentPages;
    bool m_bHasRTF = false;
    CPexAuxDataFile m_fileRTF;
    bool m_bHasOcr = false;
    CPexAuxDataFile m_fileOcr;
    bool m_bHasPageML = false;
    CPexAuxDataFile m_filePageML;
    uint32_t m_nAttachmentCount = 0;
    std::vector<std::unique_ptr<CPexAuxDataFile>> m_ppAttachments;
    uint32_t m_nLinkCount = 0;
    std::vector<std::unique_ptr<CPexAuxDataTxLink>> m_ppLinks;
    uint32_t m_nAnnotationCount = 0;
    std::vector<std::unique_ptr<CPexAuxDataAnnotation>> m_ppAnnotations;
    int32_t m_nDataType = eDocument;
    bool m_bIsImage = true;
    std::map<uint32_t, CPexItemNote> m_mapNotes;
    std::map<uint32_t, CPexItemIssue> m_mapIssues;
    std::list<CString> m_listDocLevelIssues;
    std::list<CPexItemDate> m_listDates;
    std::shared_ptr<ICustPropDefCollection> m_spCustPropDefs;
    std::vector<std::pair<int32_t, CString>> m_vecKeyFacts;

private:
    void InitDefaults();
};

// The current local time as a date.
COleDateTime PexCurrentLocalTime();
