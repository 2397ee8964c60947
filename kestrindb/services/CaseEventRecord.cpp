/*
 * Turns the program's events into flat case event records and back again. A constructor for each
 * event type squeezes its data into one common set of columns, so the meaning of a column depends
 * on the event class, and ToEvent has to undo exactly the same mapping. Rows keep mostly ids and
 * short values: for many classes ToEvent reloads the object from the case through services found
 * in the registry, while a deleted object is described from the row alone. A null result means
 * that no event could be made. A change to one direction needs the matching change in the other.
 */
#include "kestrindb/services/CaseEventRecord.h"

#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "kestrindb/content/DataGroupModel.h"
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <charconv>
#include <string>

namespace {

// Event numbers that several event classes have in common. Deletion matters most here, since a
// deleted object can no longer be loaded and its event has to be built without a lookup.
constexpr int kDeleted = 9;
constexpr int kAdded = 11;
constexpr int kUpdated = 13;

void LogError(const std::string& text)
{
    CXLOG_REPORT(CXLOG_ERROR, text);
}

// Returns true when the registry is missing, after logging it, so callers can leave at once with a
// null result.
bool RegistryMissing(const SCaseEventRecordBase::Registry& registry)
{
    if (registry)
        return false;
    LogError("Failed to pass the Object Registry");
    return true;
}

} // namespace

SCaseEventRecordBase::SCaseEventRecordBase()
{
    // Events without a date leave this status in place, and the row then gets NULL in its date
    // column.
    m_dtDate.SetStatus(COleDateTime::null);
}

// The other event constructors delegate to this one for the class and number. A null event leaves
// both at their defaults; the delegating constructors test the pointer again before reading their
// own fields, as a cast of null stays null.
SCaseEventRecordBase::SCaseEventRecordBase(const CZelEvent* event) : SCaseEventRecordBase()
{
    if (!event)
        return;
    m_nEventClass = event->GetEventClass();
    m_nEvent = event->GetEventNumber();
}

SCaseEventRecordBase::SCaseEventRecordBase(const CAnnotEvent* event) : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nAnnotationID);
    m_nContentID = event->m_nValueA;
    m_nContentType = event->m_nValueB;
    m_nRawLocation1 = static_cast<int32_t>(event->m_location.m_nRawLocation1);
    m_nRawLocation2 = static_cast<int32_t>(event->m_location.m_nRawLocation2);
    m_nRawLocation3 = static_cast<int32_t>(event->m_location.m_nRawLocation3);
    m_nRawLocation4 = static_cast<int32_t>(event->m_location.m_nRawLocation4);
    m_nDisplayLocation = static_cast<int32_t>(event->m_location.m_nDisplayLocation);
    m_nColor = static_cast<int32_t>(event->m_nContentValue);
    // The text column takes the note. The event's other text is not stored; flag 80 below only
    // records that there was one, and ToAnnotationEvent then fetches it from the annotation.
    m_strText = event->m_strNote;
    SetFlag01(event->m_bFlag3);
    // Stored inverted: the flag is set when the event carries no issue ids. ToAnnotationEvent
    // negates it again, and with the flag set it asks for the colour instead of loading the
    // issues.
    SetFlag40(!event->m_bHasIssueIDs);
    SetFlag80(!event->m_strText.IsEmpty());
}

SCaseEventRecordBase::SCaseEventRecordBase(const CKestrinDataUtilityEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nContentID = event->m_nContentId;
    m_nContentType = event->m_nContentType;
    m_strGUID = event->m_strGuid;
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
    m_strText = event->m_strText;
    // The columns do not follow the flag numbers: flags 1 and 2 use raw locations 1 and 2, the
    // number takes raw location 3, flag 3 goes to raw location 4 and flag 4 to the display
    // location. The 3900 case in ToEvent reads them back in this layout.
    m_nRawLocation1 = event->m_bFlag1 ? 1 : 0;
    m_nRawLocation2 = event->m_bFlag2 ? 1 : 0;
    m_nRawLocation3 = event->m_nNumber;
    m_dtDate = event->m_dtDate;
    m_nRawLocation4 = event->m_bFlag3 ? 1 : 0;
    m_nDisplayLocation = event->m_bFlag4 ? 1 : 0;
}

