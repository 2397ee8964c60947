// The ".vid" reader over files written from the format's description, whole and damaged.
#include "legacyimport/qvfiles/CVidFile.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"

#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

using oldproject::CVidBytes;

// The second record has texts of exactly 80 and 200 characters, so no terminator fits in their
// fields and the reader must stop at the field width.
TEST(CVidFile, ReadsRecordsAndMapsLines)
{
    TestFolder folder;
    const std::string path = folder / "3.vid";
    TestFolder::Write(path, CVidBytes::Make({25, 25, 25},
                                            {{"Tape 1", "C:\\Video\\day1.mpg", 30, {11, 12, 13}, 77},
                                             {std::string(80, 'L'), std::string(200, 'S'), 0, {}, 5}}));
    CVidFile vid;
    ASSERT_TRUE(vid.Open(path));
    ASSERT_EQ(vid.GetRecordCount(), 2u);
    EXPECT_EQ(vid.GetLabel(0), "Tape 1");
    EXPECT_EQ(vid.GetSource(0), "C:\\Video\\day1.mpg");
    EXPECT_EQ(vid.GetFirstLine(0), 30u);
    EXPECT_EQ(vid.GetClosing(0), 77u);
    // Texts that fill their fields end at the field's end.
    EXPECT_EQ(vid.GetLabel(1), std::string(80, 'L'));
    EXPECT_EQ(vid.GetSource(1), std::string(200, 'S'));
    EXPECT_EQ(vid.GetCount(1), 0u);
    uint32_t value = 0;
    EXPECT_FALSE(vid.GetNextSyncValue(value));
    // GetCount also chooses the record whose values GetNextSyncValue hands out. After GetCount(1)
    // there was nothing to read; after GetCount(0) the three values of record 0 follow, and then
    // false ends the loop.
    ASSERT_EQ(vid.GetCount(0), 3u);
    std::vector<uint32_t> values;
    while (vid.GetNextSyncValue(value))
        values.push_back(value);
    EXPECT_EQ(values, (std::vector<uint32_t>{11, 12, 13}));

    struct Case {
        uint32_t index;
        bool found;
        uint32_t page, line;
    } cases[] = {{0, true, 0, 0}, {24, true, 0, 24}, {25, true, 1, 0}, {30, true, 1, 5}, {74, true, 2, 24},
                 {200, true, 2, 150}};
    for (const auto& c : cases) {
        uint32_t page = 99, line = 99;
        EXPECT_EQ(vid.LineToPage(c.index, page, line), c.found) << c.index;
        EXPECT_EQ(page, c.page) << c.index;
        EXPECT_EQ(line, c.line) << c.index;
    }

    const std::string empty = folder / "empty-table.vid";
    TestFolder::Write(empty, CVidBytes::Make({}, {{"T", "s", 0, {1}, 0}}));
    CVidFile none;
    ASSERT_TRUE(none.Open(empty));
    uint32_t page = 0, line = 0;
    EXPECT_FALSE(none.LineToPage(0, page, line));
}

TEST(CVidFile, RefusesDamagedFiles)
{
    const std::string whole = CVidBytes::Make({25, 25}, {{"T", "s", 0, {1, 2, 3}, 9}});
    // Counts far beyond what the file holds, written over a whole file's fields.
    auto withU32 = [&](size_t at, uint32_t v) {
        // Overwrites four bytes in little-endian order on a copy, so each case damages one field
        // of an otherwise whole file.
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Offsets of the page count, the record count and the first record's value count. The page
    // count's 4 bytes at 15 end at 19, and two pages take one byte each, which puts the record
    // count at 21. The value count follows the 80-byte label, the 200-byte source and the 4-byte
    // first line.
    const size_t pAt = 15, rAt = 19 + 2, cAt = rAt + 4 + 80 + 200 + 4;
    // Of the count cases, 0x40000000 values of 4 bytes come to 2^32, which wraps to 0 in 32-bit
    // arithmetic, so a size check must not multiply in that width. A count of 4 instead of 3 takes
    // the closing value as data and leaves nothing for the closing field.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short signature", "QVVID"},
        {"version 2", CVidBytes::Make({25}, {}, 2)},
        {"no line count", whole.substr(0, 17)},
        {"huge line count", withU32(pAt, 0xFFFFFFF0u)},
        {"huge record count", withU32(rAt, 0x7FFFFFFFu)},
        {"huge value count", withU32(cAt, 0x40000000u)},
        {"value count one too many", withU32(cAt, 4)},
        {"no closing value", whole.substr(0, whole.size() - 4)},
        {"cut in a label", whole.substr(0, rAt + 4 + 40)},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder / "bad.vid";
        TestFolder::Write(path, c.bytes);
        CVidFile vid;
        EXPECT_FALSE(vid.Open(path)) << c.name;
    }
    // The same reader first fails on a missing file and then opens a whole one, so a failed Open
    // must not spoil the object for later use.
    CVidFile vid;
    EXPECT_FALSE(vid.Open(folder / "missing.vid"));
    const std::string path = folder / "good.vid";
    TestFolder::Write(path, whole);
    EXPECT_TRUE(vid.Open(path));
}

} // namespace
