/*
 * Checks LBuffer, a growing byte buffer with a cursor at which reading, writing, inserting,
 * erasing and shifting take place. Two helpers build a buffer with a given cursor and turn its
 * content into a string, so that the expectations can be written as plain text.
 */
#include "foundation/text/LBuffer.h"

#include <gtest/gtest.h>

#include <string>

using QVFC::LBuffer;

namespace {
std::string Content(const LBuffer& b) { return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length())); }

LBuffer Of(const std::string& text, int32_t position)
{
    LBuffer b;
    b.Append(text.data(), static_cast<int32_t>(text.size()));
    b.Seek(position);
    return b;
}
} // namespace

TEST(LBuffer, GrowthReadWriteAndCursor)
{
    LBuffer b;
    EXPECT_EQ(b.End(), nullptr);
    // Reserve rounds the capacity up: 1 gives 256 and 300 gives 512.
    EXPECT_TRUE(b.Reserve(1));
    EXPECT_EQ(b.Capacity(), 256);
    EXPECT_TRUE(b.Reserve(300));
    EXPECT_EQ(b.Capacity(), 512);

    LBuffer w = Of("01234567", 5);
    // Writing at 5 overwrites the last three bytes and extends the content: 5 + 10 = 15.
    EXPECT_EQ(w.Write("abcdefghij", 10), 10);
    EXPECT_EQ(w.Length(), 15);
    EXPECT_EQ(Content(w), "01234abcdefghij");

    LBuffer r = Of("abcdef", 4);
    char out[4] = {};
    // Only two bytes lie after the cursor, so a request for four is cut to two; a negative count
    // reads nothing.
    EXPECT_EQ(r.Read(out, 4), 2);
    EXPECT_EQ(r.Position(), r.Length());
    EXPECT_EQ(r.Read(out, -1), 0);

    EXPECT_EQ(r.At(-1), 0);
    EXPECT_EQ(r.At(r.Length()), 0);
    EXPECT_EQ(r.At(0), 'a');
    r.Seek(3);
    EXPECT_EQ(r.Skip(-100), 0);
    LBuffer ten = Of("0123456789", 0);
    // A target beyond the end is not an error: the cursor stops at the length, 10.
    EXPECT_TRUE(ten.Seek(1000));
    EXPECT_EQ(ten.Position(), 10);
    EXPECT_EQ(*(ten.End() - 1), '9');
    ten.Clear();
    EXPECT_EQ(ten.Length(), 0);
    EXPECT_EQ(ten.Capacity(), 256);
}

TEST(LBuffer, StreamsValuesInMachineOrder)
{
    LBuffer b;
    b << static_cast<uint8_t>(0xAB) << static_cast<int16_t>(-2) << static_cast<uint32_t>(0x01020304) << "hi";
    EXPECT_EQ(b.Length(), 1 + 2 + 4 + 2);
    // Offset 3 is where the uint32_t begins, after one byte and two.
    EXPECT_EQ(b.At(3), 0x04); // least significant byte first
    b.Seek(0);
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    char h = 0, i = 0;
    b >> u8 >> i16 >> u32 >> h >> i;
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(std::string({h, i}), "hi");
    int32_t past = 77;
    b >> past; // nothing left: the value stays
    EXPECT_EQ(past, 77);
}

TEST(LBuffer, InsertEraseAndCompare)
{
    LBuffer b;
    // Realloc gives exactly 8 where Reserve would round up, so six bytes and the two inserted fill
    // the block.
    ASSERT_TRUE(b.Realloc(8));
    b.Append("abcdef", 6);
    b.Seek(2);
    // capacity is exactly length + n: must stay within the block (checked by sanitizers)
    EXPECT_EQ(b.Insert("XY", 2), 2);
    EXPECT_EQ(Content(b), "abXYcdef");
    EXPECT_EQ(b.Position(), 4);
    EXPECT_EQ(b.Capacity(), 8);
    // Insert left the cursor behind "XY", so the fill lands there and has to grow the full block.
    EXPECT_EQ(b.InsertFill('-', 1), 1);
    EXPECT_EQ(Content(b), "abXY-cdef");
    b.Seek(2);
    EXPECT_EQ(b.Erase(3), 3);
    EXPECT_EQ(Content(b), "abcdef");
    EXPECT_EQ(b.Position(), 2);
    // Four bytes remain after the cursor, so 100 is cut to 4.
    EXPECT_EQ(b.Erase(100), 4);
    EXPECT_EQ(Content(b), "ab");

    LBuffer x = Of("same", 1);
    LBuffer y = Of("same", 4);
    // Equality depends on content alone: x and y differ in cursor and in capacity.
    y.Reserve(4000);
    EXPECT_TRUE(x == y);
    EXPECT_TRUE(x != Of("sam", 0));
    LBuffer copy(x);
    // A copy has its cursor at the end of the content, not at the 1 of its source.
    EXPECT_EQ(copy.Position(), 4);
    EXPECT_TRUE(copy == x);
    copy = LBuffer();
    EXPECT_EQ(copy.Length(), 0);
    LBuffer assigned;
    assigned = x;
    EXPECT_EQ(Content(assigned), "same");
}

TEST(LBuffer, Shift)
{
    // Shift moves count bytes, taken from the cursor, by offset and fills the places they leave.
    // In the first case "cde" moves from 2 to 1, overwrites "b" and leaves position 4 to the
    // filler. In the fourth, "gh" lands at 9, so 6 to 8 are filled and the length becomes 11.
    struct Case {
        const char* start;
        int32_t position, count, offset;
        const char* out;
        int32_t length;
    } cases[] = {
        {"abcdefgh", 2, 3, -1, "acde.fgh", 8},   // towards the start
        {"abcdefgh", 1, 3, -3, "d...efgh", 8},   // bytes landing below 0 are dropped
        {"abcdefgh", 2, 2, 2, "ab..cdgh", 8},    // towards the end, inside the content
        {"abcdefgh", 6, 2, 3, "abcdef...gh", 11}, // beyond the end: the gap is filled
        {"abcdefgh", 6, 9, 1, "abcdef.gh", 9},   // count clamped to the content
        {"abcdefgh", 2, 3, 0, "abcdefgh", 8},
    };
    for (const auto& c : cases) {
        LBuffer b = Of(c.start, 0);
        b.Clear();
        // A gap left unfilled would show '#' instead of '.' in the result.
        b.AppendFill('#', 64); // leave stale bytes beyond the content
        b.Clear();
        b.Append(c.start, 8);
        b.Seek(c.position);
        EXPECT_TRUE(b.Shift(c.count, c.offset, '.'));
        EXPECT_EQ(Content(b), c.out) << c.start << " " << c.position << " " << c.count << " " << c.offset;
        EXPECT_EQ(b.Length(), c.length);
        EXPECT_EQ(b.Position(), c.position);
    }
}