// Dereferences the event without a test, so the caller has to rule out null first. FillCtrlEvent
// restores the locations, the colour and the flags; the id, GUID, date and text return through the
// event constructors in ToEvent.
void SCaseEventRecordBase::FromCtrlEvent(const CKstCtrlEvent* event)
{
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
    // A negative kind is not stored, and the content type keeps the value it had.
    if (event->m_nContentKind >= 0)
        m_nContentType = event->m_nContentKind;
    m_strGUID = event->m_strGuid;
    m_dtDate = event->m_dtDate;
    m_strText = event->m_strText;
    m_nRawLocation1 = event->m_nLocation1;
    m_nDisplayLocation = event->m_nDisplayLocation;
    m_nColor = static_cast<int32_t>(event->m_nColor);
    // Flags A to E map to 04, 08, 02, 10 and 20. C is out of sequence, so keep this list and the
    // one in FillCtrlEvent in step.
    SetFlag04(event->m_bFlagA);
    SetFlag08(event->m_bFlagB);
    SetFlag02(event->m_bFlagC);
    SetFlag10(event->m_bFlagD);
    SetFlag20(event->m_bFlagE);
}

SCaseEventRecordBase::SCaseEventRecordBase(const CKstCtrlEvent* event) : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (event)
        FromCtrlEvent(event);
}

SCaseEventRecordBase::SCaseEventRecordBase(const CGroupEvent* event) : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nGroupId);
    m_strText = event->m_strName;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CUpdateGroupContentEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    // The row stores the data type that belongs to the group category, not the category number
    // itself.
    m_nContentType = EGroupCategory::ToDataType(event->m_nGroupCategory);
    m_nContentID = event->m_nContentId;
    // The list of ids travels as text, and the GUID column serves as a second text column.
    // ToDataGroupEvent hands both back in this order.
    m_strText = event->m_strIdList;
    m_strGUID = event->m_strSecondText;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CRealTimeEvent* event) : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = event->m_nId;
    // The first text goes into the GUID column and the second into the text column; ToEvent
    // reverses this, so exchanging them on one side would swap the texts.
    m_strGUID = event->m_strText;
    m_strText = event->m_strSecondText;
    m_nRawLocation1 = event->m_nNumber;
}

// The class and event number are all that is kept, and ToEvent needs nothing more to build the
// event.
SCaseEventRecordBase::SCaseEventRecordBase(const CWordIndexEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
}

