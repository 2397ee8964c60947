// The print-setup records of transcript files: bytes against the record tables, and reading back.
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/file/CEncryptFile.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The record tables: i int32, b byte, s short text, p the page number position, t the shown
// time stamps flag, z the byte without a value.
struct Col {
    // Picks both how Fill sets the member and how many bytes it takes in the record. The kind 'c'
    // is never set by Fill: it falls to the default case, so it goes out as the int32 the setup
    // already holds.
    char kind;
    const char* member;
};

// Row order is byte order. The first sixteen columns are four bytes each, so FullSizedFont starts
// at offset 64, a position another test below relies on. Inserting or moving a column before it
// shifts that offset.
const std::vector<Col> kBase = {
    {'i', "InternalBorder"}, {'i', "ExternalBorder"}, {'i', "ExternalShadow"}, {'i', "BorderLeft"},
    {'i', "BorderRight"}, {'i', "BorderTop"}, {'i', "BorderBottom"}, {'i', "BorderCover"}, {'i', "BorderBody"},
    {'i', "LeftMargin"}, {'i', "TopMargin"}, {'i', "RightMargin"}, {'i', "BottomMargin"}, {'p', "PageNumPos"},
    {'i', "PageRangePos"}, {'i', "PageOrderPos"}, {'s', "FullSizedFont"}, {'i', "FullSizedPitch"},
    {'i', "FullSizedBold"}, {'s', "WordIndexFont"}, {'i', "WordIndexPitch"}, {'i', "WordIndexBold"},
    {'s', "PageNumberFont"}, {'i', "PageNumberPitch"}, {'i', "PageNumberBold"}, {'s', "HdrFtrFont"},
    {'i', "HdrFtrPitch"}, {'i', "HdrFtrBold"}, {'i', "HdrFtrPadding"}, {'i', "HdrOnCondensedPgs"},
    {'i', "NoCoverPagePrint"}, {'i', "BlankDuplexAfterCover"}, {'i', "PageNumSwapDuplex"}, {'i', "PageNumPage"},
    {'i', "PageNumInMargin"}, {'i', "SpareFlag"}, {'i', "PageNumInsideHdrFtr"}, {'b', "PageNumberBrackets"},
    {'i', "SpareValue1"}, {'i', "SpareValue2"}, {'i', "SpareValue3"}, {'c', "IsCondensed"}, {'c', "IsIndexSetup"},
};

// CondensedPageNum stands here four times and CondensedPageRange three times, and every occurrence
// takes its own four bytes. These columns follow those of kBase in a full transcript record.
const std::vector<Col> kTranscript = {
    {'i', "TranscriptColumns"}, {'i', "TranscriptRows"}, {'i', "PageLayoutOrder"}, {'t', "TimeStampsShown"},
    {'i', "TimeStampMode"}, {'i', "MarginTimeStamps"}, {'i', "AppendWordIndex"}, {'i', "LineToTextSpaces"},
    {'i', "WhichCondensed"}, {'i', "StartFullSized"}, {'i', "EndFullSized"}, {'i', "NotesMode"},
    {'i', "CentreNotesColumn"}, {'i', "ImportWizardIniFound"}, {'i', "ExpandBy"}, {'i', "DoubleSpacing"},
    {'i', "FullPageHeight"}, {'b', "UseSpacing"}, {'i', "NoHdrFirstPage"}, {'i', "MarginLineNums"},
    {'i', "FirstPageLineNumber"}, {'i', "LastPagesLineNumber"}, {'b', "LineNumberParens"}, {'b', "SpeakerBolding"},
    {'i', "PrintPitch"}, {'s', "CondensedFont"}, {'s', "TimeStampFont"}, {'i', "TimeStampPitch"},
    {'i', "TimeStampBold"}, {'s', "AlternateFont"}, {'i', "AlternatePitch"}, {'i', "AlternateBold"},
    {'s', "LineNumberFont"}, {'i', "LineNumberPitch"}, {'i', "LineNumberBold"}, {'i', "StartAlternate"},
    {'i', "EndAlternate"}, {'i', "CondensedPageNum"}, {'i', "CondensedPageRange"}, {'i', "TextBold"},
    {'i', "CondensedPageNum"}, {'i', "CondensedPageRange"}, {'i', "CondensedPageNum"}, {'i', "CondensedPageRange"},
    {'i', "CondensedPageNum"}, {'i', "PrintUniqueID"}, {'i', "PrintSigDetails"}, {'b', "PrintSigImage"},
    {'b', "PrintSeal"}, {'i', "AnnotColorPrint"}, {'i', "ActiveIssuesOnly"},
};

