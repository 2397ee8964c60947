#pragma once
// The issue links of annotations by what they are restricted to (an annotation, an annotation
// and an issue, several annotations, a transcript's annotations), and the issue lists of the
// older case layout that hold more than one item.
#include "kestrindb/issues/AnnotationIssueNames.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCorvantisDB;
class CInsertRecordWriter;

class CAnnotIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    CAnnotIssueIdListQuerySet(IKestrinDB* database, uint32_t annotationId);
};

class CAnnotIssueMatchIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    CAnnotIssueMatchIssueIdListQuerySet(IKestrinDB* database, uint32_t annotationId, uint32_t issueId);
};

// The annotation's links to issues other than the one given.
class CAnnotIssueNegativeMatchIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    CAnnotIssueNegativeMatchIssueIdListQuerySet(IKestrinDB* database, uint32_t annotationId, uint32_t issueId);
};

// An empty list matches no row.
class CAnnotsIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    CAnnotsIssueIdListQuerySet(IKestrinDB* database, const std::vector<unsigned long>& annotationIds);
};

// The links of the annotations of one transcript.
class CTxAnnotsIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    CTxAnnotsIssueIdListQuerySet(IKestrinDB* database, uint32_t transcriptId);
};

// The issue links of annotations just added, which have none yet, gathered and written many
// links to a statement (on PostgreSQL by COPY) instead of one statement an annotation. Within a
// transaction of the caller, which takes back a failure; what is gathered is written by Flush,
// which the caller runs before it commits.
class CNewAnnotationIssueLinks {
public:
    explicit CNewAnnotationIssueLinks(CCorvantisDB& database);
    ~CNewAnnotationIssueLinks();
    // An issue listed twice is linked once. False (logged) when a batch cannot be written.
    bool Add(uint32_t annotationId, const std::vector<uint32_t>& issueIds);
    // False (logged) when what was gathered cannot be written; it is gone either way.
    bool Flush();

private:
    std::unique_ptr<CInsertRecordWriter> m_pWriter;
};

// What a report issue list selects is not settled: it reads as the base set and says so.
class CReportIssueIdListQuerySet : public CBasicIssueIdListQuerySet {
public:
    explicit CReportIssueIdListQuerySet(IKestrinDB* database);
};

// The issue lists (IssuesListCX of the older layout) that hold the item and more than one item.
class CMultiIssueAnnotQuerySet : public CKestrinQuerySet {
public:
    CMultiIssueAnnotQuerySet(IKestrinDB* database, uint32_t issueItemId);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return -1; }
    uint32_t GetIssueListId() const { return m_nIssueListId; }

private:
    uint32_t m_nIssueItemId;
    uint32_t m_nIssueListId = 0;
};

// Appends the annotation (issue list) of each row of the set for the item; false when the set
// does not open.
bool GetMultiIssueAnnotationIds(IKestrinDB* database, uint32_t issueItemId, std::vector<uint32_t>& ids);