SCaseEventRecordBase::SCaseEventRecordBase(const COptionsControllerEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    // The colour and flags columns carry two plain values of the event. The cast to unsigned is
    // undone in ToEvent, so negative flag values survive the round trip.
    m_nColor = event->m_nColorValue;
    m_nFlags = static_cast<uint32_t>(event->m_nFlagsValue);
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CKeyFactCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
    m_nContentID = event->m_nContentId;
    m_nFlags = event->m_nFlags;
    // The title and start date describe the key fact in the row itself. ToKeyFactCtlrEvent does
    // not read them; it loads the key fact again by its id.
    if (event->m_pKeyFact) {
        m_strText = event->m_pKeyFact->GetTitleText();
        m_dtDate = event->m_pKeyFact->GetStartDate();
    }
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CCharacterCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    // A null event is logged here, unlike in most of these constructors, yet the record still
    // exists with default values.
    if (!event) {
        LogError("Unable to create a CaseEventRecord from a CharacterCtlrEvent");
        return;
    }
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CCaseInfoCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (event)
        m_nFlags = event->m_nFlags;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CQvSummaryCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    // Set as a constant because the event is not asked for a content type.
    m_nContentType = 27;
    m_nObjectId = static_cast<int32_t>(event->m_nSummaryId);
    m_nContentID = static_cast<int32_t>(event->m_nTranscriptId);
    // Display positions take raw locations 1 and 2, and the start and end locations take 3 and 4.
    // The display location column stays unused for this class.
    m_nRawLocation1 = static_cast<int32_t>(event->m_nDisplayLocationStart);
    m_nRawLocation2 = static_cast<int32_t>(event->m_nDisplayLocationEnd);
    m_nRawLocation3 = static_cast<int32_t>(event->m_nStartLocation);
    m_nRawLocation4 = static_cast<int32_t>(event->m_nEndLocation);
    m_strText = event->m_strSubject;
    // Keeps the complete summary data in memory. The parts without a column are available to
    // ToEvent only in a record built from an event, not in one loaded from a row.
    m_summary = *event;
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::COutlineCtrlEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    // Outlines and their references both come back through ToOutlineCtlrEvent, which tells them
    // apart by this number: 30 for an outline, 32 for a reference.
    m_nContentType = 30;
    m_nObjectId = static_cast<int32_t>(event->GetOutline()->m_nOutlineId);
    m_outline = *event->GetOutline();
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::COutlineCtrlRefEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nContentType = 32;
    // The object id is the outline and the content id is the reference within it.
    // ToOutlineCtlrEvent depends on this assignment for its lookup.
    m_nObjectId = static_cast<int32_t>(event->m_reference.m_nOutlineId);
    m_nContentID = static_cast<int32_t>(event->m_reference.m_nReferenceId);
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CSmartTagEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event) {
        LogError("Unable to create a CaseEventRecord from a SmartTagEvent");
        return;
    }
    // The tagged object goes into the content id, not into the object id, which keeps its default.
    m_nContentID = static_cast<int32_t>(event->m_nObjectId);
    m_nContentType = event->m_nContentKind;
    // Only a deletion of exactly one id is recorded. Ids {42} store the text 42, which ToEvent
    // turns back into {42}; ids {42, 43} store no text, and the event returns with an empty list.
    if (m_nEvent == kDeleted && event->m_ids.size() == 1)
        m_strText = std::to_string(event->m_ids.front());
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CCharacterAliasEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event) {
        LogError("Unable to create a CaseEventRecord from a CharacterAliasEvent");
        return;
    }
    // The object id belongs to the alias, while the content id is a separate value of the event;
    // ToEvent passes both back along with the alias text.
    m_nObjectId = static_cast<int32_t>(event->m_nAliasObjectId);
    m_nContentID = static_cast<int32_t>(event->m_nContentId);
    m_strText = event->m_strAlias;
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CItemManagerEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
    m_nContentType = event->m_nContentType;
    m_nContentID = event->m_nContentId;
    m_nRawLocation1 = event->m_nValue;
    // Each optional value needs a second column that tells whether it was present, since an empty
    // text or a 0 in the row could also be a real value. Raw locations 2, 3 and 4 mark the text,
    // the second text and the date.
    if (event->m_text)
        m_strText = *event->m_text;
    m_nRawLocation2 = event->m_text ? 1 : 0;
    if (event->m_secondText)
        m_strGUID = *event->m_secondText;
    m_nRawLocation3 = event->m_secondText ? 1 : 0;
    if (event->m_date)
        m_dtDate = *event->m_date;
    m_nRawLocation4 = event->m_date ? 1 : 0;
    if (event->m_flag)
        m_nFlags = *event->m_flag ? 1 : 0;
    // Marks the flag as present. A flag of false stores flags 0 and display location 1; a missing
    // flag stores 0 and 0, and ToEvent leaves it unset.
    m_nDisplayLocation = event->m_flag ? 1 : 0;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CQvDesignationCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nDesignationId);
    m_nContentID = static_cast<int32_t>(event->m_nTranscriptId);
    // The locations and the text serve readers of the row. ToEvent uses only the two ids and reads
    // the designation itself from its table.
    m_nRawLocation1 = static_cast<int32_t>(event->m_nStartLocation);
    m_nRawLocation2 = static_cast<int32_t>(event->m_nEndLocation);
    m_nRawLocation3 = 0;
    m_nRawLocation4 = 0;
    m_nDisplayLocation = static_cast<int32_t>(event->m_nDisplayLocationStart);
    m_strText = event->m_strExtraText;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CDesignationTypeCtrlEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (event)
        m_nObjectId = static_cast<int32_t>(event->m_nTypeId);
}

SCaseEventRecordBase::SCaseEventRecordBase(const CCustPropDefCtlrEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_definition.m_nId);
    // The definition is stored by id alone, but these two values belong to the event and could not
    // be reloaded, so they get columns of their own.
    m_nFlags = static_cast<uint32_t>(event->m_nTrailingA);
    m_nDisplayLocation = event->m_nTrailingB;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CNavigationCategoryEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_strGUID = event->m_strCategoryId;
    m_nContentID = event->m_nContentId;
    m_nColor = static_cast<int32_t>(event->m_nColor);
    m_nContentType = event->m_nContentType;
}

