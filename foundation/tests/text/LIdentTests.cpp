/*
 * Exercises an identifier that is a run of bytes: number conversions, ordering, copies and moves,
 * and its hex, Base32 and Base64 forms. Runs that hold zero bytes are built with an explicit
 * length, because a C string would end at the first zero. The text forms are checked in both
 * directions, encoded and then decoded back to the same bytes.
 */
#include "foundation/text/LIdent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

using namespace QVFC;

TEST(LIdent, NumbersAndEmptiness)
{
    EXPECT_EQ(LIdent(0), LIdent());
    EXPECT_TRUE(LIdent(0).IsEmpty());
    LIdent zero;
    // Assigning 0 differs from constructing with 0: it stores four zero bytes, so the result has
    // length 4 and is not equal to the empty value.
    zero = 0;
    EXPECT_EQ(zero.GetLength(), 4);
    EXPECT_NE(zero, LIdent());
    EXPECT_EQ(LIdent("ab").ToInt(), 0);
    // Of the six bytes the first four are read, lowest first: 01 02 03 04 gives 0x04030201.
    EXPECT_EQ(LIdent("\x01\x02\x03\x04\x05\x06", 6).ToInt(), 0x04030201);
    // The 64-bit form puts its high byte first, so GetData()[0] is 0x01, unlike the low-byte-first
    // int above.
    EXPECT_EQ(LIdent(uint64_t{0x0102030405060708}).ToUInt64(), 0x0102030405060708u);
    EXPECT_EQ(LIdent(uint64_t{0x0102030405060708}).GetData()[0], 1);
}

