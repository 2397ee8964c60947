/*
 * Answers requests for a primary or secondary sort key by data type and view. The constructor
 * fills two arrays indexed by slot, first with built-in columns and then with the registry values
 * laid over them; nothing changes them afterwards. A request runs from SlotOf to the stored column
 * and on to MakeKey, which checks the column against the schema before it allocates a key.
 * GetDefaultSorter shares one instance, so registry values changed later are not seen by it.
 */
#include "kestrinconverter/tables/CDefaultSorter.h"

#include "kestrinconverter/support/KestrinProjectEnvironment.h"
#include "kestrinconverter/tables/CComputedSortItem.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/registry/RegKeyHandle.h"

#include <new>

namespace KestrinConv {

namespace {

// The data types of the database, whose names begin the value names.
const char* const kDataTypeNames[] = {
    "CaseCX",          "TranscriptsCX",  "TranscriptTOCEntryCX", "NextIds",      "IssueSettingsCX",
    "AllAnnotCX",      "IssueCX",        "IssuesListCX",         "SearchGroupCX", "GroupMemberCX",
    "ReportsCX",       "UserCX",         "OfflineTxsCX",         "DocumentsCX",  "BundleCX",
    "OfflineDocsCX",   "UserListCX",     "MachineLookupCX",      "NameCX",
};

// Value numbers 0 to 2 belong to the primary column and 3 to 5 to the secondary, which is why
// LoadValues starts column i at 3 * i.
const char* const kValueSuffixes[] = {"_SortTbl1", "_SortFld1", "_SortDes1", "_SortTbl2", "_SortFld2", "_SortDes2"};

struct SSlot {
    int32_t dataType;
    int32_t viewType;
};
// The position here is the slot number used by m_primary, m_secondary and ValueName. Each data
// type must also be a valid index into kDataTypeNames.
const SSlot kSlots[CDefaultSorter::kSlotCount] = {{5, 2}, {9, 2}, {2, 2}, {8, 2}, {6, 2},
                                                   {2, 3}, {13, 2}, {10, 2}, {1, 2}, {6, 1}};

const char* ViewSuffix(int32_t viewType)
{
    switch (viewType) {
    case 1: return "_Default";
    case 2: return "_Details";
    case 3: return "_Details2";
    default: return "";
    }
}

struct SDefaults {
    int32_t table1, field1, table2, field2;
};

// The built-in columns depend on the data type alone; both directions are descending.
SDefaults DefaultsOf(int32_t dataType)
{
    // Where both pairs are equal, as in {2, 4, 2, 4}, GetSecondarySort gives no key unless the
    // registry makes the columns differ.
    switch (dataType) {
    case 5: return {1, 7, 5, 18};
    case 9:
    case 1: return {1, 7, 1, 7};
    case 2: return {2, 4, 2, 4};
    case 8: return {8, 3, 8, 3};
    case 6: return {6, 3, 4, 4};
    case 13: return {13, 3, 13, 3};
    case 10: return {10, 4, 10, 14};
    default: return dataType < 1 ? SDefaults{0, 0, 0, 0} : SDefaults{dataType, 0, dataType, 0};
    }
}

// A 4-byte number of the section, or nothing: a value of another type or size is not read.
bool ReadNumber(HKEY section, const std::string& name, int32_t& value)
{
    DWORD data = 0, size = sizeof data, type = 0;
    // The call gets the size of data, so a longer value fails instead of overrunning it. A shorter
    // value or one of another type can still succeed, hence the two further checks.
    if (RegQueryValueExA(section, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return false;
    value = static_cast<int32_t>(data);
    return true;
}

} // namespace

CDefaultSorter::CDefaultSorter()
{
    // Defaults must be in place before LoadValues, which replaces only the numbers it can read.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SDefaults d = DefaultsOf(kSlots[slot].dataType);
        m_primary[slot] = {d.table1, d.field1, true};
        m_secondary[slot] = {d.table2, d.field2, true};
    }
    LoadValues();
}

HKEY CDefaultSorter::OpenRootKey()
{
    HKEY root = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kConverterRegistryRoot, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &root, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return root;
}

void CDefaultSorter::LoadValues()
{
    RegKeyHandle section(OpenSection());
    if (!section.Valid())
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SColumn* columns[2] = {&m_primary[slot], &m_secondary[slot]};
        for (int i = 0; i < 2; ++i) {
            int32_t number = 0;
            // Table, field and direction are replaced independently, so a slot can combine a
            // user's table with a built-in field; MakeKey refuses the pair if the schema does not
            // know it. For slot 0 and i = 1 the first name read is AllAnnotCX_Details_SortTbl2.
            if (ReadNumber(section.Get(), ValueName(slot, 3 * i), number))
                columns[i]->table = number;
            if (ReadNumber(section.Get(), ValueName(slot, 3 * i + 1), number))
                columns[i]->field = number;
            if (ReadNumber(section.Get(), ValueName(slot, 3 * i + 2), number))
                columns[i]->descending = number != 0;
        }
    }
}

int CDefaultSorter::SlotOf(int32_t dataType, int32_t viewType)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (kSlots[slot].dataType == dataType && kSlots[slot].viewType == viewType)
            return slot;
    return -1;
}

std::string CDefaultSorter::ValueName(int slot, int value)
{
    if (slot < 0 || slot >= kSlotCount || value < 0 || value >= 6)
        return {};
    // Slot 9 is {6, 1}, so its value 5 is named IssueCX_Default_SortDes2.
    return std::string(kDataTypeNames[kSlots[slot].dataType]) + ViewSuffix(kSlots[slot].viewType) +
           kValueSuffixes[value];
}

bool CDefaultSorter::MakeKey(const SColumn& column, int32_t dataType, int32_t viewType,
                             std::unique_ptr<CQuerySortItem>& key) const
{
    // The numbers may come from the registry: only a column the schema names becomes SQL text.
    if (!QuerySchemaKnows(column.table, column.field))
        return false;
    // The stored flag means descending and is passed inverted to both kinds of item. A failed
    // allocation leaves key null, which becomes false below.
    if (viewType == 2 || viewType == 3)
        key.reset(new (std::nothrow) CComputedSortItem(column.table, column.field, !column.descending, dataType));
    else
        key.reset(new (std::nothrow) CQuerySortItem(column.table, column.field, !column.descending));
    return key != nullptr;
}

bool CDefaultSorter::GetPrimarySort(int32_t dataType, std::unique_ptr<CQuerySortItem>& key, int32_t viewType) const
{
    // Cleared first, so a refused request does not leave the caller holding an earlier key.
    key.reset();
    const int slot = SlotOf(dataType, viewType);
    return slot >= 0 && MakeKey(m_primary[slot], dataType, viewType, key);
}

bool CDefaultSorter::GetSecondarySort(int32_t dataType, std::unique_ptr<CQuerySortItem>& key, int32_t viewType) const
{
    key.reset();
    const int slot = SlotOf(dataType, viewType);
    if (slot < 0)
        return false;
    const SColumn& first = m_primary[slot];
    const SColumn& second = m_secondary[slot];
    // Directions are not compared: the same column with the opposite direction is refused as well.
    if (second.table == first.table && second.field == first.field)
        return false;
    return MakeKey(second, dataType, viewType, key);
}

CDefaultSorter* GetDefaultSorter()
{
    // Never destroyed: data sets may ask for keys while the process ends.
    static CDefaultSorter* const sorter = new (std::nothrow) CDefaultSorter();
    // The static is initialized once, even when first calls run concurrently; a null from a failed
    // allocation therefore stays null for later calls.
    return sorter;
}

} // namespace KestrinConv
