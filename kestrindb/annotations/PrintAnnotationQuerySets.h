#pragma once
// The annotations of one content item, and the annotations a print of that item admits (issues
// chosen, annotations without issues, quick marks) turned into print records that know where
// the annotation lies, its colour, comment, author and issues.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

// Every annotation of a transcript (0), document (12), pleading (19) or research item (20), by
// display place, then start, then RawLocation4; another kind matches no row and is logged.
class CAnnotationsByContentQuerySet : public CKestrinQuerySet {
public:
    CAnnotationsByContentQuerySet(IKestrinDB* database, uint32_t contentId, int contentKind);

    // A NULL primary issue reads -1.
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 0; }
    void ResetCurrentRecord() override;
    // The Annotation field of the kind's content column (2, 3, 4 or 5); -1 for another kind.
    static int32_t GetContentColumn(int contentKind);
    // The five raw locations and the display place of the current row.
    void GetLocation(CContentLocation& out) const;

    uint32_t m_nRawLocation1 = 0;
    uint32_t m_nRawLocation2 = 0;
    uint32_t m_nRawLocation3 = 0;
    uint32_t m_nRawLocation4 = 0;
    uint32_t m_nRawLocation5 = 0;
    uint32_t m_nDisplayLocation = 0;
    uint32_t m_nUserId = 0;
    CString m_strAttachment;
    bool m_bQuickMark = false;
    int32_t m_nPrimaryIssue = -1;
    uint32_t m_nColor = 0;
};

class CPrintAnnotation;

// The annotations of a content item a print admits, through the stored print selection: those
// with an issue of the list (any issue when the list is exactly [-1]), and those without issues
// that are quick marks when quick marks are admitted, or are not when annotations without
// issues are. Each row also reads the annotation's issue ids by their issues' sort order, each
// followed by ",". Rows come in the order the server returns them.
class CPrintAnnotationQuerySet : public CAnnotationsByContentQuerySet {
public:
    CPrintAnnotationQuerySet(IKestrinDB* database, uint32_t contentId, int contentKind,
                             const std::vector<int32_t>& issueIds, bool withoutIssues, bool quickMarks);

    // The stored print selection with its parameters in place of the composed statement.
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;
    // The issue list text is the column after the declared fields.
    int GetFieldIndex(int32_t tableId, int32_t fieldId) const override;
    // The current row into the record; an empty pointer is left alone.
    void FillPrintAnnotation(const std::shared_ptr<CPrintAnnotation>& record) const;

    CString m_strComments;
    CString m_strUserName;
    CString m_strIssueList;

private:
    uint32_t m_nContentId;
    int m_nContentKind;
    std::vector<int32_t> m_issueIds;
    bool m_bWithoutIssues;
    bool m_bQuickMarks;
};

// An annotation as printed with its item.
class CPrintAnnotation : public CContentLocatableItem {
public:
    ~CPrintAnnotation() override = default;

    uint32_t m_nAnnotationId = 0;
    uint32_t m_nColor = 0;
    bool m_bQuickMark = false;
    CString m_strComments;
    CString m_strUserName;
    int32_t m_nIssueCount = 0;
    std::vector<int32_t> m_issueIds;
    // Set to -1 by the filling; the members below are the page layout's, which sets them.
    int32_t m_nLayoutIndex = -1;
    bool m_bLayoutFlag = false;
    CString m_strLayoutText;
    int32_t m_nLayoutFirst = 0;
    int32_t m_nLayoutSecond = 0;
    int32_t m_nLayoutLast = -1;
};

class CPrintTxAnnotation : public CPrintAnnotation {
public:
    bool IsTranscriptLocation() const override { return true; }
};

// "Page %d" with the 0-based image page of the display place.
class CPrintImageAnnotation : public CPrintAnnotation {
public:
    CString GetDisplayLocationText() const override;
    bool IsTranscriptLocation() const override { return false; }
};

class CPrintVTAnnotation : public CPrintAnnotation {
public:
    CString GetDisplayLocationText() const override;
    bool IsTranscriptLocation() const override { return false; }
};

// A transcript record for content that is not a document, else an image or a native one.
std::shared_ptr<CPrintAnnotation> MakePrintAnnotation(bool isDocument, bool isImage);
