/*
 * Packs transcript lines and pages into byte records, compares them with records written out by
 * hand, and then checks the file that CPageFileWriter builds from such byte blocks. Line records
 * are nested in the page record, and the file stores each nonempty block in coded form behind its
 * decoded size. Multi-byte fields are little-endian throughout.
 */
#include "foundation/transcript/CPageFileWriter.h"
#include "foundation/zip/CTxMemoryCodec.h"
#include "foundation/transcript/CTranscriptPage.h"

#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QVFC;

namespace {
// Takes the length explicitly, since the records contain zero bytes that would end a C string
// early.
std::string Bytes(const unsigned char* p, uint32_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Frees the record through the class that packed it, also when an assertion leaves the test early.
struct Packed {
    unsigned char* data = nullptr;
    uint32_t size = 0;
    ~Packed() { CTranscriptPage::FreePacked(data); }
};
} // namespace

TEST(TranscriptPages, LineRecords)
{
    struct Case {
        int number;
        const char* text;
        const char* extra;
        std::string packed;
    } cases[] = {
        {7, "Q. Yes", nullptr, std::string("\x07\x00\x06\x00Q. Yes\x00", 11)},
        {255, "", "ab", std::string("\xff\x00\x00\x00\x02" "ab", 7)},
        {1, "x", "", std::string("\x01\x00\x01\x00x\x00", 6)},
    };
    for (const Case& c : cases) {
        CNumberedLine line(c.number, c.text, c.extra, nullptr);
        uint32_t size = 0;
        unsigned char* p = line.Pack(&size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Bytes(p, size), c.packed) << c.text;
        CNumberedLine::FreePacked(p);
    }
    // Fields wider than the record holds are refused, not cut.
    uint32_t size = 1;
    // 256 does not fit the one-byte extra length, and a line number of 256 is refused as well; 255
    // passes above.
    EXPECT_EQ(CNumberedLine(1, "t", std::string(256, 'e').c_str(), nullptr).Pack(&size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(CNumberedLine(256, "t", nullptr, nullptr).Pack(&size), nullptr);
}

TEST(TranscriptPages, PageRecords)
{
    {
        CTranscriptPage empty(1, 0, nullptr, nullptr, nullptr, 0);
        Packed p;
        p.data = empty.Pack(&p.size);
        ASSERT_NE(p.data, nullptr);
        // Ten zero bytes: line count 2, two text lengths of 2 each, and the four-byte value.
        EXPECT_EQ(Bytes(p.data, p.size), std::string(10, '\0'));
        EXPECT_EQ(empty.Index(), -1);
    }
    auto* first = new CNumberedLine(1, "ab", nullptr, nullptr);
    // The last argument is the preceding line, so passing first chains the two; the page is given
    // only the head of the chain.
    auto* second = new CNumberedLine(2, "c", "x", first);
    first->SetAttribute(0x0102);
    second->SetAttribute(0x0304);
    CTranscriptPage page(5, 0x11223344, first, "T1", nullptr, 9);
    EXPECT_EQ(page.SecondValue(), 9u);
    Packed p;
    p.data = page.Pack(&p.size);
    ASSERT_NE(p.data, nullptr);
    // Order of the page record: line count, line records, the two texts with their lengths, the
    // four-byte value, then one two-byte attribute per line. The pieces with zero bytes need an
    // explicit length.
    const std::string expected = std::string("\x02\x00", 2) + std::string("\x01\x00\x02\x00" "ab\x00", 7) +
                                 std::string("\x02\x00\x01\x00" "c\x01x", 7) + std::string("\x02\x00T1", 4) +
                                 std::string("\x00\x00", 2) + "\x44\x33\x22\x11" + "\x02\x01\x04\x03";
    EXPECT_EQ(Bytes(p.data, p.size), expected);

    // Many long lines: the record outgrows its first buffers and comes out whole.
    auto* head = new CNumberedLine(1, std::string(700, 'a').c_str(), nullptr, nullptr);
    CNumberedLine* last = head;
    for (int i = 2; i <= 40; ++i)
        last = new CNumberedLine(i, std::string(700, static_cast<char>('a' + i % 26)).c_str(), "e", last);
    CTranscriptPage big(2, 1, head, nullptr, "second", 0);
    Packed b;
    b.data = big.Pack(&b.size);
    ASSERT_NE(b.data, nullptr);
    // Each line takes 700 + 5 bytes, and 39 of the 40 carry one byte of extra text. With count,
    // texts, value and attributes that makes 28335.
    EXPECT_EQ(b.size, 2 + 40 * (700 + 5) + 39 * 1 + 2 + 2 + 6 + 4 + 40 * 2u);
    EXPECT_EQ(b.data[0], 40);
    // Behind the count and the lines come two two-byte lengths, 0 for the missing first text and 6
    // for this one.
    EXPECT_EQ(Bytes(b.data + 2 + 40 * 705 + 39 + 4, 6), "second");
}

TEST(TranscriptPages, PageFileLayout)
{
    TestFolder dir;
    const std::string path = dir / "pages.bin";
    const std::string r1(3000, 'q');
    const std::string r2 = "short record";
    CPageFileWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    ASSERT_TRUE(writer.AddPage(1, reinterpret_cast<const unsigned char*>(r1.data()), static_cast<uint32_t>(r1.size())));
    ASSERT_TRUE(writer.AddPage(2, nullptr, 0));
    ASSERT_TRUE(writer.AddPage(30, reinterpret_cast<const unsigned char*>(r2.data()), static_cast<uint32_t>(r2.size())));
    const std::vector<uint32_t> keys = writer.Keys();
    const std::vector<uint32_t> offsets = writer.Offsets();
    writer.Close();
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2, 30}));
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 8u);
    // A page without data keeps its key but has offset 0, which no real entry can have because the
    // file begins with eight reserved bytes.
    EXPECT_EQ(offsets[1], 0u);

    const std::string file = TestFolder::Read(path);
    EXPECT_EQ(file.substr(0, 8), std::string(8, '\0'));
    // An entry does not store its coded length, so the caller passes where it ends: the next
    // entry's offset, or the file size for the last one. Page 2 takes no room, so the first entry
    // ends at offsets[2].
    auto entry = [&](uint32_t offset, const std::string& expected, uint32_t end) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.data() + offset);
        const uint32_t size = p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24);
        EXPECT_EQ(size, expected.size());
        TxCodedBlock block;
        block.decodedSize = size;
        block.codedLength = end - offset - 4;
        block.coded = p + 4;
        CTxMemoryCodec codec;
        ASSERT_TRUE(codec.InitForDecode(block));
        ASSERT_EQ(codec.Decode(), size);
        EXPECT_EQ(codec.Damage(), 0u);
        EXPECT_EQ(Bytes(codec.Output(), size), expected);
    };
    entry(offsets[0], r1, offsets[2]);
    entry(offsets[2], r2, static_cast<uint32_t>(file.size()));

    EXPECT_FALSE(writer.Create((dir / "no/such/file").c_str()));
}
