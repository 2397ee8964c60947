#pragma once
// The source of an annotation: the content item it lies in (legacy id and GUID), the item's
// title, the annotation's place in it and the category the item is listed under. The report
// form adds date, image and quick-mark flags and the primary issue's colour; CSourcesBasicInfo
// is one stored row of the table Sources, which keeps a source after its item is gone.
#include "kestrindb/core/ContentLocation.h"
#include "kestrindb/core/NaturalSortString.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <ctime>

class CAnnotationData;
class IKestrinDB;

struct SSourceKey {
    int32_t m_nSourceId = -1;
    CString m_strSourceGuid;

    // Without an id (-1) the GUIDs must match exactly; with one only the ids count.
    bool operator==(const SSourceKey& other) const;
    bool operator!=(const SSourceKey& other) const { return !(*this == other); }
    bool operator<(const SSourceKey& other) const { return m_nSourceId < other.m_nSourceId; }
    bool operator>(const SSourceKey& other) const { return m_nSourceId > other.m_nSourceId; }
};

// One row of Sources, in the table's column order.
class CSourcesBasicInfo {
public:
    CSourcesBasicInfo() = default;
    CSourcesBasicInfo(const CSourcesBasicInfo&) = default;
    CSourcesBasicInfo& operator=(const CSourcesBasicInfo&) = default;
    virtual ~CSourcesBasicInfo() = default;
    void Copy(const CSourcesBasicInfo& other) { *this = other; }
    // Every value; texts exactly.
    bool operator==(const CSourcesBasicInfo& other) const;

    int32_t m_nAnnotationId = 0;
    int32_t m_nRawLocation1 = 0;
    int32_t m_nRawLocation2 = 0;
    int32_t m_nRawLocation3 = 0;
    int32_t m_nRawLocation4 = 0;
    int32_t m_nRawLocation5 = 0;
    int32_t m_nDisplayLocationCache = 0;
    int32_t m_nContentType = 0;
    int32_t m_nSourceId = 0;
    CString m_strSourceTitle;
    CString m_strSourceGuid;
    int32_t m_nIsImage = 0;
};

class CSourceInfo {
public:
    CSourceInfo();
    CSourceInfo(const CSourceInfo& other);
    CSourceInfo& operator=(const CSourceInfo& other);
    // A record of a stored row: no item id, no category, origin flag clear.
    explicit CSourceInfo(const CSourcesBasicInfo& row);
    virtual ~CSourceInfo() = default;
    void CopyValues(const CSourceInfo& other);

    // The annotation ids alone; a null record logs a warning and answers false.
    bool operator==(const CSourceInfo* other) const;
    // Annotation id, source key, content type, title (exactly) and the five raw locations.
    bool IsEqaul(const CSourceInfo* other) const;
    // Category order, content type, title (natural order), location, then origin: a stored
    // row sorts before the same source read from the annotation view.
    int Compare(const CSourceInfo& other) const;

    const CString& GetTitle() const { return m_title.GetText(); }
    void SetTitle(const CString& title);
    SSourceKey GetSourceKey() const { return m_key; }
    // "page:line" for a transcript, "page" for documents, pleadings and research, else empty.
    CString GetLocationText() const;
    // The location text, two blanks and the title.
    CString GetDisplayText() const;
    std::shared_ptr<CTranscriptRange> GetTranscriptRange() const { return m_location.GetTranscriptRange(); }

    // Sets annotation id, content type and location, then the rest from the views (both are
    // built with CAnnoSourceQuerySet, which runs the query).
    bool FillFromAnnotationRow(uint32_t annotationId, int32_t contentType, int32_t sourceId, uint32_t raw1,
                               uint32_t raw2, uint32_t raw3, uint32_t raw4, uint32_t raw5, uint32_t display,
                               IKestrinDB* database, bool excludeAutoTags);
    // The same from an annotation record; false, without a query, when the annotation names no
    // content item.
    bool FillFromAnnotation(const CAnnotationData* annotation, IKestrinDB* database, bool excludeAutoTags);

    uint32_t m_nAnnotationId = static_cast<uint32_t>(-1);
    SSourceKey m_key;
    int32_t m_nContentType = 0;
    CContentLocation m_location;
    int32_t m_nItemId = -1;
    // Set for a record read from the annotation view, clear for one from a stored row.
    uint8_t m_bFromView = 1;
    int32_t m_nNavCatID = -1;
    int32_t m_nCatOrder = -1;

private:
    CNaturalSortString m_title;
};

class CReportSourceInfo : public CSourceInfo {
public:
    CReportSourceInfo();
    CReportSourceInfo(const CReportSourceInfo& other) = default;
    CReportSourceInfo& operator=(const CReportSourceInfo& other) = default;
    explicit CReportSourceInfo(const CSourcesBasicInfo& row);
    void CopyValues(const CReportSourceInfo& other) { *this = other; }

    // IsEqaul of the sources, then date (half a second apart at most), flags and colour.
    bool IsSameReportSource(const CReportSourceInfo* other) const;
    // "%b %d, %Y" of a valid date, else empty.
    CString GetDateText() const;
    // The date as local calendar time; 0 unless valid.
    std::time_t GetDateTime() const;

    COleDateTime m_dtDateTime;
    uint8_t m_bIsImage = 0;
    uint8_t m_bIsQuickMark = 0;
    int32_t m_nColor = -1;
    uint8_t m_bColorIsNull = 1;
};

// Equal statuses and, when valid, less than half a second apart; invalid dates never match.
bool SameSourceDate(const COleDateTime& a, const COleDateTime& b);
