// The converter's default sort settings: the slots and their defaults, the value names of the
// registry, values that override them, and values that give no key.
#include "kestrinconverter/tables/CComputedSortItem.h"
#include "kestrinconverter/tables/CDefaultSorter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace KestrinConv;

namespace {

constexpr const char* kSection = "Software\\Quorvane\\Talmer Quorvane\\KestrinConverter\\CDefaultSorter";

struct SKey {
    int32_t table, field;
    bool ascending;
    bool computed;
    bool operator==(const SKey&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SKey& k)
{
    return out << "(" << k.table << ", " << k.field << (k.ascending ? " asc" : " desc") << (k.computed ? " computed)" : ")");
}

std::optional<SKey> Key(const CDefaultSorter& sorter, bool primary, int32_t type, int32_t view)
{
    std::unique_ptr<CQuerySortItem> key = std::make_unique<CQuerySortItem>();
    const bool found = primary ? sorter.GetPrimarySort(type, key, view) : sorter.GetSecondarySort(type, key, view);
    EXPECT_EQ(found, key != nullptr);
    if (!found)
        return std::nullopt;
    const auto* computed = dynamic_cast<const CComputedSortItem*>(key.get());
    if (computed) {
        EXPECT_EQ(computed->RecordSetTable, type);
    }
    return SKey{key->TableId, key->FieldId, key->Ascending, computed != nullptr};
}

struct DefaultSorter : ::testing::Test {
    void SetDword(const std::string& name, DWORD value)
    {
        RegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
    }
    void SetRaw(const std::string& name, DWORD type, const std::string& bytes)
    {
        RegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

TEST_F(DefaultSorter, SlotsAndTheirDefaults)
{
    EXPECT_EQ(GetDefaultSorter(), GetDefaultSorter());
    ASSERT_NE(GetDefaultSorter(), nullptr);
    const CDefaultSorter sorter;
    struct Case {
        int32_t type, view;
        std::optional<SKey> primary, secondary;
    };
    const Case cases[] = {
        {5, 2, SKey{1, 7, false, true}, SKey{5, 18, false, true}},
        {9, 2, SKey{1, 7, false, true}, std::nullopt}, // the secondary names the primary's column
        {2, 2, SKey{2, 4, false, true}, std::nullopt},
        {8, 2, SKey{8, 3, false, true}, std::nullopt},
        {6, 2, SKey{6, 3, false, true}, SKey{4, 4, false, true}},
        {2, 3, SKey{2, 4, false, true}, std::nullopt},
        {13, 2, SKey{13, 3, false, true}, std::nullopt},
        {10, 2, SKey{10, 4, false, true}, SKey{10, 14, false, true}},
        {1, 2, SKey{1, 7, false, true}, std::nullopt},
        {6, 1, SKey{6, 3, false, false}, SKey{4, 4, false, false}},
        {6, 3, std::nullopt, std::nullopt},
        {5, 1, std::nullopt, std::nullopt},
        {3, 2, std::nullopt, std::nullopt},
        {6, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Key(sorter, true, c.type, c.view), c.primary) << c.type << "/" << c.view;
        EXPECT_EQ(Key(sorter, false, c.type, c.view), c.secondary) << c.type << "/" << c.view;
    }
}

TEST_F(DefaultSorter, ValueNames)
{
    const std::pair<int, const char*> slots[] = {
        {0, "AllAnnotCX_Details"},   {1, "GroupMemberCX_Details"},        {2, "TranscriptTOCEntryCX_Details"},
        {3, "SearchGroupCX_Details"}, {4, "IssueCX_Details"},             {5, "TranscriptTOCEntryCX_Details2"},
        {6, "DocumentsCX_Details"},  {7, "ReportsCX_Details"},            {8, "TranscriptsCX_Details"},
        {9, "IssueCX_Default"},
    };
    const char* suffixes[] = {"_SortTbl1", "_SortFld1", "_SortDes1", "_SortTbl2", "_SortFld2", "_SortDes2"};
    for (auto [slot, prefix] : slots)
        for (int value = 0; value < 6; ++value)
            EXPECT_EQ(CDefaultSorter::ValueName(slot, value), std::string(prefix) + suffixes[value]);
    EXPECT_EQ(CDefaultSorter::ValueName(10, 0), "");
    EXPECT_EQ(CDefaultSorter::ValueName(0, 6), "");

    // Every value is read under its name: each slot's primary becomes the schema's (8, 1)
    // ascending and its secondary (13, 2) descending.
    for (auto [slot, prefix] : slots) {
        SetDword(CDefaultSorter::ValueName(slot, 0), 8);
        SetDword(CDefaultSorter::ValueName(slot, 1), 1);
        SetDword(CDefaultSorter::ValueName(slot, 2), 0);
        SetDword(CDefaultSorter::ValueName(slot, 3), 13);
        SetDword(CDefaultSorter::ValueName(slot, 4), 2);
        SetDword(CDefaultSorter::ValueName(slot, 5), 7); // any number but 0 is true
    }
    const CDefaultSorter sorter;
    const std::pair<int32_t, int32_t> pairs[] = {{5, 2}, {9, 2}, {2, 2}, {8, 2}, {6, 2}, {2, 3}, {13, 2}, {10, 2}, {1, 2}, {6, 1}};
    for (auto [type, view] : pairs) {
        EXPECT_EQ(Key(sorter, true, type, view), (SKey{8, 1, true, view != 1})) << type << "/" << view;
        EXPECT_EQ(Key(sorter, false, type, view), (SKey{13, 2, false, view != 1})) << type << "/" << view;
    }
}

TEST_F(DefaultSorter, StoredValuesOverrideOrAreIgnored)
{
    SetDword("ReportsCX_Details_SortFld2", 4);
    // Values that are no 4-byte number keep the default.
    SetRaw("IssueCX_Details_SortTbl2", REG_SZ, std::string("5\0", 2));
    SetRaw("IssueCX_Details_SortFld2", REG_BINARY, std::string("\x02", 1));
    SetRaw("IssueCX_Details_SortDes2", REG_BINARY, std::string("\0\0\0\0\0\0\0\0", 8));
    // Numbers the schema does not know give no key, like a pair without a slot.
    SetDword("AllAnnotCX_Details_SortTbl1", 99);
    SetDword("DocumentsCX_Details_SortFld1", 500);
    SetDword("TranscriptsCX_Details_SortFld2", 0xFFFFFFFF);
    SetDword("SearchGroupCX_Details_SortFld2", 2);
    SetDword("SearchGroupCX_Details_SortFld1", 2);
    const CDefaultSorter sorter;
    EXPECT_EQ(Key(sorter, true, 10, 2), (SKey{10, 4, false, true}));
    EXPECT_EQ(Key(sorter, false, 10, 2), std::nullopt);
    EXPECT_EQ(Key(sorter, false, 6, 2), (SKey{4, 4, false, true}));
    EXPECT_EQ(Key(sorter, true, 5, 2), std::nullopt);
    EXPECT_EQ(Key(sorter, false, 5, 2), (SKey{5, 18, false, true}));
    EXPECT_EQ(Key(sorter, true, 13, 2), std::nullopt);
    EXPECT_EQ(Key(sorter, false, 13, 2), (SKey{13, 3, false, true}));
    EXPECT_EQ(Key(sorter, false, 1, 2), std::nullopt);
    EXPECT_EQ(Key(sorter, true, 8, 2), (SKey{8, 2, false, true}));
    EXPECT_EQ(Key(sorter, false, 8, 2), std::nullopt); // both now name field 2
}

} // namespace