// The last column has an empty member name, which is never looked up; it only adds one zero byte.
// After the 43 base columns the two flags get the numbers 146 and 147, so they hold 0 and 1 and
// swapping them would show.
const std::vector<Col> kIndex = {
    {'i', "WordIndexColumnCount"}, {'i', "WordIndexPageNumbering"}, {'b', "WordIndexIncludeHits"},
    {'b', "WordIndexWordsSeparate"}, {'z', ""}};

// Appends the low-order byte first, whatever the byte order of the machine: 258 becomes 02 01 00
// 00 and -3 becomes FD FF FF FF. The cast to unsigned keeps the shift free of sign extension.
void Int(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

// Builds a two-byte length, low byte first, then the characters without a terminator. Texts are
// cut at 32 characters, so the high length byte is always zero.
void Text(std::string& out, const std::string& s)
{
    const size_t n = std::min<size_t>(s.size(), 32);
    out += static_cast<char>(n);
    out += '\0';
    out += s.substr(0, n);
}

// Gives every value of the tables its own number (bytes and texts their own forms), then
// answers the bytes the tables make of the setup; a repeated member holds its last number.
std::string Fill(CBasePS& ps, const std::vector<std::vector<Col>>& tables)
{
    // The number grows on every column, also on those that are not set, so a value tells its
    // position: InternalBorder gets 101 and FullSizedFont gets "Font 117".
    int n = 100;
    for (const auto& table : tables)
        for (const Col& c : table) {
            ++n;
            if (c.kind == 'i')
                ps.SetInt(c.member, n);
            else if (c.kind == 'b')
                ps.SetInt(c.member, n & 1);
            else if (c.kind == 's')
                ps.SetText(c.member, "Font " + std::to_string(n));
        }
    // The bytes are built in a second pass because a repeated member must show its final value
    // everywhere. CondensedPageNum is first given 181 and last 188, and all four of its places
    // hold 188.
    std::string out;
    for (const auto& table : tables)
        for (const Col& c : table)
            switch (c.kind) {
            case 'p':
                // The record has one slot for the position, and the setup's condensed state
                // decides which of the two members fills it.
                Int(out, ps.GetInt(ps.IsCondensed() ? "CondensedPagePos" : "PageNumPos"));
                break;
            case 't':
                // Derived from the mode, not taken from the TimeStampsShown member: a mode of -1
                // gives 0, any other mode gives 1.
                Int(out, ps.GetInt("TimeStampMode") != -1 ? 1 : 0);
                break;
            case 'b':
                out += static_cast<char>(ps.GetInt(c.member));
                break;
            case 'z':
                out += '\0';
                break;
            case 's':
                Text(out, ps.GetText(c.member));
                break;
            default:
                Int(out, ps.GetInt(c.member));
                break;
            }
    return out;
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps line-end bytes as they are, and the stream buffer iterator does not skip
    // white space, so the result can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Wraps a string as a positioned reader. The callback holds a reference, so the string must
// outlive every read; a temporary lasts only for the full expression that calls the reader.
txps::ReadAt Over(const std::string& bytes)
{
    return [&bytes](int64_t offset, void* destination, int count) {
        // An offset equal to the size is allowed and reads 0 bytes. Only a negative offset or one
        // past the end answers -1, while a request running over the end is shortened.
        if (offset < 0 || static_cast<size_t>(offset) > bytes.size())
            return -1;
        const size_t n = std::min<size_t>(static_cast<size_t>(count), bytes.size() - static_cast<size_t>(offset));
        std::memcpy(destination, bytes.data() + offset, n);
        return static_cast<int>(n);
    };
}

std::string WriteWith(const std::string& path, const std::function<int(XFile&)>& write, int* count)
{
    XFile f;
    // EXPECT is used because gtest's fatal ASSERT macros need a function returning void, and this
    // one returns the bytes.
    EXPECT_TRUE(f.Open(path.c_str(), XFile::modeCreate | XFile::modeWrite));
    *count = write(f);
    // The file is closed before it is read back, so that the comparison sees everything that was
    // written.
    EXPECT_TRUE(f.Close());
    return ReadAll(path);
}
} // namespace

TEST(TxPrintSetupRecords, RecordBytesFollowTheTablesAndReadBack)
{
    txtest::ThemeHome home;
    TestFolder dir;
    CHdrFtr h(nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        bool condensed, index;
    } cases[] = {{"full-size", false, false}, {"condensed", true, false}, {"word index", false, true},
                 {"base only", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Told apart by name, since its flags equal those of the full-size case.
        const bool baseOnly = std::strcmp(c.name, "base only") == 0;
        std::unique_ptr<CBasePS> ps;
        std::unique_ptr<CBasePS> back;
        if (c.index) {
            ps = std::make_unique<CWordIndexPS>(&h, nullptr, nullptr, nullptr);
            back = std::make_unique<CWordIndexPS>(&h, nullptr, nullptr, nullptr);
        } else {
            ps = std::make_unique<CTxPS>(&h, nullptr, nullptr, nullptr, c.condensed);
            // The reading setup starts as not condensed even in the condensed case, so a matching
            // IsCondensed can only come from the record.
            back = std::make_unique<CTxPS>(&h, nullptr, nullptr, nullptr, false);
        }
        // Two different positions make it visible which of the members was written.
        ps->SetInt("PageNumPos", 2);
        ps->SetInt("CondensedPagePos", 4);
        std::vector<std::vector<Col>> tables = {kBase};
        if (!baseOnly)
            tables.push_back(c.index ? kIndex : kTranscript);
        // Must run before the write, because Fill also gives the setup the values that are then
        // recorded.
        const std::string expected = Fill(*ps, tables);
        int written = 0;
        const std::string bytes = WriteWith(dir / "r.bin", [&](XFile& f) {
            return baseOnly ? txps::WriteBaseRecord(*ps, f)
                   : c.index ? txps::WriteIndexRecord(*ps, f)
                             : txps::WriteTranscriptRecord(*ps, f);
        }, &written);
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(written, static_cast<int>(bytes.size()));

        // A successful read answers the offset just after the record, which here is the full
        // length.
        const int64_t end = baseOnly  ? txps::ReadBaseRecord(*back, Over(bytes), 0, 0)
                            : c.index ? txps::ReadIndexRecord(*back, Over(bytes), 0, 0)
                                      : txps::ReadTranscriptRecord(*back, Over(bytes), 0, 0);
        EXPECT_EQ(end, static_cast<int64_t>(bytes.size()));
        for (const auto& table : tables)
            for (const Col& col : table)
                if (col.kind == 'i' || col.kind == 'b' || col.kind == 'c') {
                    EXPECT_EQ(back->GetInt(col.member), ps->GetInt(col.member)) << col.member;
                } else if (col.kind == 's') {
                    EXPECT_EQ(back->GetText(col.member), ps->GetText(col.member)) << col.member;
                }
        // The page number position goes into both members.
        const int pos = c.condensed ? 4 : 2;
        // The members held 2 and 4 in the source, but only the chosen one was stored, so the other
        // value is lost on reading.
        EXPECT_EQ(back->GetInt("PageNumPos"), pos);
        EXPECT_EQ(back->GetInt("CondensedPagePos"), pos);
    }
}

TEST(TxPrintSetupRecords, TimeStampsShownAndTheExtension)
{
    txtest::ThemeHome home;
    TestFolder dir;
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS ps(&h, nullptr, nullptr, nullptr, false);
    ps.SetInt("TimeStampMode", -1);
    ps.SetInt("TimeStampsShown", 1);
    int written = 0;
    std::string bytes = WriteWith(dir / "t.bin", [&](XFile& f) { return txps::WriteTranscriptRecord(ps, f); }, &written);
    // Writing changes the setup itself: the flag was set to 1 above, but with a mode of -1 it is 0
    // after the write.
    EXPECT_EQ(ps.GetInt("TimeStampsShown"), 0);

    ps.SetFlag("SpeakerOnly", true);
    ps.SetInt("CreateNavObj", 7);
    ps.SetInt("FirstHidePageNumber", -3);
    bytes = WriteWith(dir / "e.bin", [&](XFile& f) { return txps::WriteTranscriptExtension(ps, f); }, &written);
    std::string expected;
    Int(expected, 1);
    Int(expected, 7);
    Int(expected, -3);
    EXPECT_EQ(bytes, expected);
    // The flag is the low-order byte of its int32.
    bytes[0] = 0;
    // The int32 is now 256, which is not zero, yet SpeakerOnly must read as false because its
    // low-order byte is 0.
    bytes[1] = 1;
    CTxPS back(&h, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(txps::ReadTranscriptExtension(back, Over(bytes), 0, 0), 12);
    EXPECT_FALSE(back.GetFlag("SpeakerOnly"));
    EXPECT_EQ(back.GetInt("CreateNavObj"), 7);
    EXPECT_EQ(back.GetInt("FirstHidePageNumber"), -3);
    // The extension is three int32 values, 12 bytes. With 11 the third value is incomplete and the
    // whole read fails.
    EXPECT_EQ(txps::ReadTranscriptExtension(back, Over(bytes.substr(0, 11)), 0, 0), -1);
}

TEST(TxPrintSetupRecords, ShortTexts)
{
    TestFolder dir;
    int written = 0;
    const std::string forty(40, 'F');
    std::string bytes = WriteWith(dir / "s.bin", [&](XFile& f) { return txps::WriteShortText(f, forty, 32); }, &written);
    // Two length bytes plus the 32 characters that remain of the 40.
    EXPECT_EQ(written, 34);
    EXPECT_EQ(bytes, std::string("\x20\0", 2) + std::string(32, 'F'));
    std::string text;
    EXPECT_EQ(txps::ReadShortText(Over(bytes), 0, 0, 33, text), 34);
    EXPECT_EQ(text, std::string(32, 'F'));

    // Stored bytes, expected end offset and expected text. In the last case the length 0x28 is 40:
    // 33 characters are delivered, the limit passed to the reader, yet the end is 2 + 40 = 42.
    // Explicit string sizes are needed because the literals contain zero bytes.
    struct Case {
        std::string stored;
        int64_t end;
        std::string text;
    } cases[] = {
        {std::string("\xFF\xFF", 2), -1, ""},                               // negative length
        {std::string("\x05\0abc", 5), -1, ""},                              // text cut off by the end
        {std::string("\0\0", 2), 2, ""},                                    // empty
        {std::string("\x28\0", 2) + forty + std::string("\x01\0Z", 3), 42, std::string(33, 'F')}, // longer than read: passed over whole
    };
    for (const Case& c : cases) {
        std::string got;
        EXPECT_EQ(txps::ReadShortText(Over(c.stored), 0, 0, 33, got), c.end) << c.stored.size();
        // What the text holds after a failed read is not fixed by this test.
        if (c.end >= 0) {
            EXPECT_EQ(got, c.text);
        }
    }
    // After a longer text the next one is read in place, and base and offset add up.
    std::string next;
    const std::string stored = "pad" + cases[3].stored;
    // The next text lies at 3 + 42 = 45 in the string. The answer is also 45, but as 42 + 2 + 1:
    // it is counted from the base, without the three padding bytes.
    EXPECT_EQ(txps::ReadShortText(Over(stored), 3, 42, 33, next), 45);
    EXPECT_EQ(next, "Z");
}

TEST(TxPrintSetupRecords, ReadsFailingInTheMiddle)
{
    txtest::ThemeHome home;
    TestFolder dir;
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS ps(&h, nullptr, nullptr, nullptr, false);
    ps.SetInt("InternalBorder", 9);
    int written = 0;
    const std::string bytes =
        WriteWith(dir / "m.bin", [&](XFile& f) { return txps::WriteTranscriptRecord(ps, f); }, &written);
    // The cuts leave nothing, part of the first int32, fifteen whole int32 values, half the
    // record, and all but its last byte. Each must fail, even where the cut falls between two
    // fields.
    for (size_t cut : {size_t(0), size_t(3), size_t(60), bytes.size() / 2, bytes.size() - 1}) {
        CTxPS back(&h, nullptr, nullptr, nullptr, false);
        EXPECT_EQ(txps::ReadTranscriptRecord(back, Over(bytes.substr(0, cut)), 0, 0), -1) << cut;
        // InternalBorder fills bytes 0 to 3, so from four bytes on it has been read. A failing
        // read does not roll back the fields already stored.
        if (cut >= 4) {
            EXPECT_EQ(back.GetInt("InternalBorder"), 9); // what was read keeps its value
        }
    }
    // A stored font length of -1 fails the record.
    std::string bad = bytes;
    // Sixteen int32 fields come first, so bytes 64 and 65 are the length of FullSizedFont; FF FF
    // reads as -1.
    bad[64] = '\xFF';
    bad[65] = '\xFF';
    CTxPS back(&h, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(txps::ReadBaseRecord(back, Over(bad), 0, 0), -1);
    // Writes through the cipher stream count the same bytes.
    CEncryptFile enc("K");
    ASSERT_TRUE(enc.Open((dir / "c.bin").c_str(), XFile::modeCreate | XFile::modeWrite));
    // Only the count is compared here, not the enciphered content.
    EXPECT_EQ(txps::WriteTranscriptRecord(ps, enc), written);
    ASSERT_TRUE(enc.Close());
    // A stream that cannot write answers -1.
    XFile closed;
    // This file object was never opened.
    EXPECT_EQ(txps::WriteBaseRecord(ps, closed), -1);
}