SCaseEventRecordBase::SCaseEventRecordBase(const CIssueEvent* event) : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    const CSimpleIssueData& issue = event->GetIssue();
    m_nObjectId = static_cast<int32_t>(issue.m_nIssueId);
    m_strText = issue.m_strName;
    m_nColor = static_cast<int32_t>(issue.m_nColor);
    // Raw locations 1 and 2 carry the two numbers of the issue. Every value that ToEvent needs for
    // this class is in the row, so an issue event is rebuilt without a lookup, even for an issue
    // that is gone.
    m_nRawLocation1 = issue.m_nNumberA;
    m_nRawLocation2 = issue.m_nNumberB;
    m_strGUID = issue.m_strGuid;
}

SCaseEventRecordBase::SCaseEventRecordBase(const kst::CAutoTagEvent* event)
    : SCaseEventRecordBase(static_cast<const CZelEvent*>(event))
{
    if (!event)
        return;
    m_nObjectId = static_cast<int32_t>(event->m_nObjectId);
    m_strText = event->m_strText;
    m_nRawLocation1 = event->m_nValue;
}

// Writes the class and then the number, for example 3900 : 9 for event 9 of class 3900.
void SCaseEventRecordBase::LogUnhandled() const
{
    LogError("Unhandled event type: " + std::to_string(m_nEventClass) + " : " + std::to_string(m_nEvent));
}

// Null when the registry or the manager is missing, both logged, or when the manager has no
// database to give, which is not logged here. Callers have to test the result; a database also
// proves that the registry is there, so they can search it without another check.
CKestrinDB* SCaseEventRecordBase::GetDB(const Registry& registry) const
{
    if (RegistryMissing(registry))
        return nullptr;
    IKestrinDBManager* manager = registry->Find<IKestrinDBManager>();
    if (!manager) {
        LogError("Failed to acquire the db manager");
        return nullptr;
    }
    return manager->GetDB(IKestrinDBManager::eDefaultUsage);
}

void SCaseEventRecordBase::FillCtrlEvent(CKstCtrlEvent* event) const
{
    if (!event)
        return;
    // The reverse of FromCtrlEvent for the fields that the event constructors do not take from the
    // record.
    event->m_bFlagC = GetFlag02();
    event->m_nLocation1 = m_nRawLocation1;
    event->m_bFlagA = GetFlag04();
    event->m_bFlagB = GetFlag08();
    event->m_bFlagD = GetFlag10();
    event->m_bFlagE = GetFlag20();
    event->m_nColor = static_cast<uint32_t>(m_nColor);
    event->m_nDisplayLocation = m_nDisplayLocation;
}

