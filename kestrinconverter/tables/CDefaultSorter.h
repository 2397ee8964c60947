#pragma once
// The converter's default sort orders of the detail views: ten slots, one per data type and
// view, each naming a primary and a secondary sort column by table and field number with a
// descending flag. Built-in defaults, overridden per user by the 4-byte values of the section
// "CDefaultSorter" below the converter's registry root. Not kestrindb's sorter of the same name,
// which keeps the program's one slot under its own root.
#include "foundation/settings/CZelSettings.h"
#include "kestrinconverter/tables/CQuerySortItem.h"

#include <memory>
#include <string>

namespace KestrinConv {

class CDefaultSorter : public CZelSettings {
public:
    static constexpr int kSlotCount = 10;

    // The defaults of every slot, then the user's values; a value that is missing or is no
    // 4-byte number keeps its default.
    CDefaultSorter();
    const char* GetSectionName() override { return "CDefaultSorter"; }
    // The converter's root below HKEY_CURRENT_USER.
    HKEY OpenRootKey() override;

    // A new key of the slot of (data type, view) that the caller owns: a computed item of the
    // data type in the detail views (2, 3), a plain one in any other. False and no key when the
    // pair has no slot or the schema does not know the slot's table and field; the secondary
    // also when it names the primary's column.
    bool GetPrimarySort(int32_t dataType, std::unique_ptr<CQuerySortItem>& key, int32_t viewType) const;
    bool GetSecondarySort(int32_t dataType, std::unique_ptr<CQuerySortItem>& key, int32_t viewType) const;

    // -1 for a pair without a slot.
    static int SlotOf(int32_t dataType, int32_t viewType);
    // The registry name of one of a slot's six values (0 SortTbl1 ... 5 SortDes2), such as
    // "AllAnnotCX_Details_SortTbl1"; empty for a slot or value out of range.
    static std::string ValueName(int slot, int value);

private:
    struct SColumn {
        int32_t table = 0;
        int32_t field = 0;
        bool descending = true;
    };
    void LoadValues();
    bool MakeKey(const SColumn& column, int32_t dataType, int32_t viewType, std::unique_ptr<CQuerySortItem>& key) const;

    SColumn m_primary[kSlotCount];
    SColumn m_secondary[kSlotCount];
};

// The process's sorter, made and loaded on the first call (null only when it cannot be made)
// and kept until the process ends.
CDefaultSorter* GetDefaultSorter();

} // namespace KestrinConv
