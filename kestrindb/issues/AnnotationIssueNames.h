#pragma once
// The issue names of annotations: the issue marks with their names, the annotations that carry
// an issue, and the walk that refreshes annotations after an issue changed (run when an issue
// row is deleted), reporting its progress through the case database's call-back.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

// Each row one annotation; a save writes no column and only raises the row's update events.
class CAnnotationIssueNameCacheQuerySet : public CKestrinQuerySet, public CAnnotationBaseData {
public:
    explicit CAnnotationIssueNameCacheQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return true; }
    int GetDataType() const override { return 16; }
    void ResetCurrentRecord() override;
};

class CAnnotationIssueNameCacheByIdQuerySet : public CAnnotationIssueNameCacheQuerySet {
public:
    CAnnotationIssueNameCacheByIdQuerySet(IKestrinDB* database, uint32_t annotationId);
};

// An empty list matches no row.
class CAnnotationIssueNameCacheByIdsQuerySet : public CAnnotationIssueNameCacheQuerySet {
public:
    CAnnotationIssueNameCacheByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>& ids);
};

// Issue marks joined to their issues: IA.IssueId, IU.Name, IU.Color; raises no events.
class CIssueNameIdListQuerySet : public CKestrinQuerySet {
public:
    explicit CIssueNameIdListQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return -1; }
    void ResetCurrentRecord() override;
    const CString& GetName() const { return m_strName; }

    uint32_t m_nIssueId = 0;
    int32_t m_nColor = 0;
    CString m_strName;
};

// The issue marks of one annotation, by issue name.
class CIssueNameByAnnotIdListQuerySet : public CIssueNameIdListQuerySet {
public:
    CIssueNameByAnnotIdListQuerySet(IKestrinDB* database, uint32_t annotationId);
};

class CIssueIDList;

// IssueAnnotation rows; each row's object id is the annotation id. The caller restricts it.
class CBasicIssueIdListQuerySet : public CKestrinQuerySet {
public:
    explicit CBasicIssueIdListQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return -1; }
    void ResetCurrentRecord() override;
    void OnBeforeDelete() override { m_nLoadedAnnotationId = m_nAnnotationId; }

    // Links the annotation to each issue, without reading the table first; a link that is
    // there already, or listed twice, is kept once. False (logged) when a link cannot be
    // written: the links are written all or none, in a savepoint of their own, or, where the
    // caller's open transaction takes back a failure (callerTakesBack), by that transaction.
    static bool AddIssuesToAnnotation(IKestrinDB* database, uint32_t annotationId, const std::vector<uint32_t>& issueIds,
                                      bool callerTakesBack = false);
    // One link, left as it is when it exists; raises CCXException (kind 3) when it cannot be written.
    void AssociateIssueWithAnnotation(uint32_t annotationId, uint32_t issueId);
    // The issue ids of every row of the open set, which stays on its row; empty when closed.
    void GetIssueIDList(CIssueIDList& ids);
    uint32_t GetIssueId() const { return m_nIssueId; }
    uint32_t GetAnnotationId() const { return m_nAnnotationId; }

    uint32_t m_nIssueId = 0;
    uint32_t m_nAnnotationId = 0;
    uint32_t m_nLoadedAnnotationId = 0;
};

bool RefreshAnnotationIssueNames(IKestrinDB* database);
bool RefreshAnnotationIssueNamesForIds(IKestrinDB* database, const std::vector<unsigned long>& ids);
// False when the database is missing or the annotations of the issue cannot be read.
bool RefreshAnnotationIssueNamesForIssue(IKestrinDB* database, uint32_t issueId);
bool GetAnnotationIdsWithIssue(IKestrinDB* database, uint32_t issueId, std::vector<unsigned long>& ids);
