/*
 * Holds the stored default order that CKestrinQuerySet::SetSortInfo turns to when its caller gives
 * none. SlotOf and TableOfSlot are each other's inverse and map one slot, issues in view 1;
 * lookups for anything else answer false. The shared sorter is built with defaults, loaded over
 * them on first use and saved by its destructor, so changes made with SetSortSettings stay in
 * memory until then or until Save is called.
 */
#include "kestrindb/content/CDefaultSorter.h"

#include "kestrindb/core/KestrinSchema.h"

#include <new>

namespace {
constexpr int kIssueTable = 3;
constexpr int kIssueName = 2;
constexpr int kIssueSlot = 9;
constexpr int kCaseTableLimit = 68;

std::unique_ptr<CDefaultSorter>& Sorter()
{
    static std::unique_ptr<CDefaultSorter> sorter;
    return sorter;
}

// First index: first or second item; second index: table, field, direction. Stored values are
// found by these texts, so a changed suffix loses sight of what was saved before.
const char* const kSuffixes[2][3] = {{"_SortTbl1", "_SortFld1", "_SortDes1"}, {"_SortTbl2", "_SortFld2", "_SortDes2"}};
} // namespace

CDefaultSorter* CDefaultSorter::GetDefaultSorter()
{
    std::unique_ptr<CDefaultSorter>& sorter = Sorter();
    if (!sorter) {
        sorter.reset(new (std::nothrow) CDefaultSorter());
        if (sorter)
            sorter->Load("Registry");
    }
    return sorter.get();
}

void CDefaultSorter::ReleaseDefaultSorter()
{
    Sorter().reset();
}

CDefaultSorter::CDefaultSorter()
{
    // Both items name the same column, so until other settings are loaded GetSecondarySort answers
    // false and issues sort by field 2 alone, descending.
    m_first[kIssueSlot] = {kIssueTable, kIssueName, true};
    m_second[kIssueSlot] = {kIssueTable, kIssueName, true};
}

CDefaultSorter::~CDefaultSorter()
{
    // Inside a destructor the call goes to this class's Save, even for a derived object, and it
    // runs for any instance, not just the shared one.
    Save("Registry");
}

int CDefaultSorter::SlotOf(int tableId, int view)
{
    return tableId == kIssueTable && view == 1 ? kIssueSlot : -1;
}

int CDefaultSorter::TableOfSlot(int slot, int& view)
{
    if (slot != kIssueSlot)
        return -1;
    view = 1;
    return kIssueTable;
}

const char* CDefaultSorter::ViewText(int view)
{
    switch (view) {
    case 1: return "_Default";
    case 2: return "_Details";
    case 3: return "_Details2";
    default: return "";
    }
}

std::string CDefaultSorter::ValueName(const std::string& tableName, int view, const char* suffix)
{
    return tableName + ViewText(view) + suffix;
}

bool CDefaultSorter::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        int view = 0;
        const int table = TableOfSlot(slot, view);
        if (table < 0 || table >= kCaseTableLimit)
            continue;
        const std::string name = GetKestrinSchema().GetTableName(table).str();
        for (int which = 0; which < 2; ++which) {
            SItem& item = which == 0 ? m_first[slot] : m_second[slot];
            // The item's present value goes in as the fallback as well, so a missing entry leaves
            // the constructor's order in place.
            ReadInt(ValueName(name, view, kSuffixes[which][0]).c_str(), item.table, item.table);
            ReadInt(ValueName(name, view, kSuffixes[which][1]).c_str(), item.field, item.field);
            ReadBool(ValueName(name, view, kSuffixes[which][2]).c_str(), item.descending, item.descending);
        }
    }
    return true;
}

bool CDefaultSorter::Save(const char* fileName)
{
    CZelSettings::Save(fileName);
    bool ok = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        int view = 0;
        const int table = TableOfSlot(slot, view);
        if (table < 0 || table >= kCaseTableLimit)
            continue;
        const std::string name = GetKestrinSchema().GetTableName(table).str();
        for (int which = 0; which < 2; ++which) {
            const SItem& item = which == 0 ? m_first[slot] : m_second[slot];
            // &= rather than && keeps writing after a failure, so one bad value does not cost the
            // others.
            ok &= WriteInt(ValueName(name, view, kSuffixes[which][0]).c_str(), item.table);
            ok &= WriteInt(ValueName(name, view, kSuffixes[which][1]).c_str(), item.field);
            ok &= WriteInt(ValueName(name, view, kSuffixes[which][2]).c_str(), item.descending ? 1 : 0);
        }
    }
    return ok;
}

bool CDefaultSorter::GetPrimarySort(int tableId, std::unique_ptr<CSortInfo>& sort, int view)
{
    const int slot = SlotOf(tableId, view);
    if (slot < 0)
        return false;
    const SItem& item = m_first[slot];
    // CSortInfo takes ascending where the item holds descending, hence the negation: the default
    // item becomes (3, 2, false).
    sort = std::make_unique<CSortInfo>(item.table, item.field, !item.descending);
    return true;
}

bool CDefaultSorter::GetSecondarySort(int tableId, std::unique_ptr<CSortInfo>& sort, int view)
{
    const int slot = SlotOf(tableId, view);
    if (slot < 0)
        return false;
    const SItem& first = m_first[slot];
    const SItem& second = m_second[slot];
    // A second sort on the same column could not order anything further; the direction is left out
    // of the comparison because it would not change that.
    if (second.table == first.table && second.field == first.field)
        return false;
    sort = std::make_unique<CSortInfo>(second.table, second.field, !second.descending);
    return true;
}

bool CDefaultSorter::GetSortSettings(int tableId, int& table, int& field, bool& descending, bool first, int view)
{
    const int slot = SlotOf(tableId, view);
    if (slot < 0) {
        table = 0;
        field = 0;
        descending = true;
        return false;
    }
    const SItem& item = first ? m_first[slot] : m_second[slot];
    table = item.table;
    field = item.field;
    descending = item.descending;
    return true;
}

bool CDefaultSorter::SetSortSettings(int tableId, int table, int field, bool descending, bool first, int view)
{
    const int slot = SlotOf(tableId, view);
    if (slot < 0)
        return false;
    (first ? m_first[slot] : m_second[slot]) = {table, field, descending};
    return true;
}
