/*
 * Checks the raw file class, the in-memory buffer filled from a file, and the elapsed-time timer.
 * The fixture gives each test its own folder, where files are first written and then opened
 * through the class under test. The raw file tests follow the position through reads, seeks, a
 * move and a cut; the buffer tests cover line splitting, bounded reads and the digest of the
 * content.
 */
#include "foundation/files/LFileBuffer.h"
#include "foundation/files/LRawFile.h"
#include "foundation/crypto/LSha1.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace QVFC;
namespace fs = std::filesystem;

namespace {

class RawFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir / name; }
    void Write(const char* name, const std::string& content) const { TestFolder::Write(Path(name), content); }
    TestFolder dir;
};

TEST_F(RawFileTest, ModesAndEndOfFile)
{
    LRawFile file;
    EXPECT_FALSE(file.Open(Path("missing").c_str(), LRawFile::modeRead));
    ASSERT_TRUE(file.Open(Path("new").c_str(), LRawFile::modeRewrite));
    EXPECT_EQ(file.GetSize(), 0u);
    // Only the low byte is stored: 0x141 becomes 0x41, which ReadByte returns further down.
    EXPECT_EQ(file.WriteByte(0x141), 1);
    EXPECT_EQ(file.Write(LString("bc")), 2);
    file.Close();
    EXPECT_EQ(fs::file_size(Path("new")), 3u);

    ASSERT_TRUE(file.Open(Path("new").c_str(), LRawFile::modeUpdate));
    EXPECT_EQ(file.GetSize(), 3u);
    EXPECT_EQ(file.ReadByte(), 0x41);
    char buffer[8];
    // The file holds three bytes and one is already read, so a request for eight gives the two
    // that are left; the next read gives 0 for the end, not -1.
    EXPECT_EQ(file.Read(buffer, 8), 2);
    EXPECT_EQ(file.Read(buffer, 8), 0);
    EXPECT_TRUE(file.IsEndOfFile());
    EXPECT_EQ(file.ReadByte(), -1);
    EXPECT_EQ(file.Seek(1, LRawFile::seekBegin), 1);
    // Seeking back clears the end-of-file state that the empty read had set.
    EXPECT_FALSE(file.IsEndOfFile());
    EXPECT_EQ(file.Tell(), 1);

    LRawFile moved(std::move(file));
    // The moved-from object is examined on purpose: the open file must have exactly one owner, or
    // both would close it.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    moved.Close();

    ASSERT_TRUE(moved.Open(Path("new").c_str(), LRawFile::modeRewrite));
    EXPECT_EQ(moved.GetSize(), 0u);
}

TEST_F(RawFileTest, SetEndOfFileCutsAndClosedFilesRefuse)
{
    Write("hundred", std::string(100, 'x'));
    LRawFile file(Path("hundred").c_str(), LRawFile::modeUpdate);
    ASSERT_EQ(file.Seek(10, LRawFile::seekBegin), 10);
    // The cut falls at the current position, so the seek to 10 shortens the file from 100 bytes to
    // 10.
    ASSERT_TRUE(file.SetEndOfFile());
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.GetSize(), 10u);
    // A second writer is refused while the first holds the file; a reader is let in.
    EXPECT_FALSE(LRawFile(Path("hundred").c_str(), LRawFile::modeUpdate).IsOpen());
    EXPECT_TRUE(LRawFile(Path("hundred").c_str(), LRawFile::modeRead).IsOpen());

    LRawFile closed;
    char byte = 0;
    // On a file that is not open, calls returning a count, byte or position give -1, while GetSize
    // gives 0 and so looks the same as an empty file.
    EXPECT_EQ(closed.Read(&byte, 1), -1);
    EXPECT_EQ(closed.Write(&byte, 1), -1);
    EXPECT_EQ(closed.ReadByte(), -1);
    EXPECT_EQ(closed.Seek(0, LRawFile::seekBegin), -1);
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(closed.GetSize(), 0u);
    EXPECT_FALSE(closed.Flush());
    EXPECT_FALSE(closed.SetEndOfFile());
}

TEST_F(RawFileTest, FileBufferCutsLines)
{
    struct Row {
        const char* content;
        bool strip;
        std::vector<std::string> lines;
    };
    // Only \n ends a line. With stripping, the text stops at the first \r, so "x\ry\n" reads as
    // "x" and y starts no line of its own. A final \n adds no empty line after it.
    const Row rows[] = {
        {"a\r\nb", true, {"a", "b"}},
        {"a\r\nb", false, {"a\r", "b"}},
        {"\n\n", true, {"", ""}},
        {"x\ry\nz\n", true, {"x", "z"}},
    };
    for (const Row& row : rows) {
        Write("lines", row.content);
        LRawFile file(Path("lines").c_str(), LRawFile::modeRead);
        LFileBuffer buffer(file);
        std::vector<std::string> lines;
        // A null pointer ends the loop, while an empty line is a valid pointer to an empty text;
        // that is how "\n\n" yields two lines.
        while (char* line = buffer.ReadLine(row.strip))
            lines.push_back(line);
        EXPECT_EQ(lines, row.lines) << row.content;
    }
}

TEST_F(RawFileTest, FileBufferReadsSeeksAndDigests)
{
    Write("data", "abcdefgh");
    int fd = ::open(Path("data").c_str(), O_RDONLY);
    // The descriptor is closed right after construction, so the buffer must have taken in the
    // content by then.
    LFileBuffer buffer(fd);
    ::close(fd);
    char out[8] = {};
    EXPECT_EQ(buffer.Seek(4), 4);
    // From offset 4 of 8 bytes a request for 5 fails as a whole and leaves the position alone, so
    // the request for 4 still finds "efgh".
    EXPECT_FALSE(buffer.Read(out, 5));
    EXPECT_TRUE(buffer.Read(out, 4));
    EXPECT_STREQ(out, "efgh");
    EXPECT_EQ(buffer.Seek(9), -1);
    EXPECT_TRUE(buffer.Read(nullptr, 0));
    EXPECT_FALSE(buffer.Read(nullptr, 1));

    LSha1 sha;
    sha.Update("abcdefgh", 8);
    unsigned char expected[20];
    sha.Final(expected);
    // The digest covers the whole content, although the reads above have moved the position to the
    // end.
    EXPECT_EQ(std::memcmp(buffer.Digest().GetData(), expected, 20), 0);

    Write("empty", "");
    FILE* stream = std::fopen(Path("empty").c_str(), "rb");
    LFileBuffer empty(stream);
    std::fclose(stream);
    EXPECT_EQ(empty.ReadLine(true), nullptr);
    LSha1 none;
    none.Final(expected);
    // An empty file has the digest of a message of no bytes.
    EXPECT_EQ(std::memcmp(empty.Digest().GetData(), expected, 20), 0);
    EXPECT_EQ(LFileBuffer(-1).GetData(), nullptr);
}

TEST(LPerfTimer, ElapsedIsNonNegativeAndZeroWithoutStart)
{
    LPerfTimer timer;
    EXPECT_GE(timer.ElapsedMs(), 0.0);
    struct Unstarted : LPerfTimer {
        // The derived type reaches the protected start value; 0 there means the timer was not
        // started.
        Unstarted() { m_start = 0; }
    } unstarted;
    EXPECT_EQ(unstarted.ElapsedMs(), 0.0);
}

} // namespace