// The event class selects the type to build and thereby the meaning of each column. Null covers
// unknown classes as well as failed lookups, so a caller must expect it for any row.
std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToEvent(const Registry& registry) const
{
    const uint32_t objectId = static_cast<uint32_t>(m_nObjectId);
    // Stands in for the texts of an event that have no column, and so come back empty.
    const CString none;
    switch (m_nEventClass) {
    case CAnnotEvent::kClass:
        return ToAnnotationEvent(registry);
    case 3900: {
        auto event = std::make_unique<CKestrinDataUtilityEvent>(m_nEventClass, m_nEvent, m_nContentType, m_nContentID,
                                                                m_strGUID);
        event->m_nObjectId = objectId;
        event->m_strText = m_strText;
        // Same layout as in the constructor: flag 3 comes from raw location 4, because raw
        // location 3 holds the number.
        event->m_bFlag1 = m_nRawLocation1 != 0;
        event->m_bFlag2 = m_nRawLocation2 != 0;
        event->m_bFlag3 = m_nRawLocation4 != 0;
        event->m_bFlag4 = m_nDisplayLocation != 0;
        event->m_nNumber = m_nRawLocation3;
        event->m_dtDate = m_dtDate;
        return event;
    }
    case 8100:
    case 9000: {
        auto event = std::make_unique<CKstCtrlEvent>(m_nEventClass, m_nEvent, objectId, m_strGUID, m_dtDate, m_strText,
                                                     none, none, none, none, none, 0, 6, false, -1);
        FillCtrlEvent(event.get());
        return event;
    }
    case kst::CKestrinDocumentCtrlEvent::kClass: {
        auto event = std::make_unique<kst::CKestrinDocumentCtrlEvent>(m_nEvent, objectId, m_strGUID, m_dtDate, m_strText,
                                                                      none, none, none, none, none, 0, true);
        FillCtrlEvent(event.get());
        return event;
    }
    case kst::CKestrinPleadingCtrlEvent::kClass: {
        auto event = std::make_unique<kst::CKestrinPleadingCtrlEvent>(m_nEvent, objectId, m_strGUID, m_dtDate, m_strText,
                                                                      none, none, none, 0, true);
        FillCtrlEvent(event.get());
        return event;
    }
    case CGroupEvent::kClass:
        return ToDataGroupEvent(registry);
    case CRealTimeEvent::kClass: {
        // The event is created with a fixed number, whatever number the row holds; the rest comes
        // from the columns.
        auto event = std::make_unique<CRealTimeEvent>(kFlagsOnlyEvent);
        event->m_nId = m_nObjectId;
        event->m_strText = m_strGUID;
        event->m_nNumber = m_nRawLocation1;
        event->m_strSecondText = m_strText;
        return event;
    }
    case 8900:
        // A bare notice with a fixed event number; nothing else in the row is passed on.
        return std::make_unique<CZelEvent>(8900, kGroupContentChanged);
    case CWordIndexEvent::kClass:
        return std::make_unique<CWordIndexEvent>(m_nEventClass, m_nEvent);
    case COptionsControllerEvent::kClass:
        return std::make_unique<COptionsControllerEvent>(m_nEvent, m_nColor, static_cast<int32_t>(m_nFlags));
    case kst::CKeyFactCtlrEvent::kClass:
        return ToKeyFactCtlrEvent(registry);
    case kst::CCharacterCtlrEvent::kClass:
        return ToCharacterEvent(registry);
    case kst::CCaseInfoCtlrEvent::kClass:
        return ToCaseInfoEvent(registry);
    case CQvSummaryCtlrEvent::kClass:
        // The columns overwrite their part of the kept summary, and the parts without a column
        // stay as the record holds them. This changes the record's own m_summary although the
        // method is const.
        m_summary.m_nSummaryId = objectId;
        m_summary.m_nTranscriptId = static_cast<uint32_t>(m_nContentID);
        m_summary.m_nDisplayLocationStart = static_cast<uint32_t>(m_nRawLocation1);
        m_summary.m_nDisplayLocationEnd = static_cast<uint32_t>(m_nRawLocation2);
        m_summary.m_nStartLocation = static_cast<uint32_t>(m_nRawLocation3);
        m_summary.m_nEndLocation = static_cast<uint32_t>(m_nRawLocation4);
        m_summary.m_strSubject = m_strText;
        return std::make_unique<CQvSummaryCtlrEvent>(m_nEvent, m_summary);
    case kst::COutlineCtrlEvent::kClass:
        return ToOutlineCtlrEvent(registry);
    case kst::CSmartTagEvent::kClass: {
        auto event = std::make_unique<kst::CSmartTagEvent>(m_nContentType, static_cast<uint32_t>(m_nContentID), m_nEvent);
        // Empty text means that no single id was recorded, and the list stays empty.
        if (!m_strText.IsEmpty()) {
            int32_t id = 0;
            const std::string& text = m_strText.str();
            // Text that does not begin with a number, or one too large for 32 bits, leaves id at
            // 0, and that 0 is added to the list.
            std::from_chars(text.data(), text.data() + text.size(), id);
            event->m_ids.push_back(id);
        }
        return event;
    }
    case kst::CCharacterAliasEvent::kClass:
        return std::make_unique<kst::CCharacterAliasEvent>(static_cast<uint32_t>(m_nContentID), objectId, m_nEvent,
                                                           m_strText);
    case kst::CItemManagerEvent::kClass: {
        auto event = std::make_unique<kst::CItemManagerEvent>(m_nEvent, objectId, m_nContentType, m_nContentID,
                                                              m_nRawLocation1);
        // The markers decide, not the values: a text that was present but empty comes back as an
        // empty text, not as a missing one.
        if (m_nRawLocation2 != 0)
            event->m_text = m_strText;
        if (m_nRawLocation3 != 0)
            event->m_secondText = m_strGUID;
        if (m_nRawLocation4 != 0)
            event->m_date = m_dtDate;
        if (m_nDisplayLocation != 0)
            event->m_flag = m_nFlags != 0;
        return event;
    }
    case CQvDesignationCtlrEvent::kClass: {
        CTranscriptDesignationData designation;
        // The row of a deleted designation is gone from its table, so the two ids are all the
        // event can tell.
        if (m_nEvent == kDeleted) {
            designation.m_nDesignationId = objectId;
            designation.m_nTranscriptId = static_cast<uint32_t>(m_nContentID);
        } else if (CKestrinDB* db = GetDB(registry)) {
            CTranscriptDesignationQuerySet byId(db, CTranscriptDesignationQuerySet::EById::eDesignation, objectId);
            // When the designation cannot be read, the event is still returned, with default data
            // in it.
            if (byId.Open(false) && byId.MoveFirst()) {
                byId.GetTranscriptDesignationData(designation);
                // The type is a second lookup that needs the type id just read, so it has to come
                // after the designation.
                CDesignationTypeQuerySet type(db, designation.m_nTypeId);
                if (type.Open(false) && type.MoveFirst())
                    type.GetDesignationTypeData(designation.m_typeData);
            }
        }
        return std::make_unique<CQvDesignationCtlrEvent>(m_nEvent, designation);
    }
    case CDesignationTypeCtrlEvent::kClass: {
        CDesignationTypeData type;
        // Deletion carries the id alone; for other events the type is read, and an unreadable one
        // leaves default data in the event.
        if (m_nEvent == kDeleted) {
            type.m_nTypeId = objectId;
        } else if (CKestrinDB* db = GetDB(registry)) {
            CDesignationTypeQuerySet byId(db, objectId);
            if (byId.Open(false) && byId.MoveFirst())
                byId.GetDesignationTypeData(type);
        }
        return std::make_unique<CDesignationTypeCtrlEvent>(m_nEvent, type);
    }
    case CCustPropDefCtlrEvent::kClass: {
        CCustPropDefinition definition(objectId);
        if (m_nEvent != kDeleted) {
            CKestrinDB* db = GetDB(registry);
            // Leaving here also guards the registry access below, as GetDB gives no database
            // without a registry.
            if (!db)
                return nullptr;
            ICustPropDefReader* reader = registry->Find<ICustPropDefReader>();
            if (!reader) {
                LogError("Failed to acquire the custom property reader");
                return nullptr;
            }
            // A failed read may have filled part of the definition, so it is replaced by one that
            // holds just the id.
            if (!reader->ReadDefinition(*db, definition))
                definition = CCustPropDefinition(objectId);
        }
        auto event = std::make_unique<CCustPropDefCtlrEvent>(m_nEvent, definition);
        event->m_nTrailingA = static_cast<int32_t>(m_nFlags);
        event->m_nTrailingB = m_nDisplayLocation;
        return event;
    }
    case CNavigationCategoryEvent::kClass:
        return std::make_unique<CNavigationCategoryEvent>(m_nEvent, m_strGUID, m_nContentID,
                                                          static_cast<uint32_t>(m_nColor), m_nContentType);
    case CIssueEvent::kClass: {
        // The row keeps the issue's GUID text, not its numbering: it comes back as the GUID.
        auto event = std::make_unique<CIssueEvent>(objectId, m_strText, static_cast<uint32_t>(m_nColor), m_nEvent,
                                                   m_nRawLocation1, m_nRawLocation2, CString());
        event->m_data.m_strGuid = m_strGUID;
        return event;
    }
    case kst::CAutoTagEvent::kClass:
        // Each kind of event has its own constructor: a deletion takes the id and value, and an
        // addition takes the text as well. Any other number takes neither id nor text, and the tag
        // type selects that overload.
        if (m_nEvent == kDeleted)
            return std::make_unique<kst::CAutoTagEvent>(objectId, m_nRawLocation1);
        if (m_nEvent == kAdded)
            return std::make_unique<kst::CAutoTagEvent>(objectId, m_strText, m_nRawLocation1);
        return std::make_unique<kst::CAutoTagEvent>(kst::CAutoTagEvent::SByEventNumber{}, m_nEvent, m_nRawLocation1);
    default:
        LogUnhandled();
        return nullptr;
    }
}

