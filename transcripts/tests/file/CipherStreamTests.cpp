// The file cipher stream against libcrypto's Blowfish, block by block and for a whole file.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CEncryptFile.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {
std::string ReadAll(const std::string& path)
{
    // Binary mode matters because ciphertext can hold any byte, and text mode on Windows would
    // translate line ends and stop at 0x1A. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// libcrypto's ECB Blowfish with each 32-bit word's bytes swapped on the way in and out, as the
// stream takes its halves little-endian.
std::string OracleEcb(const std::string& key, std::string data)
{
    BF_KEY bf;
    BF_set_key(&bf, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
    // Only whole blocks are encrypted; a tail shorter than 8 bytes would come back as plain text,
    // so callers pass data already padded.
    for (size_t b = 0; b + 8 <= data.size(); b += 8) {
        unsigned char in[8], out[8];
        // The index mirrors each group of four: i = 0..3 reads offsets 3, 2, 1, 0 and i = 4..7
        // reads 7, 6, 5, 4, so "abcdefgh" enters the cipher as "dcbahgfe".
        for (int i = 0; i < 8; ++i)
            in[i] = static_cast<unsigned char>(data[b + (i & ~3) + 3 - (i & 3)]);
        BF_ecb_encrypt(in, out, &bf, BF_ENCRYPT);
        for (int i = 0; i < 8; ++i)
            data[b + (i & ~3) + 3 - (i & 3)] = static_cast<char>(out[i]);
    }
    return data;
}

const unsigned kOpen = XFile::modeCreate | XFile::modeWrite;
} // namespace

// One object goes through three Open/Close rounds, so key and buffer state must be ready again
// after each Close. The sizes are read while the file is open, which shows when blocks reach the
// disk.
TEST(TxCipherStream, BlocksAreWrittenWhenComplete)
{
    TestFolder dir;
    const std::string path = dir / "s.bin";
    CEncryptFile f("SECRET");
    ASSERT_TRUE(f.Open(path.c_str(), kOpen));
    ASSERT_TRUE(f.Write("abc", 3));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    ASSERT_TRUE(f.Write("defgh", 5));
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
    ASSERT_TRUE(f.Write("ijklmnop", 8));
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(ReadAll(path), OracleEcb("SECRET", "abcdefghijklmnop"));

    // 20 bytes: 16 at once, the last 4 with the first 4 filler bytes at close.
    const std::string twenty = "0123456789ABCDEFGHIJ";
    ASSERT_TRUE(f.Open(path.c_str(), kOpen));
    ASSERT_TRUE(f.Write(twenty.data(), 20));
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
    EXPECT_EQ(f.GetBufferedCount(), 4u);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(ReadAll(path), OracleEcb("SECRET", twenty + "XXXX"));
    EXPECT_EQ(ReadAll(path).size(), 24u);

    // A seek completes the partial block first.
    ASSERT_TRUE(f.Open(path.c_str(), kOpen));
    ASSERT_TRUE(f.Write("xy", 2));
    // The 2 pending bytes and 6 filler bytes make one block, so the end is at 8. Close then has
    // nothing left to pad.
    EXPECT_EQ(f.Seek(0, XFile::end), 8);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(ReadAll(path), OracleEcb("SECRET", std::string("xyXXXXXX")));
}

TEST(TxCipherStream, ZeroBlockGivesThePublishedVectorWithLittleEndianWords)
{
    TestFolder dir;
    const std::string path = dir / "z.bin";
    CEncryptFile f(""); // schedules as the all-zero key
    ASSERT_TRUE(f.Open(path.c_str(), kOpen));
    const char zero[8] = {};
    ASSERT_TRUE(f.Write(zero, 8));
    ASSERT_TRUE(f.Close());
    // Literal bytes, not OracleEcb output, so a word-order mistake in that helper can't hide here:
    // 4EF99745 6198DD78 with each word stored low byte first.
    EXPECT_EQ(ReadAll(path), std::string("\x45\x97\xF9\x4E\x78\xDD\x98\x61", 8));
}

TEST(TxCipherStream, WholeFileEqualsLibcrypto)
{
    // Odd write sizes across the 16384-byte buffer, so every path of the stream is taken.
    std::mt19937 rng(7);
    std::string data(100003, '\0');
    for (char& c : data)
        c = static_cast<char>(rng());
    TestFolder dir;
    const std::string path = dir / "w.bin";
    CEncryptFile f("PASSWORD16CHARSX");
    ASSERT_TRUE(f.Open(path.c_str(), kOpen));
    size_t at = 0;
    // The first three steps total 9, so the 40000-byte write starts with one byte already pending.
    // All eight steps total 72794, leaving 27209 bytes for the last write.
    for (unsigned step : {1u, 3u, 5u, 40000u, 7u, 16384u, 16385u, 9u})
        if (at + step <= data.size()) {
            ASSERT_TRUE(f.Write(data.data() + at, step));
            at += step;
        }
    ASSERT_TRUE(f.Write(data.data() + at, static_cast<unsigned>(data.size() - at)));
    ASSERT_TRUE(f.Close());
    std::string padded = data;
    // 100003 % 8 is 3, so five X bytes complete the last block and the file is 100008 bytes long.
    padded += std::string("XXXXXXX\0", 8).substr(0, 8 - data.size() % 8);
    EXPECT_EQ(ReadAll(path), OracleEcb("PASSWORD16CHARSX", padded));
}

TEST(TxCipherStream, WritesFailWithoutAnOpenStream)
{
    CEncryptFile f("KEY");
    EXPECT_FALSE(f.Write("abcdefgh", 8)); // no buffer before Open
    TestFolder dir;
    // Creating a file doesn't create its folder, so this Open fails; Close must still report
    // success afterwards.
    EXPECT_FALSE(f.Open((dir / "missing/x.bin").c_str(), kOpen));
    EXPECT_TRUE(f.Close());
}

// The record is the password, upper-cased, cut to 16 bytes and zero-filled, then encrypted with
// itself as the key.
TEST(TxCipherStream, PasswordCheckRecord)
{
    struct Case {
        const char* password;
        std::string plain;
    } cases[] = {
        {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOP"}, // 16 kept, no zero byte
        {"Secret", std::string("SECRET") + std::string(10, '\0')},
        {"hello", std::string("HELLO") + std::string(11, '\0')},
    };
    for (const Case& c : cases) {
        unsigned char record[16];
        ASSERT_TRUE(CEncryptFile::MakeCheckRecord(c.password, record));
        // The key leaves out the zero fill: "SECRET" is 6 bytes long. With no zero byte, find
        // gives npos and substr keeps all 16.
        std::string key = c.plain.substr(0, c.plain.find('\0'));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 16), OracleEcb(key, c.plain)) << c.password;
    }
}
