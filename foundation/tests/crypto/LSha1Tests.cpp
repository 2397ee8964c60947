/*
 * Checks the SHA-1 class against known digests, with messages fed whole and in uneven pieces, and
 * then the unique id text and the hash of a digest. A hasher takes a run of Update calls closed by
 * Final, and needs Init before it starts on another message.
 */
#include "foundation/crypto/LSha1.h"

#include <gtest/gtest.h>

#include <string>

using namespace QVFC;

namespace {
std::string Hex(const unsigned char* d)
{
    return EncodeHex(d, 20);
}
} // namespace

TEST(LSha1, FipsVectorsWholeAndInPieces)
{
    const std::string million(1000000, 'a');
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        LSha1 whole;
        whole.Update(c.message.data(), static_cast<uint32_t>(c.message.size()));
        EXPECT_EQ(Hex(whole.Final()), c.digest) << c.message.size();

        // Pieces of 1, 63, 64 and 65 bytes, in turn.
        LSha1 pieces;
        // SHA-1 works on 64-byte blocks, so these sizes test the carry between calls: 1 and 63
        // together fill one block, 64 is a block by itself, and 65 leaves one byte waiting for the
        // next piece.
        const uint32_t sizes[] = {1, 63, 64, 65};
        size_t at = 0;
        for (int i = 0; at < c.message.size(); ++i) {
            uint32_t n = static_cast<uint32_t>(std::min<size_t>(sizes[i % 4], c.message.size() - at));
            pieces.Update(c.message.data() + at, n);
            at += n;
        }
        EXPECT_EQ(Hex(pieces.Final()), c.digest) << c.message.size();
    }
    LSha1 reused;
    reused.Update("x", 1);
    reused.Final();
    reused.Init();
    reused.Update("abc", 3);
    EXPECT_EQ(Hex(reused.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(LSha1, UniqueValuesAndDigestHash)
{
    LString a = CreateUniqueIdString(), b = CreateUniqueIdString();
    EXPECT_NE(a, b);
    for (const LString& s : {a, b}) {
        ASSERT_EQ(s.size(), 40u);
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    unsigned char digest[20] = {};
    digest[0] = 1;
    digest[4] = 1;
    digest[19] = 0x80;
    // As little-endian 32-bit words the digest reads 1, 1, 0, 0, 0x80000000. XOR cancels the two
    // ones and leaves the expected value, where a sum would give 0x80000002.
    EXPECT_EQ(DigestHash(digest), 0x80000000u);
}
