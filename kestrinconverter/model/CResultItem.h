#pragma once
// One item of a report result (kind 10): a hit or annotation a report or search found. An item
// read from a result document keeps its ResultItem element and shares the result's DOM
// document; its readers take what they need from the element on demand and keep it in their
// caches. An item built in memory has no element and answers from its caches and its lists.
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/CResultItemLists.h"
#include "kestrindb/database/CKestrinXMLDoc.h"

#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

class CIssueList;

// A mark drawn on an item's image slice: colour 0x00BBGGRR, flag 1 for a grey search-hit mark.
struct SImageMark {
    int32_t x = 0, y = 0;
    int16_t width = 0, height = 0;
    uint32_t colour = 0;
    uint8_t flag = 0;
};

// One (page, rectangle) entry of the rectangle collections.
struct SPageRect {
    uint16_t page = 0;
    RECT rect;
};

// 1 "Marked" to 6 "Other"; empty text for any other status.
std::string GetExhibitStatusName(int status);
// "#RRGGBB" gives red | green << 8 | blue << 16; a text of any other length 0.
uint32_t ParseColour(const std::string& text);

class CResultItem : public CKestrinNamedNode, public CKestrinXMLDoc, public CResultItemLists {
public:
    static constexpr int32_t kKind = 10;
    enum EType { eNone = -1, eSearch = 0, eAnnotation = 1, eDocumentAnnotation = 2, eDocumentSearchHit = 3 };
    // The colour text of an issue's colour value (the tables' FormatIssueColour).
    using ColourText = void (*)(uint32_t value, std::string& text);

    CResultItem();
    CResultItem(CKestrinNode* parent, int32_t type);
    // Number from the element's ID (its first two characters dropped), type from its Type.
    CResultItem(CKestrinNode* parent, const IXMLDOMDocumentPtr& document, const IXMLDOMNodePtr& element);
    ~CResultItem() override;

    void CopyFrom(const CResultItem& other);
    CResultItem* Clone(bool withSiblings, CKestrinNode* newParent) const;

