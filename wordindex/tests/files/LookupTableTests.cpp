// Row tables over files written byte by byte from the layouts: the cursor rules, every row
// type's fields in both directions, appending, writing in place and sorting.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/files/TLookupTable.h"
#include "wordindex/tests/support/IndexFileBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
template <typename Row>
struct SRowCase {
    std::string bytes; // written by the builder
    Row row;           // the fields the bytes stand for
};

// Reads the builder's bytes as the row, and writes the row as exactly the builder's bytes.
template <typename Row>
void ExpectRowBothWays(const TestFolder& dir, const SRowCase<Row>& c, const char* what)
{
    ASSERT_EQ(TLookupTable<Row>::kRowSize, c.bytes.size()) << what;
    // One byte in front, so that the rows start unaligned.
    witest::WriteIndexFile(dir / "rows", "x" + c.bytes + c.bytes);
    CMemoryMapFile raw;
    ASSERT_TRUE(raw.OpenRead(dir / "rows", false));
    TLookupTable<Row> table;
    table.Attach(raw.GetSize() - 1, raw.GetData() + 1);
    ASSERT_EQ(2u, table.GetCount()) << what;
    EXPECT_EQ(c.row, *table.GetAt(1)) << what;

    TLookupTable<Row> appended;
    fs::remove(dir / "out");
    ASSERT_TRUE(appended.OpenAppend(dir / "out", false));
    ASSERT_TRUE(appended.Append(c.row));
    appended.Close();
    EXPECT_EQ(c.bytes, witest::ReadIndexFile(dir / "out")) << what;
}
} // namespace

TEST(LookupTable, EveryRowTypeReadsAndWritesItsLayout)
{
    using namespace witest;
    TestFolder dir;
    ExpectRowBothWays<SLookTextRow>(dir, {LookTextRow(0x01020304, 77), {0x01020304, 77}}, "SLookTextRow");
    ExpectRowBothWays<SLookWordRow>(dir, {FirstLastRow(5, 4), {5, 4}}, "SLookWordRow");
    ExpectRowBothWays<SWordIndexRow>(dir, {WordIndexRow(7, 0x00030201, 0xA0B0C0D0, 0xBEEF), {7, 0x00030201, 0xA0B0C0D0, 0xBEEF}},
                                     "SWordIndexRow");
    ExpectRowBothWays<SWordIndexRawRow>(dir, {WordIndexRawRow(300, 7, 9, 0xFFFD0002, 3), {300, 7, 9, 0xFFFD0002, 3}},
                                        "SWordIndexRawRow");
    ExpectRowBothWays<SLookDocIdRow>(dir, {LookDocIdRow(123456, 5), {123456, 5}}, "SLookDocIdRow");
    ExpectRowBothWays<SLookPageRow>(dir, {FirstLastRow(10, 20), {10, 20}}, "SLookPageRow");
    ExpectRowBothWays<SLookSpeechRow>(dir, {FirstLastRow(0, 0xFFFFFFFF), {0, 0xFFFFFFFF}}, "SLookSpeechRow");
    ExpectRowBothWays<SPageIndexRow>(dir, {PageIndexRow(0x00020300), {0x00020300}}, "SPageIndexRow");
    ExpectRowBothWays<SSpeechIndexRow>(dir, {SpeechIndexRow(1, 2, 4), {1, 2, 4}}, "SSpeechIndexRow");
    ExpectRowBothWays<SVTPageIndexRow>(dir, {VTPageIndexRow(8, (3u << 16) | 9), {8, (3u << 16) | 9}}, "SVTPageIndexRow");
    ExpectRowBothWays<SSortWordIndexRow>(dir, {SortWordIndexRow(99, 12, 1), {99, 12, 1}}, "SSortWordIndexRow");
    ExpectRowBothWays<SLookSortWordIndexRow>(dir, {CIndexBytes().U32(42).Str(), {42}}, "SLookSortWordIndexRow");
    ExpectRowBothWays<SWordWheelRow>(dir, {WordWheelRow(7, 12, 5, 9, 3), {7, 12, 5, 9, 3}}, "SWordWheelRow");
    ExpectRowBothWays<SWordWheelRowEx>(dir, {WordWheelRowEx(7, 12, 5, 9, 6, 3), {7, 12, 5, 9, 6, 3}}, "SWordWheelRowEx");
    ExpectRowBothWays<SResultSetRow>(dir, {ResultSetRow(1000, 4, 2, 3, 0x00100020, 0x00300040, 5, 6),
                                           {1000, 4, 2, 3, 0x00100020, 0x00300040, 5, 6}},
                                     "SResultSetRow");
    ExpectRowBothWays<char>(dir, {"w", 'w'}, "char");
}

