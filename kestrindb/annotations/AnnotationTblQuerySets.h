#pragma once
// The query sets over a case's Annotation table: the read-write set whose row lives in its own
// annotation record, the set that adds the names of the content item and user and the issue
// marks, the look-ups by id, content item, page, place, issue and transcript line, the sets
// that read one column of one annotation, and the video bounds of an annotation.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/KestrinVideoData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBasicIssueAnnotationQuerySet;
class CSortInfo;

class CBasicAnnotationQuerySet : public CKestrinQuerySet, public CAnnotationBaseData {
public:
    // Every column of Annotation, ordered by the modifier, else the case's default order for
    // the table, else AnnotationId. The flag is not used.
    explicit CBasicAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr, bool flag = false);
    ~CBasicAnnotationQuerySet() override;

    // Reads RawLocation5 and the representative text too, so that a save right after a read
    // writes back what it read.
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 16; }
    // Leaves RawLocation5, the representative text, the quick-mark flag and the auto-tag.
    void ResetCurrentRecord() override;
    bool GetWhereText(CString& out, bool continuation) override;

    // Everything but RawLocation5 and the representative text; the names empty.
    virtual void GetData(CAnnotationData& data);
    // The same members back (the auto-tag kept), the annotation id as the row id.
    virtual void SetData(const CAnnotationData& data);

    // Inserts the annotation and stores its new id; raises CCXException kind 3 with "You do not
    // have write access to this project." (the cause logged) or "Unable to write new
    // annotation to project database.".
    bool AddAnnotation(CAnnotationData& data);
    // Logs and answers false on failure; the number is not used.
    bool AddAutoTagAnnotation(uint32_t autoTagId, uint32_t userId, uint32_t contentId, int dataType,
                              const CContentLocation& location, int number = 0);
    // An annotation without a primary issue gets the smallest id of its issue marks (NULL when
    // it has none); one statement with bound values.
    bool SetPrimaryIssueIfMissing(uint32_t annotationId);
    uint32_t GetFirstId();
    void RestrictToId(uint32_t annotationId);
    bool ReopenForId(uint32_t annotationId);

protected:
    // A condition composed from the schema's names and checked integers, ANDed to the rest.
    void AddCondition(const std::string& condition) { m_conditions.push_back(condition); }
    std::string Column(int32_t tableId, int32_t fieldId) const;
    void AddContentRestriction(int dataType, uint32_t contentId);
    void AddPageRestriction(int page);

private:
    std::vector<std::string> m_conditions;
};

// One issue mark of an annotation: the issue's id, colour, name and numbering.
struct SIssueMark {
    uint32_t m_nIssueId = 0;
    int32_t m_nColor = 0;
    CString m_strName;
    CString m_strNumbering;
};

class CAnnotationQuerySet : public CBasicAnnotationQuerySet {
public:
    explicit CAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr, bool flag = false);
    ~CAnnotationQuerySet() override;

    bool Open(bool useWriter = false) override;
    bool LoadCurrentRecord() override;
    void GetData(CAnnotationData& data) override;
    // The issue marks of the current annotation, in the issues' order. They are read with those
    // of the next rows of the set, up to 500 annotations a statement, so that walking a set costs
    // one statement per 500 rows rather than one per row; marks added meanwhile to an annotation
    // whose chunk was read show after the set is opened again. False when the set is not open
    // or the marks cannot be read.
    bool LoadIssues();
    // The IssueId of every issue mark held, in a new list that follows issue events (the caller
    // owns it); empty when no marks are held.
    std::unique_ptr<CIssueIDList> MakeIssueIdList() const;

    std::vector<SIssueMark> m_issueMarks;
    CString m_strContentName;
    CString m_strUserName;
    bool m_bLoadIssues = true;

private:
    bool ReadIssueMarksFromCurrentRow();
    std::map<uint32_t, std::vector<SIssueMark>> m_chunkMarks;
};