// Combines the row with the annotation as it is now: the locations, note and content come from the
// row, while the user, issues and second text come from the loaded annotation. For a deletion
// nothing is loaded, so these three keep their defaults and the colour is the stored one.
std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToAnnotationEvent(const Registry& registry) const
{
    CAnnotationData loaded;
    CString attachment;
    std::vector<int32_t> issues;
    uint32_t color = static_cast<uint32_t>(m_nColor);
    if (m_nEvent != kDeleted) {
        if (RegistryMissing(registry))
            return nullptr;
        kst::IAnnotationManager* manager = registry->Find<kst::IAnnotationManager>();
        if (!manager) {
            LogError("Failed to acquire the annotation manager");
            return nullptr;
        }
        manager->LoadAnnotation(static_cast<uint32_t>(m_nObjectId), loaded);
        // With issue ids present the stored colour is used as it is. Without them the manager
        // works out the colour from the stored value and flag 01.
        if (!GetFlag40())
            issues.assign(loaded.m_issueIds.begin(), loaded.m_issueIds.end());
        else
            color = manager->GetAnnotationColor(static_cast<uint32_t>(m_nColor), GetFlag01(), -1);
        // The text is passed on only if the original event had one, even if the annotation has one
        // now.
        if (GetFlag80())
            attachment = loaded.m_strAttachment;
    }
    const CContentLocation location(static_cast<uint32_t>(m_nRawLocation1), static_cast<uint32_t>(m_nRawLocation2),
                                    static_cast<uint32_t>(m_nRawLocation3), static_cast<uint32_t>(m_nRawLocation4), 0,
                                    static_cast<uint32_t>(m_nDisplayLocation));
    return std::make_unique<CAnnotEvent>(m_nEvent, static_cast<uint32_t>(m_nObjectId), loaded.m_nUserId, attachment,
                                         m_nContentType, m_nContentID, color, location, GetFlag01(), false, false,
                                         !GetFlag40(), issues, 0, 0, m_strText, false);
}