TEST(LookupTable, CursorRulesHoldAtBothEnds)
{
    TestFolder dir;
    // 27 bytes of 14-byte rows: one row, the last 13 bytes ignored.
    witest::WriteIndexFile(dir / "1.wix", witest::WordIndexRow(1, 2, 3, 4) + std::string(13, '\x7F'));
    TLookupTable<SWordIndexRow> one;
    ASSERT_TRUE(one.OpenRead(dir / "1.wix", false));
    EXPECT_EQ(1u, one.GetCount());
    EXPECT_EQ((SWordIndexRow{1, 2, 3, 4}), *one.First());
    EXPECT_FALSE(one.Next());
    EXPECT_FALSE(one.GetAt(1));

    witest::WriteIndexFile(dir / "lookword.idx", witest::FirstLastRow(0, 0) + witest::FirstLastRow(1, 1) +
                                                     witest::FirstLastRow(2, 5));
    TLookupTable<SLookWordRow> t;
    ASSERT_TRUE(t.OpenRead(dir / "lookword.idx", false));
    ASSERT_EQ(3u, t.GetCount());
    struct Step {
        const char* what;
        std::function<TRowPtr<SLookWordRow>()> op;
        bool row;
        uint32_t cursorAfter;
    };
    const Step steps[] = {
        {"Prev at row 0", [&] { return t.Prev(); }, false, 0},
        {"GetAt last", [&] { return t.GetAt(2); }, true, 2},
        {"Next at the last row", [&] { return t.Next(); }, false, 2},
        {"GetCurrent stays on it", [&] { return t.GetCurrent(); }, true, 2},
        {"GetAt(n)", [&] { return t.GetAt(3); }, false, 2},
        {"Prev", [&] { return t.Prev(); }, true, 1},
        {"First", [&] { return t.First(); }, true, 0},
        {"Next", [&] { return t.Next(); }, true, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.row, static_cast<bool>(s.op())) << s.what;
        EXPECT_EQ(s.cursorAfter * 8, t.GetCursorOffset()) << s.what;
    }
    TRowPtr<SLookWordRow> last = t.GetAt(2);
    EXPECT_EQ(2u, t.IndexOf(last));
    EXPECT_EQ((SLookWordRow{2, 5}), *last);

    // A table whose file could not be opened has no rows.
    TLookupTable<SLookWordRow> missing;
    EXPECT_FALSE(missing.OpenRead(dir / "nothing.idx", false));
    EXPECT_EQ(0u, missing.GetCount());
    EXPECT_FALSE(missing.First());
    EXPECT_FALSE(missing.GetCurrent());
}

TEST(LookupTable, AppendAddsOneRowSizeAndSetAtWritesOnlyWhereItMay)
{
    TestFolder dir;
    TLookupTable<SLookDocIdRow> table;
    ASSERT_TRUE(table.OpenAppend(dir / "lookdoc.idx", false));
    EXPECT_TRUE(table.Append({0, 0}));
    EXPECT_TRUE(table.Append({12, 5}));
    table.Close();
    EXPECT_EQ(12u, fs::file_size(dir / "lookdoc.idx"));

    ASSERT_TRUE(table.OpenReadWrite(dir / "lookdoc.idx"));
    EXPECT_TRUE(table.SetAt(1, {13, 2}));
    EXPECT_FALSE(table.SetAt(2, {1, 1}));
    table.Close();
    EXPECT_EQ(witest::LookDocIdRow(0, 0) + witest::LookDocIdRow(13, 2), witest::ReadIndexFile(dir / "lookdoc.idx"));

    // A read-only mapping is never written (its pages would fault); a heap copy may be.
    ASSERT_TRUE(table.OpenRead(dir / "lookdoc.idx", false));
    EXPECT_FALSE(table.SetAt(1, {1, 1}));
    ASSERT_TRUE(table.OpenRead(dir / "lookdoc.idx", true));
    EXPECT_TRUE(table.SetAt(1, {1, 1}));
    EXPECT_EQ((SLookDocIdRow{1, 1}), *table.GetAt(1));
    table.Close();
    EXPECT_EQ(witest::LookDocIdRow(0, 0) + witest::LookDocIdRow(13, 2), witest::ReadIndexFile(dir / "lookdoc.idx"));
    EXPECT_FALSE(table.WantsConflation());
}

TEST(LookupTable, OlderWordWheelRowsConvertWithRunningNumberZero)
{
    const SWordWheelRowEx ex = SWordWheelRowEx::FromOlder({7, 12, 5, 9, 3});
    EXPECT_EQ((SWordWheelRowEx{7, 12, 5, 9, 0, 3}), ex);
    EXPECT_EQ(22u, TLookupTable<SWordWheelRowEx>::kRowSize);
    EXPECT_EQ(18u, TLookupTable<SWordWheelRow>::kRowSize);
}