class CBasicAnnotationByIdQuerySet : public CBasicAnnotationQuerySet {
public:
    CBasicAnnotationByIdQuerySet(IKestrinDB* database, uint32_t annotationId, const CSortInfo* sort = nullptr);
};

// An empty list matches no row.
class CBasicAnnotationByIdsQuerySet : public CBasicAnnotationQuerySet {
public:
    CBasicAnnotationByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>& ids,
                                  const CSortInfo* sort = nullptr);
};

class CAnnotationByIdQuerySet : public CAnnotationQuerySet {
public:
    CAnnotationByIdQuerySet(IKestrinDB* database, uint32_t annotationId, const CSortInfo* sort = nullptr);
};

// False, the target unchanged, when the set cannot open or has no such row.
bool LoadAnnotationById(IKestrinDB* database, uint32_t annotationId, CAnnotationData& data);

// ---- look-ups over whole rows ----

// The annotations of a content item of type 0, 12, 19 or 20; another type matches no row and
// is logged.
class CBasicContentAnnotationQuerySet : public CBasicAnnotationQuerySet {
public:
    CBasicContentAnnotationQuerySet(IKestrinDB* database, int dataType, uint32_t contentId, bool includeAutoTags,
                                    const CSortInfo* sort = nullptr);
};

class CAnnotsMatchingIssueIdQuerySet : public CBasicAnnotationQuerySet {
public:
    CAnnotsMatchingIssueIdQuerySet(IKestrinDB* database, uint32_t issueId, const CSortInfo* sort = nullptr);
};

class CAnnotsWithNoIssuesQuerySet : public CBasicAnnotationQuerySet {
public:
    CAnnotsWithNoIssuesQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr, bool flag = false);
};

class CIssuelessAnnotationQuerySet : public CBasicAnnotationQuerySet {
public:
    explicit CIssuelessAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
};

class CTxAnnotationQuerySet : public CAnnotationQuerySet {
public:
    CTxAnnotationQuerySet(IKestrinDB* database, uint32_t transcriptId, const CSortInfo* sort = nullptr);
};

// Page -1: every page of the item.
class CImageAnnotationByPageQuerySet : public CAnnotationQuerySet {
public:
    CImageAnnotationByPageQuerySet(IKestrinDB* database, int dataType, uint32_t contentId, int page);
};

// A pleading's annotations for data type 19, else a document's.
class CExAnnotationQuerySet : public CAnnotationQuerySet {
public:
    CExAnnotationQuerySet(IKestrinDB* database, uint32_t contentId, const CSortInfo* sort = nullptr,
                          int dataType = 12);
};

class CExAnnotationByPageQuerySet : public CExAnnotationQuerySet {
public:
    CExAnnotationByPageQuerySet(IKestrinDB* database, uint32_t contentId, int page, const CSortInfo* sort = nullptr,
                                int dataType = 12);
};

// The annotations of a page that overlap the rectangle; every annotation of the page without one.
class CExAnnotationLocationMatchQuerySet : public CExAnnotationQuerySet {
public:
    CExAnnotationLocationMatchQuerySet(IKestrinDB* database, uint32_t contentId, int page, const RECT* rect,
                                       const CSortInfo* sort = nullptr, int dataType = 12);
};

// An empty id list restricts no id.
class CResearchAnnotationQuerySet : public CAnnotationQuerySet {
public:
    CResearchAnnotationQuerySet(IKestrinDB* database, uint32_t researchId, const std::vector<unsigned long>& ids,
                                bool includeAutoTags, const CSortInfo* sort = nullptr);
};

class CResearchAnnotationByPageQuerySet : public CResearchAnnotationQuerySet {
public:
    CResearchAnnotationByPageQuerySet(IKestrinDB* database, uint32_t researchId, const std::vector<unsigned long>& ids,
                                      int page, const CSortInfo* sort = nullptr);
};

// ---- sets of their own columns ----

// The comment text of one annotation; saving is refused.
class CAnnotTextOnlyQuerySet : public CKestrinQuerySet {
public:
    CAnnotTextOnlyQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    CString m_strComments;
};

