#pragma once
// Designations: stretches of a transcript (a start and an end location) marked with a
// designation type, a user, a date and notes, kept in the case table Designation; their types in
// DesignationType. Locations are packed transcript points: the page in the upper 16 bits, the
// line in the next 8, the column in the low 8.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CSortInfo;
class IKestrinDB;

// The event table numbers of designations and their types (classes 30800 and 31000).
constexpr int kDesignationEventTable = 43;
constexpr int kDesignationTypeEventTable = 44;

class CDesignationTypeData {
public:
    CDesignationTypeData() = default;
    // A type not yet stored (TypeId 0).
    CDesignationTypeData(const CString& name, uint32_t sortOrder, uint32_t color, uint32_t pattern)
        : m_strName(name), m_nColor(color), m_nPattern(pattern), m_nSortOrder(sortOrder)
    {
    }
    virtual ~CDesignationTypeData() = default;
    CDesignationTypeData(const CDesignationTypeData&) = default;
    CDesignationTypeData& operator=(const CDesignationTypeData&) = default;

    uint32_t m_nTypeId = 0;
    CString m_strName;
    // A Windows colour value, red in the low byte; cyan unless set.
    uint32_t m_nColor = 16776960;
    uint32_t m_nPattern = 0;
    uint32_t m_nSortOrder = 0;
};

class CTranscriptDesignationData {
public:
    CTranscriptDesignationData() = default;
    // The date is zero.
    CTranscriptDesignationData(uint32_t designationId, uint32_t transcriptId, const CString& notes,
                               uint32_t startLocation, uint32_t endLocation, uint32_t displayStart, uint32_t displayEnd,
                               uint32_t typeId, uint32_t userId);
    virtual ~CTranscriptDesignationData() = default;
    CTranscriptDesignationData(const CTranscriptDesignationData&) = default;
    CTranscriptDesignationData& operator=(const CTranscriptDesignationData&) = default;

    // Ids, notes (exactly), the four locations and the type id; not the user, the date or the
    // type's data.
    bool operator==(const CTranscriptDesignationData& other) const;

    // "<page>:<line> - <page>:<line>" of the display locations.
    CString GetRangeText() const;
    // Notes, or a stretch of more than one line step (257 or more: a line and a column).
    bool HasContent() const;

    uint32_t m_nDesignationId = 0;
    uint32_t m_nTranscriptId = 0;
    CString m_strNotes;
    uint32_t m_nStartLocation = 0;
    uint32_t m_nEndLocation = 0;
    uint32_t m_nDisplayLocationStart = 0;
    uint32_t m_nDisplayLocationEnd = 0;
    uint32_t m_nTypeId = 0;
    uint32_t m_nUserId = 0;
    COleDateTime m_dtDateTime{0.0};
    // Filled only when a caller looks the type up; no column.
    CDesignationTypeData m_typeData;
};

class CDesignationTypeQuerySet : public CKestrinQuerySet, public CDesignationTypeData {
public:
    // Every type, by TypeId.
    explicit CDesignationTypeQuerySet(IKestrinDB* database);
    // The type of the id, by Name.
    CDesignationTypeQuerySet(IKestrinDB* database, uint32_t typeId);

    int GetDataType() const override { return kDesignationTypeEventTable; }
    int GetEventTableId() const override { return kDesignationTypeEventTable; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // The new row's TypeId is kept after a successful insert.
    bool AddNew() override;

    void GetDesignationTypeData(CDesignationTypeData& out) const { out = *this; }
    void SetDesignationTypeData(const CDesignationTypeData& in) { static_cast<CDesignationTypeData&>(*this) = in; }

    // The three default types into a table that holds none; a table with types is left as it
    // is. Each failed insert is logged and the others still made.
    static bool AddDefaultTypes(IKestrinDB* database);
    // Each of the three default types whose name the table does not hold yet, so that a run
    // cut short and run again adds only what is missing. Runs on the caller's transaction.
    static bool AddMissingDefaultTypes(IKestrinDB* database);
    // Deletes the type's row in one statement.
    bool Delete(unsigned long typeId);

protected:
    void AddFields();
};

// Every type, by SortOrder.
class CDesignationTypeByOrderQuerySet : public CDesignationTypeQuerySet {
public:
    explicit CDesignationTypeByOrderQuerySet(IKestrinDB* database);
};

class CTranscriptDesignationQuerySet : public CKestrinQuerySet, public CTranscriptDesignationData {
public:
    // The selections by one id; by id in the table's order, by type or transcript by
    // StartLocation ascending.
    enum class EById { eDesignation, eType, eTranscript };
    // Designations containing a location (the given one left out unless include is set), or
    // before it (the given one left out when exclude is set).
    enum class EAtLocation { eContaining, ePreceding };
    // From a location on (StartLocation at or beyond it), or strictly beyond it.
    enum class EFromLocation { eFrom, eBeyond };

    // Every designation, ordered by the sort item alone, else by StartLocation.
    explicit CTranscriptDesignationQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    CTranscriptDesignationQuerySet(IKestrinDB* database, EById by, uint32_t id);
    // The transcript's designations that overlap the range from start to end.
    CTranscriptDesignationQuerySet(IKestrinDB* database, uint32_t transcriptId, uint32_t rangeStart, uint32_t rangeEnd);
    // Containing: flag is include; preceding: flag is exclude (EndLocation descending).
    CTranscriptDesignationQuerySet(IKestrinDB* database, EAtLocation at, uint32_t designationId, uint32_t transcriptId,
                                   uint32_t location, bool flag);
    // Forward or backward from the location. From a location: StartLocation, DateTime and
    // DesignationId, all ascending forward and all descending backward. Strictly beyond:
    // forward by the sort item, else StartLocation; backward StartLocation descending.
    CTranscriptDesignationQuerySet(IKestrinDB* database, EFromLocation from, uint32_t transcriptId, uint32_t location,
                                   bool forward, const CSortInfo* sort = nullptr);

    int GetDataType() const override { return kDesignationEventTable; }
    int GetEventTableId() const override { return kDesignationEventTable; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // The new row's DesignationId is kept after a successful insert.
    bool AddNew() override;

    void GetTranscriptDesignationData(CTranscriptDesignationData& out) const { out = *this; }
    void SetTranscriptDesignationData(const CTranscriptDesignationData& in)
    {
        static_cast<CTranscriptDesignationData&>(*this) = in;
    }

private:
    void AddFields();
    void Restrict(int32_t field, uint32_t value, ERestrictionKind kind, int open = 0, int close = 0, bool orNext = false);
    void SortBy(int32_t field, bool ascending);
};

// "<page>:<line>" of a packed transcript point; the column is not shown.
CString GetDesignationPointText(unsigned long point);
// The designation's range text and its transcript's title; both empty when it is not found.
void GetDesignationDescription(IKestrinDB* database, unsigned long designationId, CString& title, CString& rangeText);
// The type's name; false (the name unchanged) when there is no such type.
bool GetDesignationTypeName(IKestrinDB* database, unsigned long typeId, CString& name);
