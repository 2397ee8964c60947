#pragma once
// The user's default sort orders: per table and view a first and a second ORDER BY item, kept
// in the settings section "CDefaultSorter". Only issues in their default view have a slot; every
// other table gets its caller's fallback order.
#include "CorvantisDB/queryset/CSortInfo.h"
#include "foundation/settings/CZelSettings.h"

#include <memory>
#include <string>

class CDefaultSorter : public CZelSettings {
public:
    static constexpr int kSlotCount = 10;

    // The process-wide sorter, made and loaded on first call; null when it cannot be made.
    static CDefaultSorter* GetDefaultSorter();
    // Saves and deletes it.
    static void ReleaseDefaultSorter();

    CDefaultSorter();
    ~CDefaultSorter() override;
    const char* GetSectionName() override { return "CDefaultSorter"; }
    bool Load(const char* fileName) override;
    bool Save(const char* fileName) override;

    // New items the caller owns; false (and no item) when there is none.
    bool GetPrimarySort(int tableId, std::unique_ptr<CSortInfo>& sort, int view);
    bool GetSecondarySort(int tableId, std::unique_ptr<CSortInfo>& sort, int view);
    bool GetSortSettings(int tableId, int& table, int& field, bool& descending, bool first, int view);
    bool SetSortSettings(int tableId, int table, int field, bool descending, bool first, int view);
    bool HasSlot(int tableId, int view) const { return SlotOf(tableId, view) >= 0; }
    static int SlotOf(int tableId, int view);
    static int TableOfSlot(int slot, int& view);
    // The view's text in value names ("_Default", "_Details", "_Details2"); empty for others.
    static const char* ViewText(int view);
    // The six value names of a slot's table and view ("<table><view>_SortTbl1" and so on).
    static std::string ValueName(const std::string& tableName, int view, const char* suffix);

private:
    struct SItem {
        int table = 0;
        int field = 0;
        bool descending = true;
    };
    SItem m_first[kSlotCount];
    SItem m_second[kSlotCount];
};