TEST(LIdent, OrderingByLengthThenBytes)
{
    EXPECT_LT(LIdent(), LIdent(1));
    EXPECT_LT(LIdent(7), LIdent(std::string(20, 'a').c_str()));
    // At equal length the bytes decide: 256 is stored as 00 01 00 00 and 1 as 01 00 00 00, so 256
    // sorts first.
    EXPECT_LT(LIdent(256), LIdent(1));
    std::map<LIdent, int, LIdentCmp> m{{LIdent(1), 1}, {LIdent(256), 2}, {LIdent(), 0}};
    EXPECT_EQ(m.begin()->second, 0);
    EXPECT_EQ(std::next(m.begin())->second, 2);
    // Four bytes order as their bytes do, unsigned, the first deciding first.
    const unsigned char values[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
    // Four positions times five values give 20 runs, compared in all 400 pairs. The step from 0x7f
    // to 0x80 would expose a comparison of signed bytes.
    std::vector<std::string> runs;
    for (int at = 0; at < 4; ++at)
        for (unsigned char v : values) {
            std::string run("\x10\x80\x7f\x01", 4);
            run[static_cast<size_t>(at)] = static_cast<char>(v);
            runs.push_back(run);
        }
    for (const std::string& a : runs)
        for (const std::string& b : runs) {
            // memcmp promises only a sign, so the result is reduced to -1, 0 or 1 before it is
            // held against Compare.
            const int bytes = std::memcmp(a.data(), b.data(), 4);
            EXPECT_EQ(bytes < 0 ? -1 : bytes > 0, LIdent(a.data(), 4).Compare(LIdent(b.data(), 4)));
        }
}

TEST(LIdent, ShortAndLongRunsSurviveCopiesMovesAndTheirOwnBytes)
{
    // Up to 8 bytes live in the object, longer runs on the heap: each way through.
    for (const std::string& bytes : {std::string("\x01\x02\x03\x04", 4), std::string("12345678"), std::string(20, 'x')}) {
        const LIdent original(bytes.data(), static_cast<int>(bytes.size()));
        LIdent copy(original), assigned;
        assigned = copy;
        LIdent moved(std::move(copy));
        EXPECT_TRUE(copy.IsEmpty()) << bytes.size();
        EXPECT_EQ(nullptr, copy.GetData());
        // The target starts with a heap run, so the move has old storage to replace even when the
        // new bytes are short.
        LIdent target("old bytes that were longer than eight");
        target = std::move(moved);
        EXPECT_TRUE(moved.IsEmpty());
        for (const LIdent* id : {&assigned, &target}) {
            ASSERT_EQ(static_cast<int>(bytes.size()), id->GetLength());
            EXPECT_EQ(bytes, std::string(id->GetData(), bytes.size()));
            EXPECT_EQ(original, *id);
        }
        target = target; // self-assignment keeps the bytes
        // Source and destination overlap here: "12345678" must become "2345678", so the bytes may
        // not be overwritten or freed before they are read.
        target.SetBytes(target.GetData() + 1, target.GetLength() - 1); // from its own bytes
        EXPECT_EQ(bytes.substr(1), std::string(target.GetData(), static_cast<size_t>(target.GetLength())));
    }
}

TEST(LIdent, HexForms)
{
    EXPECT_EQ(EncodeHex("\x00\xAB", 2), "00ab");
    LIdent id;
    EXPECT_TRUE(id.SetFromHex("00AB"));
    EXPECT_EQ(id, LIdent("\x00\xAB", 2));
    EXPECT_FALSE(id.SetFromHex("abc"));
    EXPECT_FALSE(id.SetFromHex("xy"));
    EXPECT_FALSE(id.SetFromHex(""));
    // The three refused texts (odd length, non-hex characters, empty) left the earlier value in
    // place.
    EXPECT_EQ(id, LIdent("\x00\xAB", 2));
    EXPECT_THROW(DecodeHexIdent("abc"), std::out_of_range);
    EXPECT_EQ(LIdent().ToHexString(), "");
}

TEST(LIdent, Base32Forms)
{
    // A symbol carries five bits, so three bytes (24 bits) need five symbols, and a dash separates
    // groups of four: AAAA-A. One byte needs two symbols and gets no dash.
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {std::string("\x00", 1), "AA"},
        {std::string(5, '\xFF'), "9999-9999"},
        {std::string(2, '\x00'), "AAAA"},
        {std::string(3, '\x00'), "AAAA-A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase32(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text);
        LIdent back = DecodeBase32Ident(c.text);
        EXPECT_EQ(std::string(back.GetData(), static_cast<size_t>(back.GetLength())), c.bytes) << c.text;
    }
    EXPECT_EQ(DecodeBase32Ident("99999999"), LIdent(std::string(5, '\xFF').c_str()));
    EXPECT_EQ(DecodeBase32Ident("9999-9999"), LIdent(std::string(5, '\xFF').c_str()));
    LIdent lower;
    EXPECT_TRUE(lower.SetFromBase32("abcd-efgh"));
    EXPECT_EQ(lower, DecodeBase32Ident("ABCD-EFGH"));
    EXPECT_FALSE(lower.SetFromBase32("ABCI")); // I is not a symbol
    EXPECT_FALSE(IsBase32Text("A"));
    EXPECT_TRUE(IsBase32Text("A-"));
    std::string twenty(20, '\x5A');
    LString text = EncodeBase32(twenty.data(), 20);
    // 20 bytes are 160 bits, or 32 symbols; eight groups of four take seven dashes between them
    // and none at the end.
    EXPECT_EQ(text.size(), 32u + 7u);
    EXPECT_NE(text.back(), '-');
}

TEST(LIdent, Base64Forms)
{
    EXPECT_EQ(EncodeBase64("abc", 3), "YWJj");
    EXPECT_EQ(EncodeBase64("ab", 2), "YWI=");
    EXPECT_EQ(DecodeBase64Ident("YWI="), LIdent("ab"));
    EXPECT_EQ(DecodeBase64Ident(""), LIdent());
    EXPECT_FALSE(IsBase64Text("YWJjZ"));
    // A length of five is refused above, but padding ahead of the last character passes this
    // check.
    EXPECT_TRUE(IsBase64Text("YW=j"));
    EXPECT_FALSE(IsBase64Text(nullptr));
}