std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToKeyFactCtlrEvent(const Registry& registry) const
{
    const uint32_t objectId = static_cast<uint32_t>(m_nObjectId);
    // No key fact is attached to a deletion, and no registry is needed for it.
    if (m_nEvent == kDeleted)
        return std::make_unique<kst::CKeyFactCtlrEvent>(objectId, m_nEvent, nullptr, 0u, -1);
    // This is the one event number for which the stored flags and content id are passed on; the
    // others get 0 and -1. It needs no key fact, so it too works without a registry.
    if (m_nEvent == kFlagsOnlyEvent)
        return std::make_unique<kst::CKeyFactCtlrEvent>(objectId, m_nEvent, nullptr, m_nFlags, m_nContentID);
    if (RegistryMissing(registry))
        return nullptr;
    kst::IKeyFactManager* manager = registry->Find<kst::IKeyFactManager>();
    if (!manager) {
        LogError("Failed to acquire the key fact manager");
        return nullptr;
    }
    CKeyFactInfo info;
    // The id has to be set before loading, since LoadKeyFact is given nothing else to find the key
    // fact by.
    info.SetKeyFactId(static_cast<int32_t>(objectId));
    manager->LoadKeyFact(info);
    return std::make_unique<kst::CKeyFactCtlrEvent>(objectId, m_nEvent, &info, 0u, -1);
}

std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToCharacterEvent(const Registry& registry) const
{
    const uint32_t objectId = static_cast<uint32_t>(m_nObjectId);
    if (m_nEvent == kDeleted)
        return std::make_unique<kst::CCharacterCtlrEvent>(objectId, m_nEvent, nullptr, 0, 1, 0);
    if (RegistryMissing(registry))
        return nullptr;
    ICharacterCtlr* controller = registry->Find<ICharacterCtlr>();
    if (!controller) {
        LogError("Failed to acquire the character controller");
        return nullptr;
    }
    CCharacterBasicInfo character;
    character.SetCharacterId(objectId);
    // A character that cannot be loaded gives no event at all, whereas the case info event is
    // still sent without its data.
    if (!controller->LoadCharacter(character)) {
        LogError("Failed to load character");
        LogUnhandled();
        return nullptr;
    }
    return std::make_unique<kst::CCharacterCtlrEvent>(objectId, m_nEvent, &character, 0, 1, 0);
}

