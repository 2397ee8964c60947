/*
 * Extends an updatable query set so that a move also loads the row, a write is announced to
 * listeners and a new row gets an id. Ids come from the database's allocator or, without one, from
 * the counters in the NextIds row, which is itself read and updated through such a record set.
 * RowId carries the current or newly drawn id to the events, and m_defaultItems marks which sort
 * items belong to Requery and not to the caller.
 */
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

#include "kestrinconverter/support/CKestrinDBEventSender.h"
#include "kestrinconverter/tables/CDefaultSorter.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

#include <algorithm>
#include <limits>

namespace KestrinConv {

CKestrinChangeEvent::CKestrinChangeEvent(int32_t category, int32_t tableIndex, uint32_t rowId, int32_t eventKey)
    : CZelEvent(EventClassOfDataType(tableIndex), category), RowId(rowId), EventKey(eventKey)
{
}

CKestrinAdoRecordset::CKestrinAdoRecordset(CKestrinQueryDatabase* db, uint8_t flag)
    : CConverterUpdateableQuerySet(db), ConstructionFlag(flag), m_db(db)
{
}

uint32_t CKestrinAdoRecordset::GetCaseId() const
{
    return m_db ? m_db->GetCaseId() : 1;
}

bool CKestrinAdoRecordset::Open()
{
    return m_db && m_db->GetOpenState() == 1 && CConverterUpdateableQuerySet::Open();
}

bool CKestrinAdoRecordset::Requery()
{
    auto& items = SortItems();
    // Items are matched by address, so a caller's own item on the same column survives. With a
    // caller's item A in mode 2, a requery can give A, primary, secondary; the next one removes
    // the last two before adding new ones, or they would pile up.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const std::unique_ptr<CQuerySortItem>& item) {
                                   return std::find(m_defaultItems.begin(), m_defaultItems.end(), item.get()) !=
                                          m_defaultItems.end();
                               }),
                items.end());
    m_defaultItems.clear();
    const int32_t mode = GetSortMode();
    const CDefaultSorter* sorter = mode == 2 || mode == 3 ? GetDefaultSorter() : nullptr;
    std::unique_ptr<CQuerySortItem> key;
    if (sorter && sorter->GetPrimarySort(GetTableIndex(), key, mode)) {
        // The address is taken before the move leaves key empty. The item itself stays in place,
        // so the noted pointer holds for as long as SortItems owns the item.
        m_defaultItems.push_back(key.get());
        items.push_back(std::move(key));
        if (sorter->GetSecondarySort(GetTableIndex(), key, mode)) {
            m_defaultItems.push_back(key.get());
            items.push_back(std::move(key));
        }
    }
    return CConverterUpdateableQuerySet::Requery();
}

// The base set has already moved when LoadRow fails, so false does not mean that the position is
// unchanged; the same goes for the other moves and finds.
bool CKestrinAdoRecordset::MoveFirst()
{
    return Loaded(CConverterUpdateableQuerySet::MoveFirst());
}

bool CKestrinAdoRecordset::MoveLast()
{
    return Loaded(CConverterUpdateableQuerySet::MoveLast());
}

bool CKestrinAdoRecordset::MoveNext()
{
    return Loaded(CConverterUpdateableQuerySet::MoveNext());
}

bool CKestrinAdoRecordset::MovePrevious()
{
    return Loaded(CConverterUpdateableQuerySet::MovePrevious());
}

bool CKestrinAdoRecordset::Move(int32_t rows)
{
    return Loaded(CConverterUpdateableQuerySet::Move(rows));
}

bool CKestrinAdoRecordset::FindLong(int32_t tableId, int32_t fieldId, int32_t value)
{
    return Loaded(CConverterUpdateableQuerySet::FindLong(tableId, fieldId, value));
}

bool CKestrinAdoRecordset::FindText(int32_t tableId, int32_t fieldId, const std::string& text, bool like)
{
    return Loaded(CConverterUpdateableQuerySet::FindText(tableId, fieldId, text, like));
}

std::unique_ptr<CKestrinChangeEvent> CKestrinAdoRecordset::MakeChangeEvent(int32_t category, int32_t tableIndex,
                                                                           uint32_t rowId, int32_t eventKey) const
{
    return std::make_unique<CKestrinChangeEvent>(category, tableIndex, rowId, eventKey);
}

void CKestrinAdoRecordset::Send(int32_t category, uint32_t rowId)
{
    if (!m_db || !EventsEnabled)
        return;
    // A derived set can return null from MakeChangeEvent to keep a change quiet. The event is
    // destroyed when this statement ends, so a listener that needs it later must hold a Clone.
    if (std::unique_ptr<CKestrinChangeEvent> event = MakeChangeEvent(category, GetTableIndex(), rowId, GetEventKey()))
        m_db->SendChangeEvent(*event);
}

// The after hook and event follow a write that was done: a listener never hears of a row that
// was not written or not deleted.
bool CKestrinAdoRecordset::UpdateRecord()
{
    // Sent before the outcome is known: when the write fails, listeners have had this event and no
    // after event follows.
    Send(kBeforeUpdate, RowId);
    BeforeWrite(false);
    if (!CConverterUpdateableQuerySet::UpdateRecord())
        return false;
    AfterWrite(false);
    Send(kAfterUpdate, RowId);
    return true;
}

bool CKestrinAdoRecordset::InsertRecord()
{
    // The id is sent as 0 because the new row's id may not have been drawn yet; the after event
    // carries it.
    Send(kBeforeInsert, 0);
    BeforeWrite(true);
    if (!CConverterUpdateableQuerySet::InsertRecord())
        return false;
    AfterWrite(true);
    Send(kAfterInsert, RowId);
    return true;
}