class CAnnotationCommentByIdQuerySet : public CAnnotTextOnlyQuerySet {
public:
    using CAnnotTextOnlyQuerySet::CAnnotTextOnlyQuerySet;
};

class CAnnotationAttachmentByIdQuerySet : public CKestrinQuerySet {
public:
    CAnnotationAttachmentByIdQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    CString m_strAttachment;
};

class CAnnotationUserByIdQuerySet : public CKestrinQuerySet {
public:
    CAnnotationUserByIdQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    CString m_strUserName;
};

// The date as a packed date: 0 when not set, all bits set when it has no calendar form.
class CAnnotationChronByIdQuerySet : public CKestrinQuerySet {
public:
    CAnnotationChronByIdQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    uint32_t m_nDate = 0;
};

// A sort of one annotation's issues that was never finished: the constructor logs that, and the
// set reads only the annotation's id (a set without fields has no statement an engine takes).
class CAnnotationIssueSortByIdQuerySet : public CKestrinQuerySet {
public:
    CAnnotationIssueSortByIdQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
};

// The id, owner and attachment of annotations at a place.
class CFindAnnotationQuerySetBase : public CKestrinQuerySet {
public:
    explicit CFindAnnotationQuerySetBase(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    uint32_t m_nUserId = 0;
    CString m_strAttachment;

protected:
    void AddContentColumn(int dataType, uint32_t contentId);
};

// The same four raw coordinates in the item; for transcripts, a primary issue other than 0
// restricts it too. A data type other than 0, 12, 19 and 20 adds no content condition.
class CFindAnnotationByLocationQuerySet : public CFindAnnotationQuerySetBase {
public:
    CFindAnnotationByLocationQuerySet(IKestrinDB* database, const CContentLocation& location, uint32_t contentId,
                                      int dataType, uint32_t primaryIssue);
};

// Annotations whose rectangle holds the location's.
class CFindAnnotationBySubLocationQuerySet : public CFindAnnotationQuerySetBase {
public:
    CFindAnnotationBySubLocationQuerySet(IKestrinDB* database, const CContentLocation& location, uint32_t contentId,
                                         int dataType);
};

class CFindResearchAnnotationQuerySet : public CFindAnnotationQuerySetBase {
public:
    CFindResearchAnnotationQuerySet(IKestrinDB* database, uint32_t raw1, uint32_t raw2, uint32_t researchId);
};

class CFindTxAnnotationQuerySet : public CFindAnnotationQuerySetBase {
public:
    CFindTxAnnotationQuerySet(IKestrinDB* database, const CTranscriptRange& range, uint32_t transcriptId);
};

// The transcript annotations that start or end at or after an absolute line (line l of n lines
// a page is page l / n, line l mod n + 1); saving writes the two points and the display place.
class CTxAnnotAfterAbsLineQuerySet : public CKestrinQuerySet {
public:
    CTxAnnotAfterAbsLineQuerySet(IKestrinDB* database, uint32_t transcriptId, int absoluteLine, int linesPerPage);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    uint32_t m_nStart = 0;
    uint32_t m_nEnd = 0;
    uint32_t m_nDisplay = 0;
};

// ---- colours and the navigation panes ----

// Whole rows with the primary issue's colour.
class CAnnotWithPrimaryColorQuerySet : public CBasicAnnotationQuerySet {
public:
    explicit CAnnotWithPrimaryColorQuerySet(IKestrinDB* database);
    CAnnotWithPrimaryColorQuerySet(IKestrinDB* database, const std::vector<unsigned long>& ids);
    bool LoadCurrentRecord() override;
    // The case's default annotation colour when the row has no primary issue.
    uint32_t GetColor() const;
    uint32_t m_nColor = 0;
};

// The primary issue and its colour of one annotation, read on demand; raises no events.
class CQuickAnnotWithPrimaryColorQuerySet : public CKestrinQuerySet {
public:
    explicit CQuickAnnotWithPrimaryColorQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override { return true; }
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return -1; }
    // (-1, 0xFFFF) without a primary issue; the pair unchanged without the row. False when the
    // set cannot open or anything raises (logged).
    bool GetPrimaryIssueAndColor(uint32_t annotationId, std::pair<int32_t, uint32_t>& issueAndColor);
};

