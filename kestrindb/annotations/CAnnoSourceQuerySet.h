#pragma once
// The sources of live annotations, read from the annotation and content views: for one
// annotation, the annotations of a key fact, one content item or every annotation. The report
// form adds date, quick-mark and image flags and the primary issue's colour, and appends the
// stored sources of the key fact after the live ones.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/annotations/CSourceInfo.h"

#include <cstdint>
#include <vector>

class CSourceInfoVector;
class IKestrinDB;

class CAnnoSourceQuerySet : public CSimpleQuerySet {
public:
    // What the id of a load names.
    enum EMode : int { eKeyFact = 0, eAnnotation = 1, eItem = 2 };

    explicit CAnnoSourceQuerySet(IKestrinDB* database);

    virtual bool OpenSources(uint32_t id, int mode, bool excludeAutoTags);
    // The join and WHERE texts of modes 0 and 1; other modes leave them as they are.
    virtual void BuildRestriction(uint32_t id, int mode, CString& join, CString& where, bool excludeAutoTags);

    bool DoOpen(const CString& sql);
    bool OpenAllSources(bool excludeAutoTags);
    bool OpenItemSources(uint32_t legacyId, int32_t itemType, bool excludeAutoTags);

    // Reads the current row by column name; NULL numbers read as 0, a NULL title as empty.
    void ReadSourceRow(CSourceInfo& record);

    bool GetSource(uint32_t id, int mode, CSourceInfo& record, bool excludeAutoTags);
    bool GetAnnotationSource(uint32_t annotationId, CSourceInfo& record, bool excludeAutoTags);
    bool LoadSources(uint32_t id, int mode, CSourceInfoVector& out, bool excludeAutoTags, int32_t itemType = 55);
    bool LoadKeyFactSources(uint32_t keyFactId, CSourceInfoVector& out, bool excludeAutoTags);
    // Leaves the set open.
    bool LoadAllSources(CSourceInfoVector& out, bool excludeAutoTags);
    bool LoadItemsWithoutAnnotations(std::vector<int32_t>& itemIds);

    // Completes a record that holds its annotation id: the given source id with the content
    // item's GUID, title and item id. False, and the record unchanged, without a row.
    bool CompleteSource(CSourceInfo& record, int32_t sourceId, bool excludeAutoTags);

    // The display text of the annotation's source (auto tags excluded), or its id as text.
    static CString GetSourceText(IKestrinDB* database, uint32_t annotationId);
    // The title and location text of the source (auto tags excluded); the id as title and an
    // empty location when it has none.
    static void GetSourceTitleAndLocation(IKestrinDB* database, uint32_t annotationId, CString& title,
                                          CString& location);

    IKestrinDB* GetKestrinDB() const { return m_pKestrinDB; }

protected:
    // Runs the load, reporting any exception it raises as a false answer.
    template <class Load> bool Guarded(const char* operation, Load load);

private:
    void ReadAll(CSourceInfoVector& out);

    IKestrinDB* m_pKestrinDB;
};

class CReportAnnoSourceQuerySet : public CAnnoSourceQuerySet {
public:
    using CAnnoSourceQuerySet::CAnnoSourceQuerySet;

    virtual bool OpenReportSources(uint32_t id, int mode);
    virtual void BuildReportRestriction(uint32_t id, int mode, CString& join, CString& where);

    void ReadReportRow(CReportSourceInfo& record);
    // The live sources in the query's order; for a key fact (mode 0) its stored sources after
    // them. Stored sources belong to key facts: an annotation (mode 1) has none.
    bool LoadReportSources(uint32_t id, int mode, std::vector<CReportSourceInfo>& out);
    bool AppendStoredSources(uint32_t keyFactId, std::vector<CReportSourceInfo>& out);
};
