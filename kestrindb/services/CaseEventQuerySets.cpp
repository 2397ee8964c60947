/*
 * Reads, writes, selects and deletes rows of the case event table. One object is both the query
 * set and the record of its current row: loading copies the columns into the inherited record
 * fields, and writing copies those fields back. The derived sets differ only in the restrictions
 * their constructors add. Restrictions accumulate on a set, so code that reuses one for another
 * purpose has to clear them first.
 */
#include "kestrindb/services/CaseEventQuerySets.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/OleDateTimeZone.h"

namespace KS = KestrinSchema;

namespace {

constexpr int32_t T = KS::CASEEVENT;

// A NULL column reads as 0, so after loading a missing number and a stored 0 look the same, and
// writing the record back stores 0.
int32_t Number(CCorvantisQuerySet& set, int32_t field)
{
    return set.IsFieldNull(T, field) ? 0 : static_cast<int32_t>(set.GetFieldLong(T, field));
}

// NULL becomes an empty string, in the same way as Number turns it into 0.
CString Text(CCorvantisQuerySet& set, int32_t field)
{
    return set.IsFieldNull(T, field) ? CString() : set.GetFieldString(T, field);
}

} // namespace

CCaseEventQuerySet::CCaseEventQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    // Relies on the field constants from CE_EVENTID to CE_FLAGS being consecutive; a column
    // numbered outside that range would not be part of the query.
    for (int32_t f = KS::CE_EVENTID; f <= KS::CE_FLAGS; ++f)
        AddField(T, f);
}

bool CCaseEventQuerySet::LoadCurrentRecord()
{
    GetFieldDate(m_dtTimeStamp, T, KS::CE_TIMESTAMP);
    m_strClientID = Text(*this, KS::CE_CLIENTID);
    m_nEventId = Number(*this, KS::CE_EVENTID);
    // Both base classes have an m_nObjectId, so each use names its class. The query set's one
    // identifies the row and takes the event id; the record's one, set below, is the object that
    // the event is about.
    CKestrinQuerySet::m_nObjectId = static_cast<uint32_t>(m_nEventId);
    m_nEventClass = Number(*this, KS::CE_EVENTCLASS);
    m_nEvent = Number(*this, KS::CE_EVENT);
    SCaseEventRecordBase::m_nObjectId = Number(*this, KS::CE_OBJECTID);
    m_nContentID = Number(*this, KS::CE_CONTENTID);
    m_nContentType = Number(*this, KS::CE_CONTENTTYPE);
    m_strGUID = Text(*this, KS::CE_GUID);
    m_strText = Text(*this, KS::CE_TEXT);
    GetFieldDate(m_dtDate, T, KS::CE_DATE);
    // Marks the missing date explicitly, so that SetDataToRecordset puts NULL back instead of a
    // date.
    if (IsFieldNull(T, KS::CE_DATE))
        m_dtDate.SetStatus(COleDateTime::null);
    m_nRawLocation1 = Number(*this, KS::CE_RAWLOCATION1);
    m_nRawLocation2 = Number(*this, KS::CE_RAWLOCATION2);
    m_nRawLocation3 = Number(*this, KS::CE_RAWLOCATION3);
    m_nRawLocation4 = Number(*this, KS::CE_RAWLOCATION4);
    m_nDisplayLocation = Number(*this, KS::CE_DISPLAYLOCATION);
    m_nColor = Number(*this, KS::CE_COLOR);
    m_nFlags = static_cast<uint32_t>(Number(*this, KS::CE_FLAGS));
    return true;
}

bool CCaseEventQuerySet::SetDataToRecordset()
{
    // An invalid time stamp is left out of the write and is no failure; only a failed write of a
    // valid one stops here. The chain below likewise ends at the first column that cannot be
    // written, leaving the later ones unset.
    if (m_dtTimeStamp.GetStatus() == COleDateTime::valid && !SetFieldDate(m_dtTimeStamp, T, KS::CE_TIMESTAMP))
        return false;
    // A date that is not valid goes in as NULL.
    return SetFieldString(m_strClientID, T, KS::CE_CLIENTID) && SetFieldLong(m_nEventClass, T, KS::CE_EVENTCLASS) &&
           SetFieldLong(m_nEvent, T, KS::CE_EVENT) &&
           SetFieldLong(SCaseEventRecordBase::m_nObjectId, T, KS::CE_OBJECTID) &&
           SetFieldLong(m_nContentID, T, KS::CE_CONTENTID) && SetFieldLong(m_nContentType, T, KS::CE_CONTENTTYPE) &&
           SetFieldString(m_strGUID, T, KS::CE_GUID) && SetFieldString(m_strText, T, KS::CE_TEXT) &&
           SetFieldDate(m_dtDate, T, KS::CE_DATE) && SetFieldLong(m_nRawLocation1, T, KS::CE_RAWLOCATION1) &&
           SetFieldLong(m_nRawLocation2, T, KS::CE_RAWLOCATION2) &&
           SetFieldLong(m_nRawLocation3, T, KS::CE_RAWLOCATION3) &&
           SetFieldLong(m_nRawLocation4, T, KS::CE_RAWLOCATION4) &&
           SetFieldLong(m_nDisplayLocation, T, KS::CE_DISPLAYLOCATION) && SetFieldLong(m_nColor, T, KS::CE_COLOR) &&
           SetFieldLong(static_cast<int32_t>(m_nFlags), T, KS::CE_FLAGS);
}