class CAnnotByPrimaryIssueQuerySet : public CKestrinQuerySet {
public:
    CAnnotByPrimaryIssueQuerySet(IKestrinDB* database, const std::vector<int32_t>& issueIds);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
};

class CAnnotNavPaneQuerySet : public CKestrinQuerySet {
public:
    CAnnotNavPaneQuerySet(IKestrinDB* database, bool includeAutoTags);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
    // The primary issue's colour, else the case's default annotation colour.
    virtual uint32_t GetColor() const;
    CTranscriptRange GetRange() const { return CTranscriptRange(CTranscriptPoint(m_nStart), CTranscriptPoint(m_nEnd)); }
    bool HasAutoTag() const { return m_nAutoTagId != 0; }

    uint32_t m_nStart = 0;
    uint32_t m_nEnd = 0;
    uint32_t m_nDisplay = 0;
    uint32_t m_nColor = 0;
    uint32_t m_nUserId = 0;
    CString m_strAttachment;
    uint32_t m_nAutoTagId = 0;
    int32_t m_nPrimaryIssue = -1;
};

// A transcript's annotations by start; auto-tags and issue-less quick marks have colours of
// their own.
class CAnnotTxNavPaneQuerySet : public CAnnotNavPaneQuerySet {
public:
    CAnnotTxNavPaneQuerySet(IKestrinDB* database, uint32_t transcriptId, bool includeAutoTags);
    bool LoadCurrentRecord() override;
    uint32_t GetColor() const override;
    bool m_bQuickMark = false;
};

class CAnnotImgNavPaneQuerySet : public CAnnotNavPaneQuerySet {
public:
    CAnnotImgNavPaneQuerySet(IKestrinDB* database, bool includeAutoTags);
    bool LoadCurrentRecord() override;
    // Left, top, right, bottom from RawLocation4, 1, 3 and 2.
    RECT GetRect() const;
    int GetPageIndex() const { return static_cast<int>(m_nDisplay >> 16) - 1; }
    uint32_t m_nRaw3 = 0;
    uint32_t m_nRaw4 = 0;
};

class CAnnotDocImgNavPaneQuerySet : public CAnnotImgNavPaneQuerySet {
public:
    CAnnotDocImgNavPaneQuerySet(IKestrinDB* database, uint32_t contentId, bool includeAutoTags, int dataType);
};

class CAnnotDocImgByPageQuerySet : public CAnnotDocImgNavPaneQuerySet {
public:
    CAnnotDocImgByPageQuerySet(IKestrinDB* database, uint32_t contentId, int page, int dataType);
};

// One row per transcript annotation with issues: its range and the smallest colour of them.
class CTxAnnotUiQS : public CKestrinQuerySet {
public:
    CTxAnnotUiQS(IKestrinDB* database, uint32_t transcriptId);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    CTranscriptRange m_range;
    uint32_t m_nColor = 0;

private:
    uint32_t m_nTranscriptId;
};

// The number of distinct issues marked on a transcript's annotations, through GetCount.
class CTxAnnotationIssueCountQS : public CKestrinQuerySet {
public:
    CTxAnnotationIssueCountQS(IKestrinDB* database, uint32_t transcriptId);
    bool LoadCurrentRecord() override { return false; }
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 0; }
};

// ---- report sets ----

struct SIssueEntry {
    CString name;
    int32_t color = 0;
    uint32_t id = 0;
    bool operator==(const SIssueEntry&) const = default;
};

