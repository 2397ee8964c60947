#pragma once
// The query sets over the case's event log (CaseEvent): whole rows read and written as
// case event records, the three restricted selections, and the table operations that find the
// highest event id, delete one object's events and append a record to another case's log. Rows
// of this table raise no change events themselves.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/services/CaseEventRecord.h"
#include "platform/mfc/COleDateTime.h"

#include <cstdint>

class IKestrinDB;

class CCaseEventQuerySet : public CKestrinQuerySet, public SCaseEventRecordBase {
public:
    explicit CCaseEventQuerySet(IKestrinDB* database);

    int GetDataType() const override { return -1; }
    bool LoadCurrentRecord() override;
    // The time stamp only when it is valid; a Date without a value as NULL. The event id is the
    // identity and never written.
    bool SetDataToRecordset() override;

    // The highest event id; 0 for an empty table, -1 when it cannot be read.
    static int GetMaxEventId(IKestrinDB* database);
    void RestrictToEventsAfter(int32_t eventId);
    void SetFromRecord(const SCaseEventRecordBase& record);
    // Deletes every event of the class and object in one transaction; false (logged, nothing
    // deleted) on failure.
    bool RemoveObjectEvents(int32_t eventClass, int32_t objectId);
    // Appends the record stamped with the current local time to this set's table.
    bool Replicate(const SCaseEventRecordBase& record);

    int32_t m_nEventId = 0;
    COleDateTime m_dtTimeStamp{0.0};
};

class CCaseEventByEventClassEventAndGuidQuerySet : public CCaseEventQuerySet {
public:
    CCaseEventByEventClassEventAndGuidQuerySet(IKestrinDB* database, int32_t eventClass, int32_t event,
                                               const CString& guid);
};

// A content id of 0 matches rows of any content id.
class CCaseEventByEventClassEventAndObjectIdQuerySet : public CCaseEventQuerySet {
public:
    CCaseEventByEventClassEventAndObjectIdQuerySet(IKestrinDB* database, int32_t eventClass, int32_t event,
                                                   int32_t objectId, int32_t contentId);
};

class CCaseEventContentIdDataTypeQuerySet : public CCaseEventQuerySet {
public:
    CCaseEventContentIdDataTypeQuerySet(IKestrinDB* database, int32_t contentType, int32_t contentId, int32_t event);
};
