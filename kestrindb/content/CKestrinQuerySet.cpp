/*
 * Adds loaded rows, hooks and events to the updateable query set. Apart from MoveTo, a move or
 * find that succeeds is followed by LoadCurrentRecord, whose failure also makes the call false.
 * Each write runs in a fixed order: before-event, before-hook, the base's write, after-hook, and
 * an after-event if the write succeeded. Sort orders and id lists are handed to the base as
 * modifiers of the query.
 */
#include "kestrindb/content/CKestrinQuerySet.h"

#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "platform/devkitcx/CCXLogger.h"

#include <memory>
#include <new>

namespace {
struct SEventTable {
    int dataType;
    int tableId;
};
constexpr SEventTable kEventTables[] = {
    {0, 0},   {2, 1},   {3, 4},   {12, 7},  {16, 2},  {17, 3},  {19, 9},  {20, 8},  {21, 10}, {22, 14}, {24, 19},
    {26, 23}, {27, 27}, {28, 31}, {29, 32}, {30, 25}, {32, 26}, {33, 29}, {34, 28}, {35, 37}, {36, 38}, {37, 40},
    {38, 39}, {43, 49}, {44, 50}, {46, 52}, {47, 53}, {48, 56}, {49, 54}, {51, 12}, {53, 58},
};
} // namespace

CKestrinQuerySet::CKestrinQuerySet(IKestrinDB* database)
    : CCorvantisUpdateableQuerySet(database), m_pKestrinDB(database)
{
}

bool CKestrinQuerySet::Open(bool useWriter)
{
    if (m_pKestrinDB && !m_pKestrinDB->IsOpen())
        return false;
    return CCorvantisUpdateableQuerySet::Open(useWriter);
}

bool CKestrinQuerySet::ReQuery()
{
    // An order set before this call does not carry over into the new query.
    ClearSortInfo();
    return CCorvantisUpdateableQuerySet::ReQuery();
}

bool CKestrinQuerySet::MoveFirst()
{
    return CCorvantisUpdateableQuerySet::MoveFirst() && LoadCurrentRecord();
}

bool CKestrinQuerySet::MoveLast()
{
    return CCorvantisUpdateableQuerySet::MoveLast() && LoadCurrentRecord();
}

bool CKestrinQuerySet::MoveNext()
{
    return CCorvantisUpdateableQuerySet::MoveNext() && LoadCurrentRecord();
}

bool CKestrinQuerySet::MovePrevious()
{
    return CCorvantisUpdateableQuerySet::MovePrevious() && LoadCurrentRecord();
}

bool CKestrinQuerySet::Move(long rows)
{
    return CCorvantisUpdateableQuerySet::Move(rows) && LoadCurrentRecord();
}

bool CKestrinQuerySet::MoveTo(long rowIndex)
{
    // Standing on the wanted row already saves the move, except for row 0, which goes to the base
    // every time.
    if (rowIndex != 0 && IsOpen() && rowIndex == GetCurrentRow())
        return true;
    return CCorvantisUpdateableQuerySet::MoveTo(rowIndex);
}

bool CKestrinQuerySet::FindNum(int32_t fieldId, int32_t tableId, unsigned long value)
{
    return CCorvantisUpdateableQuerySet::FindNum(fieldId, tableId, value) && LoadCurrentRecord();
}

bool CKestrinQuerySet::FindString(int32_t fieldId, int32_t tableId, const char* text, bool like)
{
    return CCorvantisUpdateableQuerySet::FindString(fieldId, tableId, text, like) && LoadCurrentRecord();
}

int CKestrinQuerySet::GetEventTableId() const
{
    const int type = GetDataType();
    for (const SEventTable& e : kEventTables)
        if (e.dataType == type)
            return e.tableId;
    // Raise still sends events for an unlisted type, with table -1, but AddNew then does not read
    // the new row's id.
    return -1;
}

CZelEvent* CKestrinQuerySet::CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType)
{
    return new (std::nothrow) CKestrinDBEvent(eventNumber, tableId, objectId, static_cast<uint32_t>(dataType));
}

uint32_t CKestrinQuerySet::GetInsertedObjectId()
{
    // A direct SQL writer reports the id itself, and a negative one keeps the old m_nObjectId;
    // otherwise the id is read from column 0 of the first table, so m_tables must not be empty.
    if (IUpdateableRecordset* writer = GetRecordWriter(); writer && writer->IsDirectSQL())
        return writer->GetNewRecordId() >= 0 ? static_cast<uint32_t>(writer->GetNewRecordId()) : m_nObjectId;
    return static_cast<uint32_t>(GetFieldLong(m_tables.front(), 0));
}

void CKestrinQuerySet::SendEvent(CZelEvent* event)
{
    if (m_pKestrinDB && m_bSendEvents && event)
        m_pKestrinDB->SendEvent(*event);
}

