#pragma once
// The links of key facts (table KeyFactsAnnotation): to the annotations that support them and
// to whole content items that serve as their full-text sources. The writers replace the links
// of one annotation or of one key fact; under replication they translate the offline ids into
// the online case's and report the links they could not make as process messages.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/content/CKestrinQuerySet.h"

#include <cstdint>
#include <map>
#include <vector>

class CKestrinDBProcMessages;
namespace KestrinDBPersistentData {
class CReplicationPersistence;
}

// Kind 0 holds annotation ids, any other kind content item ids.
using CSorucesIds = std::map<int, std::vector<int32_t>>;

// Translates offline ids through the run's persistent maps: annotations as type 16, key facts
// as type 21. Without maps the shortcuts answer false and leave the output alone.
class CReplicationIdTranslation {
public:
    explicit CReplicationIdTranslation(KestrinDBPersistentData::CReplicationPersistence* persistence = nullptr)
        : m_pPersistence(persistence)
    {
    }
    KestrinDBPersistentData::CReplicationPersistence* GetPersistence() const { return m_pPersistence; }
    bool TranslateAnnotationId(uint32_t oldId, uint32_t& newId) const;
    bool TranslateKeyFactId(uint32_t oldId, uint32_t& newId) const;

private:
    KestrinDBPersistentData::CReplicationPersistence* m_pPersistence;
};

// What a writer needs under replication; every member may be null. Owned by the caller.
struct CCommonReplicationParameters {
    // Where titles and locations for messages are looked up.
    IKestrinDB* m_pDatabase = nullptr;
    CKestrinDBProcMessages* m_pMessages = nullptr;
    CReplicationIdTranslation* m_pTranslation = nullptr;
};

class CKeyFactsAnnotationQuerySet : public CKestrinQuerySet {
public:
    // Restricted to AnnotationId 0 (no row) until another restriction replaces it.
    explicit CKeyFactsAnnotationQuerySet(IKestrinDB* database);

    bool LoadCurrentRecord() override;
    // KeyFactId always; AnnotationId and TVRItemId only when set, so a new row keeps NULL in the
    // other.
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 21; }
    void ResetCurrentRecord() override;

    void RestrictToAnnotation(uint32_t annotationId);
    void RestrictToKeyFact(uint32_t keyFactId);
    bool OpenForAnnotation(uint32_t annotationId);
    bool OpenForKeyFact(uint32_t keyFactId);

    // The restriction run as a DELETE; a failure is reported and answers false.
    bool DeleteRestricted();
    bool DeleteAnnotationLinks(uint32_t annotationId);
    bool DeleteKeyFactLinks(uint32_t keyFactId);

    bool LoadKeyFactIds(uint32_t annotationId, std::vector<int32_t>& ids);
    // The annotation column of the key fact's rows, 0 for content item links.
    bool LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids);
    // Every row's annotation id that is not NULL, once per link.
    bool LoadAllAnnotationIds(std::vector<int32_t>& ids);

    // Each writer deletes and inserts in one transaction: an exception leaves the old links.
    // A link the database refuses is undone alone and the others stay; without parameters it
    // is logged and the answer is false, with them it is reported and the answer stays true.
    bool SaveAnnoKeyFacts(uint32_t annotationId, const std::vector<int32_t>* keyFactIds, const char* contentTitle,
                          const char* location, CCommonReplicationParameters* params);
    bool SaveKeyFactAnnos(uint32_t keyFactId, const std::vector<int32_t>* annotationIds, const char* keyFactTitle,
                          CCommonReplicationParameters* params);
    bool SaveKeyFactAnnos(uint32_t keyFactId, const CSorucesIds* sources, const char* keyFactTitle,
                          CCommonReplicationParameters* params);
    // Adds links without deleting; false when any was not made.
    bool AddAnnoKeyFacts(uint32_t annotationId, const std::vector<int32_t>* keyFactIds, const char* contentTitle,
                         const char* location, CCommonReplicationParameters* params);
    // The link once: an existing one is left as it is and counts as made.
    bool AssociateKeyFactWithAnnotation(uint32_t annotationId, uint32_t keyFactId);

    int32_t m_nKeyFactId = 0;
    int32_t m_nAnnotationId = 0;
    int32_t m_nItemId = 0;

private:
    template <class Each> bool LoadColumn(Each each);
    bool OpenForWriting();
    // Inserts the record as a new row inside a savepoint; false, undone, when refused.
    bool InsertLink();
};

// The key fact ids of an annotation's links; read-only.
class CAnnotsKeyFactIdsQuerySet : public CKestrinQuerySet {
public:
    explicit CAnnotsKeyFactIdsQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 0; }
    bool LoadKeyFactIds(uint32_t annotationId, std::vector<int32_t>& ids);

    int32_t m_nKeyFactId = 0;
};

// A key fact's links to live annotations in category order; read-only.
class CKeyFactsAnnotIdsQuerySet : public CKestrinQuerySet {
public:
    explicit CKeyFactsAnnotIdsQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 0; }
    // With the flag, and in an offline case (status bit 1), the stored sources' annotation ids
    // follow.
    bool LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids, bool withStoredSources);
    bool LoadKeyFactSources(uint32_t keyFactId, CSorucesIds& sources);

    int32_t m_nAnnotationId = 0;
    int32_t m_nKeyFactId = 0;
    int32_t m_nItemId = 0;

private:
    bool OpenForKeyFact(uint32_t keyFactId);
};

// Which annotations key facts refer to, each once.
class CKeyFactsAnnotationAnnoIdsQuerySet : public CSimpleQuerySet {
public:
    explicit CKeyFactsAnnotationAnnoIdsQuerySet(IKestrinDB* database);
    static const char* GetSQL() { return "SELECT AnnotationId FROM KeyFactsAnnotation GROUP BY AnnotationId"; }
    bool LoadAllKeyFactsAnnoIds(std::vector<int32_t>& ids);
};