// The transcript annotations overlapping a stretch, one step per annotation with every issue
// it is marked with; annotations without issues are not read. Saving is refused.
class CTxAnnotationSearchReportQuerySet : public CKestrinQuerySet, public CAnnotationBaseData {
public:
    CTxAnnotationSearchReportQuerySet(IKestrinDB* database, const CTranscriptPoint& start,
                                      const CTranscriptPoint& end, uint32_t transcriptId);
    // Reads the annotation, then folds the following rows of the same annotation into its
    // issue entries and steps back onto the last of them.
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    // The issue ids of the current annotation's entries, in order.
    void GetIssueIds(CIssueIDList& ids) const;
    // The same in a new list that follows issue events; the caller owns it.
    std::unique_ptr<CIssueIDList> MakeIssueIdList() const;

    CString m_strTranscriptName;
    CString m_strUserName;
    CString m_strTranscriptGuid;
    std::vector<SIssueEntry> m_issueEntries;
};

// One row per (annotation, issue) behind a report's result item, an annotation without
// issues as one row with NULL issue columns.
class CAnnotationResultItemQuerySet : public CBasicAnnotationQuerySet {
public:
    CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t annotationId);
    // The annotations of a document page that overlap the rectangle.
    CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t documentId, int page, const RECT& rect);
    // The transcript annotations that hold the start or the end, or lie between them.
    CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t transcriptId, const CTranscriptPoint& start,
                                  const CTranscriptPoint& end);

    bool LoadCurrentRecord() override;
    // Name and numbering by the issue text rule.
    CString GetIssueText() const;

    COleDateTime m_dtDateCopy;
    CString m_strUserName;
    uint32_t m_nIssueId = 0;
    int32_t m_nResultPrimaryIssue = 0;
    CString m_strIssueName;
    CString m_strIssueNumbering;
    int32_t m_nIssueColor = 0;
    bool m_bIsImage = false;
    bool m_bReadRawCoordinates = true;

private:
    void AddIssueJoins();
    bool m_bWithImageFlags = false;
};

// The kinds of a report's scope: 1, 4 and 5 cover the whole case, any other value is the GroupId
// of the group the report is limited to.
bool IsGroupScope(int32_t scope);
bool IsKindFourOrFive(int32_t scope);
bool IsKindOneOrFour(int32_t scope);

// An annotation report over the caller's selection: the constructors add no field, table, join
// or restriction. The reader expects the Annotation columns of the transcript search set,
// Transcript.Name and GUID, Document.GUID, Name, Type, Author, Recipient, BeginBates, EndBates and
// Date, QvUser.UserUserName and Issue.IssueId, Color and Name, the rows of one annotation next
// to each other; one step per annotation with all its issues. Saving is refused.
class CAnnotationReportQuerySet : public CKestrinQuerySet, public CAnnotationBaseData {
public:
    // A report over every annotation (kind 4).
    explicit CAnnotationReportQuerySet(IKestrinDB* database);
    CAnnotationReportQuerySet(IKestrinDB* database, int32_t reportKind);
    // The content name is the transcript's for a transcript annotation, else the document's.
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    void GetIssueIds(CIssueIDList& ids) const;
    std::unique_ptr<CIssueIDList> MakeIssueIdList() const;
    bool IsGroupScope() const { return ::IsGroupScope(m_nReportKind); }
    bool IsKindFourOrFive() const { return ::IsKindFourOrFive(m_nReportKind); }
    bool IsKindOneOrFour() const { return ::IsKindOneOrFour(m_nReportKind); }

    CString m_strContentName;
    CString m_strUserName;
    CString m_strTranscriptGuid;
    CString m_strDocumentName;
    CString m_strDocumentType;
    CString m_strDocumentAuthor;
    CString m_strDocumentRecipient;
    CString m_strBeginBates;
    CString m_strEndBates;
    CString m_strDocumentName2;
    // The document date packed, 0 when the row has none.
    uint32_t m_nDocumentDate = 0;
    CString m_strDocumentGuid;
    std::vector<SIssueEntry> m_issueEntries;
    // An option the reports never finished: when set, reading only logs that it is not there.
    bool m_bOption = false;
    uint32_t m_nOptionId = 0;
    CString m_strOption;
    int32_t m_nOptionNumber = 0;
    int32_t m_nReportKind;
};