void CKestrinQuerySet::Raise(int eventNumber, uint32_t objectId)
{
    // An event that would not be sent is not made: a set that writes many rows raises two a row.
    if (GetDataType() == -1 || !m_pKestrinDB || !m_bSendEvents || !m_pKestrinDB->SendsEvents())
        return;
    std::unique_ptr<CZelEvent> event(CreateEvent(eventNumber, GetEventTableId(), objectId, GetDataType()));
    SendEvent(event.get());
}

void CKestrinQuerySet::DropPendingEdit()
{
    // A row whose values were refused stays pending in the record set, and its next AddNew or
    // Update would save it after all.
    if (!IsOpen() || !GetRecordWriter())
        return;
    // A failing cancel is only logged, so that Update and AddNew still reach their after-hook and
    // answer false.
    try {
        GetRecordWriter()->CancelUpdate();
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_WARN, e.Description());
    }
}

bool CKestrinQuerySet::Update()
{
    Raise(eBeforeUpdate, m_nObjectId);
    OnBeforeSave(false);
    const bool ok = CCorvantisUpdateableQuerySet::Update();
    if (!ok)
        DropPendingEdit();
    // Runs after a failed write too, so whatever OnBeforeSave set up can be undone; the edit is
    // dropped by then.
    OnAfterSave(false);
    // The after-events say what happened: the case's event log replays them.
    if (ok)
        Raise(eAfterUpdate, m_nObjectId);
    return ok;
}

bool CKestrinQuerySet::AddNew()
{
    Raise(eBeforeInsert, 0);
    OnBeforeSave(true);
    const bool ok = CCorvantisUpdateableQuerySet::AddNew();
    if (!ok)
        DropPendingEdit();
    // Must come before the hook and the after-event, which carries the new id. The test for tables
    // guards the front() in GetInsertedObjectId.
    if (ok && GetEventTableId() != -1 && !m_tables.empty())
        m_nObjectId = GetInsertedObjectId();
    OnAfterSave(true);
    if (ok)
        Raise(eAfterInsert, m_nObjectId);
    return ok;
}

bool CKestrinQuerySet::DeleteCurrentRecord()
{
    Raise(eBeforeDelete, m_nObjectId);
    OnBeforeDelete();
    const bool ok = CCorvantisUpdateableQuerySet::DeleteCurrentRecord();
    OnAfterDelete();
    if (ok)
        Raise(eAfterDelete, m_nObjectId);
    return ok;
}

void CKestrinQuerySet::SetSortInfo(int32_t tableId, int32_t fieldId, const CSortInfo* sort)
{
    ClearSortInfo();
    if (sort) {
        AddModifier(sort);
        return;
    }
    CDefaultSorter* sorter = CDefaultSorter::GetDefaultSorter();
    std::unique_ptr<CSortInfo> primary;
    if (!sorter || !sorter->GetPrimarySort(tableId, primary, GetSortContext())) {
        // The items here and below die with this method, so it counts on AddModifier not holding
        // on to the pointers.
        CSortInfo byField(tableId, fieldId, true);
        AddModifier(&byField);
        return;
    }
    AddModifier(primary.get());
    std::unique_ptr<CSortInfo> secondary;
    if (sorter->GetSecondarySort(tableId, secondary, GetSortContext()))
        AddModifier(secondary.get());
}

void CKestrinQuerySet::AddIdListRestriction(int32_t tableId, int32_t fieldId, const std::vector<unsigned long>& ids)
{
    // An empty list must match nothing, yet adding no restriction would let every row through. One
    // column cannot equal both 1 and 2, so the pair selects no row.
    if (ids.empty()) {
        CDataRestriction one(tableId, fieldId, 1, rkEquals), two(tableId, fieldId, 2, rkEquals);
        AddModifier(&one);
        AddModifier(&two);
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        CDataRestriction r(tableId, fieldId, static_cast<int32_t>(ids[i]), rkEquals);
        // The brackets hold the OR chain together against other restrictions: 4, 7, 9 become (id =
        // 4 OR id = 7 OR id = 9), and a single id gets both brackets.
        if (i == 0)
            ++r.m_nOpenParens;
        if (i + 1 == ids.size())
            ++r.m_nCloseParens;
        else
            r.m_bOr = true;
        AddModifier(&r);
    }
}

int CKestrinQuerySet::GetCaseProjectId() const
{
    return m_pKestrinDB ? m_pKestrinDB->GetCaseId() : 1;
}

// True in every case: a row that fails to load ends the walk, and the ids gathered so far stand.
bool CollectObjectIds(CKestrinQuerySet& set, std::vector<unsigned long>& ids)
{
    ids.clear();
    if (set.IsEmpty())
        return true;
    if (!set.MoveFirst())
        return true;
    while (!set.IsEOF()) {
        ids.push_back(set.m_nObjectId);
        if (!set.MoveNext())
            break;
    }
    return true;
}