    bool IsXmlBacked() const { return m_pDoc != nullptr; }
    const IXMLDOMNodePtr& GetElement() const { return m_element; }
    void SetElement(const IXMLDOMNodePtr& element) { m_element = element; }
    void ShareDocument(const IXMLDOMDocumentPtr& document) { m_pDoc = document; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    uint32_t GetItemNumber() const { return ID; }

    // Transcript and document data. The setters fill the caches an item built in memory answers
    // from (an item with an element reads its element instead).
    void SetTranscriptInfo(uint32_t id, const std::string& title, const std::string& fileName);
    void SetRange(uint32_t start, uint32_t end)
    {
        m_start = start;
        m_end = end;
    }
    void SetDocument(uint32_t id, const std::string& guid, const std::string& name, const std::string& title);
    uint32_t GetTranscriptId();
    std::string GetTranscriptTitle();
    std::string GetTranscriptFile();
    uint32_t GetDocumentId();
    std::string GetDocumentName();
    std::string GetDocumentTitle();
    std::string GetDocumentGuid();
    void SetDocumentInfo(const std::string& prefix, const std::string& exhibitNum, const std::string& type,
                         const std::string& author, const std::string& recipient, const std::string& batesRange,
                         uint32_t pages);
    void GetDocumentInfo(std::string& prefix, std::string& exhibitNum, std::string& type, std::string& author,
                         std::string& recipient, std::string& batesRange, uint32_t& pages);
    void SetImageSlice(const std::string& guid, const std::string& fileName, const std::string& fileType, float scale,
                       const RECT& rect);
    // With a folder, an embedded picture is written to folder + FileName when no file is there;
    // a FileName that is not a plain file name is never written.
    void GetImageSlice(std::string& guid, std::string& fileName, std::string& fileType, float& scale, RECT& rect,
                       const char* folder = nullptr);
    void AddImageMark(int32_t x, int32_t y, int16_t width, int16_t height, uint32_t colour);
    void AddGreyImageMark(int32_t x, int32_t y, int16_t width, int16_t height);
    const std::vector<SImageMark>& GetImageMarks() const { return m_marks; }

    // Positions.
    uint32_t GetStart(const IXMLDOMNodePtr& point = nullptr);
    uint32_t GetStartWithSpans(const IXMLDOMNodePtr& point);
    uint32_t GetEnd();
    // Start and end, the smaller first.
    std::pair<uint32_t, uint32_t> GetLocation();
    uint32_t GetEarliestHitStart(uint32_t& page, uint32_t& line);
    uint32_t GetFirstHitEnd(uint32_t& page, uint32_t& line);

    // Annotations.
    int GetAnnotationCount() const;
    int GetDocAnnotationCount() const;
    // A record of the list (the item's), or one built from the element (the caller's).
    CResultAnnotation* GetAnnotation(int index, bool& owned);
    CResultDocAnnotation* GetDocAnnotation(int index, bool& owned);
    uint32_t GetAnnotationPID(int index) const;
    uint32_t GetDocAnnotationPID(int index) const;
    COleDateTime GetAnnotationDate(int index) const;
    std::string GetAnnotationUserName(int index) const;
    std::string GetAnnotationComment(int index) const;
    std::string GetAnnotationLocator(int index) const;
    // The item's cache or a record's list; valid until the next call. Null when none.
    CIssueIDList* GetAnnotationIssues(int index);

    // Hits.
    std::string GetSearchTerm();
    uint32_t GetTranscriptHitTotal();
    uint32_t GetDocumentHitTotal();
    void SetSearchTerm(const std::string& term) { m_searchTerm = term; }
    void SetHitTotals(uint32_t transcript, uint32_t document)
    {
        m_transcriptHitTotal = transcript;
        m_documentHitTotal = document;
    }
    int GetSearchHitCount() const;
    int GetDocumentSearchHitCount() const;
    uint32_t GetSearchHit(int index, bool spanAware);
    bool GetDocumentSearchHit(int index, uint16_t& page, RECT* rect) const;
    bool HasSearchHit() { return GetSearchHit(0, false) != 0xFFFFFFFFu; }
    bool HasDocumentSearchHit() const
    {
        uint16_t page = 0;
        return GetDocumentSearchHit(0, page, nullptr);
    }
    bool GetDocumentSearchHitRects(std::vector<SPageRect>& list, bool scaled) const;
    // The file of the page the document hits lie on: remembered, or taken from the first
    // DocumentSearchHit of the element that has a ParentFileInfo (and then remembered).
    void GetDocSearchHitFileInfo(std::string& fileGuid, uint32_t& fileNumber);
    void SetDocSearchHitFileInfo(const std::string& fileGuid, uint32_t fileNumber)
    {
        m_docHitFileGuid = fileGuid;
        m_docHitFileNumber = fileNumber;
    }
    bool GetDocAnnotationRects(std::vector<SPageRect>& list, bool scaled);

    // Group, description and identifiers.
    std::string GetGroupName();
    void SetGroupName(const char* name);
    std::string GetResultDescription() const;
    void SetItemNumber(uint32_t number);
    // The colour and name of every Issue element of that id, from the issue in the list.
    void UpdateIssue(uint32_t issueId, const CIssueList& issues, ColourText colourText);
    // ID, IDREF and LineID of the node and its subtree: "RI<number>" and the old tail from "-".
    static void RenumberIds(const IXMLDOMNodePtr& node, uint32_t number);

    // Every cached reader once, in order; last the image slice with the folder.
    void LoadAll(const char* folder);
    bool IsSameAs(CResultItem& other);

    COleDateTime GetDate() const { return m_date; }
    void SetDate(const COleDateTime& date) { m_date = date; }

protected:
    CKestrinNode* CopyMembers() const override;

private:
    IXMLDOMNodePtr Child(const char* first, const char* second = nullptr) const;
    IXMLDOMNodePtr AnnotationElement(int index) const;
    // The packed position of a StartPoint or EndPoint; found false when its line is not there.
    uint32_t PointPosition(const IXMLDOMNodePtr& point, bool start, bool spans, bool& found) const;

    uint8_t m_flag = 0;
    IXMLDOMNodePtr m_element;
    uint32_t m_transcriptId = 0;
    std::string m_transcriptTitle;
    std::string m_transcriptFile;
    uint32_t m_transcriptFileValue = 0;
    std::pair<uint32_t, uint32_t> m_location{0, 0};
    uint32_t m_start = 0, m_end = 0;
    uint32_t m_value2 = 0xFFFFFFFFu;
    uint32_t m_firstPage = 0, m_lastPage = 0, m_firstLine = 0, m_lastLine = 0, m_firstPos = 0, m_lastPos = 0;
    int32_t m_type = eNone;
    std::string m_searchTerm;
    std::string m_groupName;
    std::string m_texts[3];
    std::unique_ptr<CIssueIDList> m_issues;
    COleDateTime m_date;
    uint32_t m_transcriptHitTotal = 0, m_documentHitTotal = 0;
    uint32_t m_documentId = 0;
    std::string m_documentName, m_documentTitle, m_documentGuid;
    std::string m_prefix, m_exhibitNum, m_documentType, m_author, m_recipient, m_batesRange;
    uint32_t m_pages = 0;
    std::string m_imageFile, m_imageGuid, m_imageFileType;
    RECT m_imageRect;
    float m_scale = 1.0f;
    std::string m_extraText;
    uint32_t m_extraValue = 0;
    std::vector<SImageMark> m_marks;
    std::string m_docHitFileGuid;
    uint32_t m_docHitFileNumber = 0;
};

// A plain file name: not empty, no separator of either kind, not "." or "..".
bool IsPlainFileName(const std::string& name);

} // namespace KestrinConv
