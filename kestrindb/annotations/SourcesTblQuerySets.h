#pragma once
// The stored sources of annotations (table Sources) and the links of key facts to them (table
// KeyFactsAnnotationSources). A stored source keeps where an annotation lay after the
// annotation or its content item is gone; the case cloner writes both, the annotation-source
// report and the key fact's annotation list read them.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/annotations/CSourceInfo.h"

#include <cstdint>
#include <vector>

class CSourceInfoVector;

// Reads Sources rows with the key fact of their link. Its FROM list names both tables, so it
// is only ever opened with the key-fact restriction; saving inserts by statement.
class CSourcesQuerySet : public CKestrinQuerySet, public CSourcesBasicInfo {
public:
    explicit CSourcesQuerySet(IKestrinDB* database);
    ~CSourcesQuerySet() override = default;

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 28; }

    // Inserts the row (texts cut to their columns with a warning); an existing row of the
    // annotation is not looked for, so a second row of it meets the table's key on AnnotationId
    // and fails. Raises CCXException kind 3 when the case cannot be written or the row is refused.
    bool SaveSource(const CSourcesBasicInfo& row);
    // The key fact's stored sources in the server's order, appended unsorted. Raises
    // CCXException kind 3 when the set cannot open.
    bool LoadSourcesForKeyFact(uint32_t keyFactId, CSourceInfoVector& out);
    bool LoadReportSourcesForKeyFact(uint32_t keyFactId, std::vector<CReportSourceInfo>& out);
    void SetRecord(const CSourcesBasicInfo& row) { CSourcesBasicInfo::Copy(row); }

private:
    void RestrictToKeyFact(uint32_t keyFactId);
    template <class Each> bool LoadForKeyFact(uint32_t keyFactId, Each each);
};

class CKeyFactsAnnoSourcesBasicInfo {
public:
    CKeyFactsAnnoSourcesBasicInfo() = default;
    CKeyFactsAnnoSourcesBasicInfo(int32_t keyFactId, int32_t annotationId)
        : m_nKeyFactId(keyFactId), m_nAnnotationId(annotationId)
    {
    }
    CKeyFactsAnnoSourcesBasicInfo(const CKeyFactsAnnoSourcesBasicInfo&) = default;
    CKeyFactsAnnoSourcesBasicInfo& operator=(const CKeyFactsAnnoSourcesBasicInfo&) = default;
    virtual ~CKeyFactsAnnoSourcesBasicInfo() = default;
    void CopyValues(const CKeyFactsAnnoSourcesBasicInfo& other) { *this = other; }
    bool operator==(const CKeyFactsAnnoSourcesBasicInfo& other) const
    {
        return m_nKeyFactId == other.m_nKeyFactId && m_nAnnotationId == other.m_nAnnotationId;
    }

    int32_t m_nKeyFactId = 0;
    int32_t m_nAnnotationId = 0;
};

class CKeyFactsAnnoSourcesQuerySet : public CKestrinQuerySet, public CKeyFactsAnnoSourcesBasicInfo {
public:
    explicit CKeyFactsAnnoSourcesQuerySet(IKestrinDB* database);
    ~CKeyFactsAnnoSourcesQuerySet() override = default;

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 29; }

    // Inserts the link (SourceId stays NULL); an identical link is not looked for. Raises
    // CCXException kind 3 when the case cannot be written.
    bool SaveLink(const CKeyFactsAnnoSourcesBasicInfo& link);
};

// The annotation ids of a key fact's stored sources; read-only.
class CKeyFactsSourcesAnnotIdsQuerySet : public CKestrinQuerySet {
public:
    explicit CKeyFactsSourcesAnnotIdsQuerySet(IKestrinDB* database);

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 0; }
    // Appended in the set's order; false when the set does not open.
    bool LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids);

    int32_t m_nAnnotationId = 0;
    int32_t m_nKeyFactId = 0;
};