// The comparator brings the words' text with it; no context is kept anywhere else.
TEST(LookupTable, SortsByAContextTheComparatorCarries)
{
    TestFolder dir;
    const std::string text = witest::CIndexBytes().Text("pear").Text("apple").Text("fig").Str();
    witest::WriteIndexFile(dir / "text.idx", text);
    witest::WriteIndexFile(dir / "looktext.idx",
                           witest::LookTextRow(1, 0) + witest::LookTextRow(2, 5) + witest::LookTextRow(3, 11));
    TLookupTable<char> words;
    ASSERT_TRUE(words.OpenRead(dir / "text.idx", false));
    TLookupTable<SLookTextRow> rows;
    ASSERT_TRUE(rows.OpenReadWrite(dir / "looktext.idx"));
    const char* base = reinterpret_cast<const char*>(words.GetData());
    ASSERT_TRUE(rows.Sort([base](const SLookTextRow& a, const SLookTextRow& b) {
        return std::strcmp(base + a.textOffset, base + b.textOffset) < 0;
    }));
    rows.Close();
    EXPECT_EQ(witest::LookTextRow(2, 5) + witest::LookTextRow(3, 11) + witest::LookTextRow(1, 0),
              witest::ReadIndexFile(dir / "looktext.idx"));
}

// A delete-on-close file written from its start is read back from what was written, unmapped:
// the table and the file hold the same bytes after the writes and after each change, which goes
// into the file at once as through a mapping; the next round writes the same file again.
TEST(LookupTable, AFileWrittenWholeIsReadFromItsWritesAndChangedInTheFile)
{
    TestFolder dir;
    const std::string name = dir / "rows";
    const std::string big(CMemoryMapFile::kReadCopyLimit, 'b');
    const struct {
        const char* what;
        std::vector<std::string> writes;
        std::function<bool(TLookupTable<char>&)> change;
        std::string table, file; // after the change
    } cases[] = {
        {"a row set", {"dcba", "hgfe"}, [](auto& t) { return t.SetAt(1, 'X'); }, "dXbahgfe", "dXbahgfe"},
        {"sorted", {"zyx"}, [](auto& t) { return t.Sort(std::less<char>()); }, "xyz", "xyz"},
        {"in order already", {"abc"}, [](auto& t) { return t.Sort(std::less<char>()); }, "abc", "abc"},
        // Bytes written after the reopen lie past the rows, as past a mapping of the rows.
        {"written after", {"ab"}, [](auto& t) { return t.Write("cd", 2) == 2 && t.SetAt(0, 'A'); }, "Ab", "Abcd"},
        // Past the copy's limit the file is mapped, as every file was.
        {"too large to copy", {big, "c"}, [](auto& t) { return t.SetAt(0, 'B'); }, "B" + big.substr(1) + "c",
         "B" + big.substr(1) + "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLookupTable<char> table;
        ASSERT_TRUE(table.OpenAppend(name, true));
        std::string written;
        for (const std::string& w : c.writes) {
            ASSERT_EQ(w.size(), table.Write(w.data(), static_cast<uint32_t>(w.size())));
            written += w;
        }
        ASSERT_TRUE(table.ReopenReadWrite());
        EXPECT_TRUE(table.IsWritable());
        EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(table.GetData()), table.GetSize()));
        EXPECT_EQ(written, witest::ReadIndexFile(name));
        ASSERT_TRUE(c.change(table));
        EXPECT_EQ(c.table, std::string(reinterpret_cast<const char*>(table.GetData()), table.GetSize()));
        EXPECT_EQ(c.file, witest::ReadIndexFile(name));

        // The same file, seen through a descriptor of its own (a file made anew may get the
        // same inode number).
        const int held = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_LE(0, held);
        ASSERT_TRUE(table.OpenAppend(name, true));
        ASSERT_EQ(2u, table.Write("qr", 2));
        ASSERT_TRUE(table.ReopenReadWrite());
        EXPECT_EQ("qr", std::string(reinterpret_cast<const char*>(table.GetData()), table.GetSize()));
        EXPECT_TRUE(table.SetAt(1, 'R'));
        char seen[4] = {};
        EXPECT_EQ(2, ::pread(held, seen, sizeof seen, 0));
        ::close(held);
        EXPECT_EQ("qR", std::string(seen, 2));
        EXPECT_EQ("qR", witest::ReadIndexFile(name));
        table.Close();
        EXPECT_FALSE(fs::exists(name));
    }
}