// The selections an annotation report is created from, one row per (annotation, issue) of the
// chosen issues (an empty issue list: every issue). The scope decides which annotations count:
//   4      every annotation the set covers;
//   1      transcript annotations;
//   5      document annotations;
//   other  the GroupId of a group: the annotations whose content item TVRGroupItemView lists
//          under that group (its members, its all flags and its custom categories' all flags);
//          the groups of ids 1, 4 and 5 cannot be named, as those values are kinds.
// CCreateAnnReportQuerySet covers the annotations of transcripts and documents (both joined by
// LEFT OUTER joins, so that the item must exist); CCreateAllAnnReportQuerySet covers all four
// content kinds. Saving is refused.
class CCreateAnnReportQuerySet : public CKestrinQuerySet {
public:
    // Users: an empty list matches no row. Comments: with a text, those LIKE it (the text is the
    // caller's pattern, compared without regard to case), else those not empty. Attachments:
    // those with one, or those without.
    CCreateAnnReportQuerySet(IKestrinDB* database, int32_t scope, bool option, const std::vector<int32_t>& issueIds,
                             const std::vector<unsigned long>& userIds, bool followUpOnly, bool filterComments,
                             const CString& comment, bool filterAttachments, bool withAttachment);
    bool GetWhereText(CString& out, bool continuation) override;
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }
    // "page:line" with the line in two digits, or the page alone.
    CString GetDisplayLocationText(bool withLine) const;

    uint32_t m_nTranscriptId = 0;
    uint32_t m_nDocumentId = 0;
    uint32_t m_nPleadingId = 0;
    uint32_t m_nResearchId = 0;
    uint32_t m_nRawLocation1 = 0;
    uint32_t m_nRawLocation2 = 0;
    uint32_t m_nRawLocation3 = 0;
    uint32_t m_nRawLocation4 = 0;
    uint32_t m_nDisplayLocation = 0;
    int32_t m_nScope;
    // The unfinished option of the reports, as CAnnotationReportQuerySet has it.
    bool m_bOption;
    int32_t m_nOptionValue = 0;

private:
    std::vector<std::string> m_conditions;
};

class CCreateAllAnnReportQuerySet : public CKestrinQuerySet {
public:
    CCreateAllAnnReportQuerySet(IKestrinDB* database, int32_t scope, const std::vector<int32_t>& issueIds);
    bool GetWhereText(CString& out, bool continuation) override;
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 16; }

    uint32_t m_nTranscriptId = 0;
    uint32_t m_nDocumentId = 0;
    uint32_t m_nPleadingId = 0;
    uint32_t m_nResearchId = 0;
    uint32_t m_nRawLocation1 = 0;
    uint32_t m_nRawLocation2 = 0;
    uint32_t m_nRawLocation3 = 0;
    uint32_t m_nRawLocation4 = 0;
    uint32_t m_nDisplayLocation = 0;
    uint32_t m_nIssueId = 0;
    int32_t m_nScope;

private:
    std::vector<std::string> m_conditions;
};

// The issue text of a name and a numbering: the other when one is empty, one when both are
// equal, else "name - numbering".
CString IssueText(const CString& name, const CString& numbering);

// ---- video bounds ----

class CAnnotationVideoData : public CKestrinVideoData {
public:
    using CKestrinVideoData::CKestrinVideoData;
};

class CAnnotVideoQuerySet : public CKestrinQuerySet, public CAnnotationVideoData {
public:
    // The flag is not used.
    CAnnotVideoQuerySet(IKestrinDB* database, uint32_t annotationId, bool flag = false);
    // A NULL column leaves its value as it was.
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 25; }
    void ResetCurrentRecord() override;
    void GetData(CAnnotationVideoData& data) const;
    void SetData(const CAnnotationVideoData& data);
    // Updates the annotation's row, else adds one; raises CCXException kind 3 when the set
    // cannot open or neither write succeeds.
    bool AddVideoData(const CAnnotationVideoData& data, uint32_t& annotationId);
};
