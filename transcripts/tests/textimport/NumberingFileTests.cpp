/*
 * Builds small numbering files byte by byte and checks what the LPX and LPN loaders report from
 * them. A recorder turns each callback into a short string, so a case compares the order of the
 * calls as well as their values. Other tests load into CNumberingMaps, or read one file again
 * through LLPXFile after it has grown and after it is gone.
 */
#include "transcripts/textimport/LLPXFile.h"

#include "foundation/text/LException.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {
class Recorder : public INumberingTarget {
public:
    void SetPageNumber(int32_t index, int32_t number) override
    {
        calls.push_back("P" + std::to_string(index) + "=" + std::to_string(number));
    }
    void SetLineNumber(int32_t index, int32_t number) override
    {
        calls.push_back("L" + std::to_string(index) + "=" + std::to_string(number));
    }
    void ReportTxHasAdjustedLineNumbers(int32_t page) override { calls.push_back("adjusted " + std::to_string(page)); }

    std::vector<std::string> calls;
};

// The version must have exactly three characters: it replaces three zero bytes, and any other
// length would shift the records behind the header.
std::string Header(const char* version = "1.0")
{
    std::string h(LLPXFile::kHeaderSize, '\0');
    h.replace(0, 3, version);
    return h;
}

// Kind goes into byte 0, the index into bytes 4 to 7 with the lowest byte first, and the digits
// start at byte 8. The rest stays zero.
std::string Record(uint8_t kind, int32_t index, const std::string& number)
{
    std::string r(LLPXFile::kRecordSize, '\0');
    r[0] = static_cast<char>(kind);
    // Shifting an unsigned value keeps negative indexes well defined: -4 becomes 0xFFFFFFFC and is
    // written as FC FF FF FF.
    auto u = static_cast<uint32_t>(index);
    for (int i = 0; i < 4; ++i)
        r[4 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    r.replace(8, number.size(), number);
    return r;
}

using Calls = std::vector<std::string>;
} // namespace

TEST(NumberingFiles, LpxRecords)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool loaded;
        Calls calls;
    } cases[] = {
        {"no records", Header(), true, {}},
        {"other version", Header("2.0") + Record(1, 0, "1"), false, {}},
        {"partial record", Header() + Record(1, 0, "7") + std::string(30, 'x'), true, {"P0=7"}},
        {"first line 0 renumbered",
         Header() + Record(0, 0, "0") + Record(0, 1, "1") + Record(0, 2, "2") + Record(1, 0, "5") +
             Record(0, 3, "0") + Record(0, 4, "3"),
         true,
         {"L0=1", "L1=2", "L2=3", "P0=5", "adjusted 5", "L3=1", "L4=4"}},
        {"zero further down stays",
         Header() + Record(0, 0, "1") + Record(0, 1, "0") + Record(0, 2, "2"),
         true,
         {"L0=1", "L1=0", "L2=2"}},
        {"negative line index and other kinds skipped",
         Header() + Record(0, -4, "9") + Record(7, 1, "9") + Record(0, 5, "12"), true, {"L5=12"}},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        std::string path = folder / "t.lpx";
        TestFolder::Write(path, c.bytes);
        Recorder r;
        EXPECT_EQ(LoadLPX(path.c_str(), r), c.loaded) << c.name;
        EXPECT_EQ(r.calls, c.calls) << c.name;
    }
    Recorder r;
    EXPECT_FALSE(LoadLPX((folder / "missing.lpx").c_str(), r));
}

TEST(NumberingFiles, FarIndexCostsOneEntry)
{
    TestFolder folder;
    std::string path = folder / "far.lpx";
    // The largest index must not make the maps allocate room for the indexes below it. An index
    // without an entry reads as 0.
    TestFolder::Write(path, Header() + Record(0, INT32_MAX, "3") + Record(1, INT32_MAX, "99"));
    CNumberingMaps maps("far");
    ASSERT_TRUE(LoadLPX(path.c_str(), maps));
    EXPECT_EQ(maps.Lines().size(), 1u);
    EXPECT_EQ(maps.LineNumber(INT32_MAX), 3);
    EXPECT_EQ(maps.PageNumber(INT32_MAX), 99);
    EXPECT_EQ(maps.PageNumber(0), 0);
}

TEST(NumberingFiles, LpxFileRereadsOnlyWhenChanged)
{
    TestFolder folder;
    std::string path = folder / "cache.lpx";
    TestFolder::Write(path, Header() + Record(1, 0, "4"));
    LLPXFile file(path.c_str());
    std::vector<SLPXRecord> records;
    file.GetEntries(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].number, "4");
    TestFolder::Write(path, Header() + Record(1, 0, "4") + Record(0, 1, "2"));
    file.GetEntries(records);
    // Two records, not three, so a reread replaces what the vector held before.
    EXPECT_EQ(records.size(), 2u); // the size changed
    std::remove(path.c_str());
    // Records read earlier must not hide that the file is gone.
    EXPECT_THROW(file.GetEntries(records), QVFC::LFileException);
}

TEST(NumberingFiles, LpnLines)
{
    // Text after the number is ignored however long it is, and the next line must still be found.
    // Of 123456 the first five digits are kept. Lines with another letter, no number or a negative
    // index are skipped without failing the load.
    std::string longLine = "L1=5," + std::string(200, 'x') + "\n";
    struct Case {
        std::string text;
        Calls calls;
    } cases[] = {
        {"L12=7,xyz\nQ3=4\nP3=  12\n", {"L12=7", "P3=12"}},
        {"P1=2\nL5\nLx=3\nL2=123456\n", {"P1=2", "L2=12345"}},
        {"L0=0\nL1=1\nP0=8\n", {"L0=1", "L1=2", "P0=8", "adjusted 8"}},
        {"L1=4\nL2=5", {"L1=4"}}, // the last line lacks its line end
        {longLine + "L2=6\n", {"L1=5", "L2=6"}},
        {"L-3=2\nL4=2\r\n", {"L4=2"}},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        std::string path = folder / "t.lpn";
        TestFolder::Write(path, c.text);
        Recorder r;
        EXPECT_TRUE(LoadLPN(path.c_str(), r));
        EXPECT_EQ(r.calls, c.calls) << c.text.substr(0, 40);
    }
    Recorder r;
    EXPECT_FALSE(LoadLPN((folder / "missing.lpn").c_str(), r));
}