bool CKestrinAdoRecordset::DeleteRecord()
{
    Send(kBeforeDelete, RowId);
    BeforeDelete();
    if (!CConverterUpdateableQuerySet::DeleteRecord())
        return false;
    AfterDelete();
    Send(kAfterDelete, RowId);
    return true;
}

bool CKestrinAdoRecordset::AllocateRowId()
{
    if (IdAllocated)
        return true;
    if (!m_db)
        return false;
    uint32_t id = 0;
    bool allocated = false;
    if (m_db->HasIdAllocator()) {
        allocated = m_db->AllocateId(GetTableIndex(), id);
    } else {
        // Advancing the counter is an update like any other, so it sends its own pair of events,
        // for table 3 with row id 0 and event key -1.
        CNextIdsRecordset ids(m_db);
        allocated = ids.AllocateFromNextIds(GetTableIndex(), id);
    }
    // A failed draw leaves RowId at its former value.
    if (allocated)
        RowId = id;
    return allocated;
}

void CKestrinAdoRecordset::SetSortOrder(const SKestrinSortSpec& spec)
{
    SortItems().clear();
    // The noted pointers refer to items just destroyed. What is added below is not noted, so
    // Requery treats it as the caller's own and keeps it.
    m_defaultItems.clear();
    if (spec.Item) {
        AddModifier(spec.Item);
        return;
    }
    const CDefaultSorter* sorter = GetDefaultSorter();
    std::unique_ptr<CQuerySortItem> key;
    if (!sorter || !sorter->GetPrimarySort(spec.TableId, key, GetSortMode())) {
        CQuerySortItem plain(spec.TableId, spec.FieldId, true);
        AddModifier(&plain);
        return;
    }
    SortItems().push_back(std::move(key));
    if (sorter->GetSecondarySort(spec.TableId, key, GetSortMode()))
        SortItems().push_back(std::move(key));
}

void CKestrinAdoRecordset::RestrictToList(int32_t tableId, int32_t fieldId, const std::vector<int32_t>& values)
{
    if (values.empty()) {
        // = 1 AND = 2: no row passes.
        CQueryCondition one(tableId, fieldId, 1, CQueryCondition::kEqual);
        CQueryCondition two(tableId, fieldId, 2, CQueryCondition::kEqual);
        AddModifier(&one);
        AddModifier(&two);
        return;
    }
    // Values 4, 9 and 11 give (c = 4 OR c = 9 OR c = 11). The parentheses keep the ORs apart from
    // conditions added before or after, and the last term carries no OR, so that it does not link
    // to what follows. A single value opens and closes on the same term.
    for (size_t i = 0; i < values.size(); ++i) {
        CQueryCondition c(tableId, fieldId, values[i], CQueryCondition::kEqual);
        const bool last = i + 1 == values.size();
        c.OpenParentheses = i == 0 ? 1 : 0;
        c.CloseParentheses = last ? 1 : 0;
        c.OrWithNext = !last;
        AddModifier(&c);
    }
}

namespace {
// The NextIds row of the schema.
constexpr int32_t kProjId = 0;
constexpr int32_t kCounterCount = 18;
constexpr uint32_t kFirstId = 20;
constexpr int kSetTries = 20;

// The NextIds field of each table index from 0 on; -1 where there is none.
constexpr int32_t kCounters[] = {-1, 5, 6, -1, 11, 3, 2, 7, 8, 9, 10, 4, 12, 13, 14, 15, 16, 17, 18};
} // namespace

CNextIdsRecordset::CNextIdsRecordset(CKestrinQueryDatabase* db) : CKestrinAdoRecordset(db)
{
    for (int32_t field = kProjId; field <= kCounterCount; ++field)
        AddField(kNextIdsTable, field);
    KeyTableId = kNextIdsTable;
    KeyFieldId = kProjId;
    CQueryCondition firstCase(kNextIdsTable, kProjId, 1, CQueryCondition::kEqual);
    AddModifier(&firstCase);
    CQuerySortItem byCase(kNextIdsTable, kProjId, true);
    AddModifier(&byCase);
}

// Index 4 gives field 11, while index 3, the NextIds table itself, and any index outside 0 to 18
// give -1.
int32_t CNextIdsRecordset::CounterOf(int32_t tableIndex)
{
    if (tableIndex < 0 || static_cast<size_t>(tableIndex) >= std::size(kCounters))
        return -1;
    return kCounters[tableIndex];
}

bool CNextIdsRecordset::AllocateFromNextIds(int32_t tableIndex, uint32_t& id)
{
    const int32_t counter = CounterOf(tableIndex);
    if (counter < 0 || !Open() || !MoveFirst())
        return false;
    const uint32_t value = GetFieldLong(kNextIdsTable, counter);
    // The counter's last value would leave it at 0, from which the ids given already come again.
    if (value == std::numeric_limits<uint32_t>::max()) {
        Close();
        return false;
    }
    // A counter of 0 gives id 20 and stores 21; the next call gives 21 and stores 22. The id is
    // filled in before the counter is written, so callers must go by the return value, as
    // AllocateRowId does.
    id = value > kFirstId ? value : kFirstId;
    bool set = false;
    for (int i = 0; i < kSetTries && !set; ++i)
        set = SetFieldULong(id + 1, kNextIdsTable, counter);
    // An id whose counter was not advanced would be given again.
    const bool updated = set && UpdateRecord();
    Close();
    return updated;
}

} // namespace KestrinConv