std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToCaseInfoEvent(const Registry& registry) const
{
    if (RegistryMissing(registry))
        return nullptr;
    IActiveCase* activeCase = registry->Find<IActiveCase>();
    if (!activeCase) {
        LogError("Failed to acquire the active case");
        return nullptr;
    }
    CCaseInfoData info;
    // If the case info cannot be read, the event goes out with a null pointer in its place but
    // keeps its number and flags.
    const bool read = activeCase->GetCaseInfo(info, true);
    return std::make_unique<kst::CCaseInfoCtlrEvent>(m_nEvent, m_nFlags, read ? &info : nullptr);
}

// One event class covers two event types: adding, updating and deleting a group give a
// CGroupEvent, and a change of its content gives a CUpdateGroupContentEvent.
std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToDataGroupEvent(const Registry& registry) const
{
    switch (m_nEvent) {
    case kDeleted:
    case kAdded:
    case kUpdated: {
        auto event = std::make_unique<CGroupEvent>(m_nEvent);
        event->m_nGroupId = static_cast<uint32_t>(m_nObjectId);
        // A deletion returns before any lookup, with the group id but without the stored name.
        if (m_nEvent == kDeleted)
            return event;
        CKestrinDB* db = GetDB(registry);
        if (!db)
            return nullptr;
        IDataGroupEventFiller* filler = registry->Find<IDataGroupEventFiller>();
        if (!filler) {
            LogError("Failed to acquire the data group loader");
            return nullptr;
        }
        // Takes the name from the row first, so the event has one before the filler adds what it
        // reads from the case.
        event->m_strName = m_strText;
        filler->FillGroupEvent(*db, event->m_nGroupId, m_strText, *event);
        return event;
    }
    case kGroupContentChanged: {
        auto event = std::make_unique<CUpdateGroupContentEvent>(m_nContentType, m_nContentID, m_strText, m_strGUID,
                                                                m_nEvent);
        FillCtrlEvent(event.get());
        return event;
    }
    default:
        LogUnhandled();
        return nullptr;
    }
}

// The stored content type separates outlines (30) from references (32). Any other type, and an
// outline or reference that cannot be read, ends at the log entry at the bottom with a null
// result.
std::unique_ptr<CZelEvent> SCaseEventRecordBase::ToOutlineCtlrEvent(const Registry& registry) const
{
    const uint32_t objectId = static_cast<uint32_t>(m_nObjectId);
    if (m_nContentType == 30) {
        if (m_nEvent == kDeleted) {
            // The rest of m_outline is whatever the record already holds: the full outline if it
            // was built from an event, defaults if it came from a row.
            m_outline.m_nOutlineId = objectId;
            return std::make_unique<kst::COutlineCtrlEvent>(m_nEvent, m_outline);
        }
        if (RegistryMissing(registry))
            return nullptr;
        IKestrinUserInfo* user = registry->Find<IKestrinUserInfo>();
        if (!user) {
            LogError("Failed to get user info");
            return nullptr;
        }
        // A refusal gives no event and no log entry, unlike the failures around it. Deletions have
        // already returned above and do not depend on it.
        if (!user->HasPermission(false))
            return nullptr;
        CKestrinDB* db = GetDB(registry);
        // Reads into the record's own m_outline, so a successful read replaces the outline kept
        // from the event.
        if (db && COutlineQuerySet(db, objectId).ReadFirst(m_outline))
            return std::make_unique<kst::COutlineCtrlEvent>(m_nEvent, m_outline);
    } else if (m_nContentType == 32) {
        // The content id is the reference and the object id its outline, as the constructor stored
        // them. A deletion needs no more than this pair; otherwise the pair is the key for reading
        // the full reference.
        COutlineReferenceData reference(static_cast<uint32_t>(m_nContentID), objectId);
        if (m_nEvent == kDeleted)
            return std::make_unique<kst::COutlineCtrlRefEvent>(kDeleted, reference, 0);
        CKestrinDB* db = GetDB(registry);
        if (db && COutlineReferenceQuerySet(db, reference.m_nOutlineId, reference.m_nReferenceId).ReadFirst(reference))
            return std::make_unique<kst::COutlineCtrlRefEvent>(m_nEvent, reference, 0);
    }
    LogUnhandled();
    return nullptr;
}
