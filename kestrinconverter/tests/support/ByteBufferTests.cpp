// The converter's byte buffer: growth keeps the bytes, base-64 both ways, new files only.
#include "kestrinconverter/support/CByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using KestrinConv::CByteBuffer;
namespace fs = std::filesystem;

// Starts with 4 bytes and grows to 4096, so the text has to survive a move to more room. The
// length of a text leaves out its closing zero: "abc" counts 3.
TEST(ByteBuffer, GrowingKeepsTheBytesAndTextsCarryNoZero)
{
    CByteBuffer buffer(4);
    ASSERT_TRUE(buffer.SetText("abc"));
    EXPECT_EQ(3u, buffer.GetLength());
    ASSERT_TRUE(buffer.SetSize(4096));
    EXPECT_EQ(4096u, buffer.GetLength());
    EXPECT_EQ(0, std::memcmp(buffer.GetData(), "abc", 3));
    EXPECT_EQ(0, buffer.GetData()[3]);
    // The return value is the new length, 4096 and one.
    EXPECT_EQ(4097u, buffer.AppendChar('z'));
}

TEST(ByteBuffer, Base64RoundTripsAndRefusesAnUnfinishedGroup)
{
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (const Case& c : cases) {
        // Encoding and decoding both work in place, so one buffer makes the whole round trip.
        // "foob" covers a full group of three bytes and one byte over, which takes two padding
        // signs.
        CByteBuffer buffer;
        ASSERT_TRUE(buffer.SetData(c.bytes, static_cast<int>(std::strlen(c.bytes))));
        ASSERT_TRUE(buffer.Base64Encode());
        EXPECT_STREQ(c.text, buffer.GetText()) << c.bytes;
        ASSERT_TRUE(buffer.Base64Decode());
        EXPECT_EQ(std::string(c.bytes), std::string(buffer.GetText(), buffer.GetLength()));
    }
    // 60 bytes make 80 characters: a line break after 76.
    CByteBuffer wide;
    std::string sixty(60, 'x');
    wide.SetData(sixty.data(), 60);
    wide.Base64Encode();
    EXPECT_EQ("\r\n", std::string(wide.GetText() + 76, 2));
    ASSERT_TRUE(wide.Base64Decode()); // the line break is skipped
    EXPECT_EQ(sixty, std::string(wide.GetText(), wide.GetLength()));

    CByteBuffer broken;
    // "Zm9v" is a whole group and the "Y" after it stands alone. The refusal also empties the
    // buffer, so no half-decoded bytes are left to be used.
    broken.SetText("Zm9vY");
    EXPECT_FALSE(broken.Base64Decode());
    EXPECT_EQ(0u, broken.GetLength());
}

TEST(ByteBuffer, NewFilesAreNeverWrittenOverOrThroughALink)
{
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/bytebufXXXXXX";
    fs::path dir = mkdtemp(pattern);
    CByteBuffer buffer;
    buffer.SetText("data");
    EXPECT_TRUE(buffer.WriteNewFile((dir / "a.bin").c_str()));
    EXPECT_EQ(4u, fs::file_size(dir / "a.bin"));
    buffer.SetText("longer data");
    EXPECT_FALSE(buffer.WriteNewFile((dir / "a.bin").c_str()));
    EXPECT_EQ(4u, fs::file_size(dir / "a.bin"));
    // The link points to a file that does not exist, so writing through it would create
    // target.bin.
    fs::create_symlink(dir / "target.bin", dir / "link.bin");
    EXPECT_FALSE(buffer.WriteNewFile((dir / "link.bin").c_str()));
    EXPECT_FALSE(fs::exists(dir / "target.bin"));
    EXPECT_FALSE(buffer.WriteNewFile(""));
    // The plain writer and reader.
    EXPECT_TRUE(buffer.WriteFile((dir / "b.bin").c_str()));
    CByteBuffer back;
    ASSERT_TRUE(back.ReadFile((dir / "b.bin").c_str(), false));
    EXPECT_EQ("longer data", std::string(back.GetText(), back.GetLength()));
    // Reading leaves a zero behind the data that the length does not count, so the bytes can be
    // used as a C string.
    EXPECT_EQ(0, back.GetText()[back.GetLength()]);
    fs::remove_all(dir);
}