int CCaseEventQuerySet::GetMaxEventId(IKestrinDB* database)
{
    if (!database)
        return -1;
    CString sql;
    sql.Format("SELECT MAX(%s) FROM %s", database->GetFieldName(T, KS::CE_EVENTID).c_str(),
               database->GetTableName(T).c_str());
    _variant_t value;
    if (!database->ExecuteScalar(sql.str(), value)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to read the highest case event id.");
        return -1;
    }
    // MAX over a table without rows yields NULL, not an error. Ids 3 and 7 give 7, no rows give 0,
    // and a value that is no 32-bit number gives -1.
    if (value.IsNullOrEmpty())
        return 0;
    int32_t id = 0;
    return Int32Of(value, id) ? id : -1;
}

void CCaseEventQuerySet::RestrictToEventsAfter(int32_t eventId)
{
    // Strictly greater: after event 7 the selection starts at 8, so a caller can pass the last id
    // it has handled.
    CDataRestriction after(T, KS::CE_EVENTID, eventId, rkGreater);
    AddModifier(&after);
}

void CCaseEventQuerySet::SetFromRecord(const SCaseEventRecordBase& record)
{
    // Assigns the record part alone. The event id, the time stamp and the restrictions of this set
    // stay as they were.
    static_cast<SCaseEventRecordBase&>(*this) = record;
}

bool CCaseEventQuerySet::RemoveObjectEvents(int32_t eventClass, int32_t objectId)
{
    // Prepared outside the try block because the catch-all handler has no exception text and logs
    // this one.
    CString failed;
    failed.Format("Failed to remove case events (Event Class %d, ObjectId %d): ", eventClass, objectId);
    try {
        CTransaction transaction(GetDatabase());
        // Restrictions left from earlier use would narrow the delete and leave some of the
        // object's events in place. They are gone for good afterwards.
        ClearModifiers();
        CDataRestriction byClass(T, KS::CE_EVENTCLASS, eventClass);
        CDataRestriction byObject(T, KS::CE_OBJECTID, objectId);
        AddModifier(&byClass);
        AddModifier(&byObject);
        CString error;
        // Throwing skips the Commit below and leads to the logging handler, so the caller sees
        // false and no exception.
        if (!RunQueryAsDelete(error))
            ThrowCXExceptionFn(3, (failed + error).GetString(), __FILE__, __LINE__, "%s", error.GetString());
        return transaction.Commit();
    } catch (const CCXException& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.Text());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, failed.str());
    }
    return false;
}

bool CCaseEventQuerySet::Replicate(const SCaseEventRecordBase& record)
{
    // The table is opened by the first call and stays open, so a run of records can be appended
    // through one set.
    if (!IsOpen() && !Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open target case event table.");
        return false;
    }
    SetFromRecord(record);
    // The record has no time stamp of its own; setting a valid one here makes SetDataToRecordset
    // write it.
    m_dtTimeStamp = OleDateNow();
    if (!AddNew()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to append case event to table.");
        return false;
    }
    return true;
}

CCaseEventByEventClassEventAndGuidQuerySet::CCaseEventByEventClassEventAndGuidQuerySet(IKestrinDB* database,
                                                                                       int32_t eventClass,
                                                                                       int32_t event,
                                                                                       const CString& guid)
    : CCaseEventQuerySet(database)
{
    CDataRestriction byClass(T, KS::CE_EVENTCLASS, eventClass), byEvent(T, KS::CE_EVENT, event),
        byGuid(T, KS::CE_GUID, guid.GetString(), false);
    AddModifier(&byClass);
    AddModifier(&byEvent);
    AddModifier(&byGuid);
}

CCaseEventByEventClassEventAndObjectIdQuerySet::CCaseEventByEventClassEventAndObjectIdQuerySet(
    IKestrinDB* database, int32_t eventClass, int32_t event, int32_t objectId, int32_t contentId)
    : CCaseEventQuerySet(database)
{
    CDataRestriction byClass(T, KS::CE_EVENTCLASS, eventClass), byEvent(T, KS::CE_EVENT, event),
        byObject(T, KS::CE_OBJECTID, objectId);
    AddModifier(&byClass);
    AddModifier(&byEvent);
    AddModifier(&byObject);
    // Adding the restriction for 0 would select just the rows that store 0 instead of leaving the
    // content id open.
    if (contentId != 0) {
        CDataRestriction byContent(T, KS::CE_CONTENTID, contentId);
        AddModifier(&byContent);
    }
}

// Selects by content alone: rows of different event classes and objects can match. The type comes
// before the id in the parameters, and swapping the two integers would still compile.
CCaseEventContentIdDataTypeQuerySet::CCaseEventContentIdDataTypeQuerySet(IKestrinDB* database, int32_t contentType,
                                                                         int32_t contentId, int32_t event)
    : CCaseEventQuerySet(database)
{
    CDataRestriction byContent(T, KS::CE_CONTENTID, contentId), byType(T, KS::CE_CONTENTTYPE, contentType),
        byEvent(T, KS::CE_EVENT, event);
    AddModifier(&byContent);
    AddModifier(&byType);
    AddModifier(&byEvent);
}
