/*
 * Tests the layer below the version 8 readers: line and byte access to file contents, opening with
 * modes and waiting, and the path and text helpers. The opening tests use real files and threads
 * to show which failures are retried until the time is up and which end at once. Their fixture
 * undoes the process-wide hook and drive mapping after each test.
 */
#include "foundation/files/LFileContents.h"
#include "legacyimport/v8/V8File.h"
#include "platform/win/PathMap.h"
#include "platform/win/WinError.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace QVFC;

namespace {

TEST(LFileContents, LinesBytesOffsetsAndDigest)
{
    TestFolder dir;
    TestFolder::Write(dir / "f", "one\r\ntwo\nthree");
    LRawFile file((dir / "f").c_str(), 0);
    LFileContents contents(file);
    // 5 + 4 + 5 bytes, the line ends included.
    EXPECT_EQ(contents.GetLength(), 14u);
    uint32_t length = 0;
    // With false the CR stays in the line and counts in its length; the LF does not. The offset is
    // then 5, one past the end of the 4 characters, which is how a caller can tell that an LF was
    // there.
    EXPECT_STREQ(contents.ReadLine(false, &length), "one\r");
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(contents.GetOffset(), 5u);
    EXPECT_STREQ(contents.ReadLine(true), "two");
    EXPECT_STREQ(contents.ReadLine(true, &length), "three");
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(contents.ReadLine(), nullptr);

    TestFolder::Write(dir / "abc", "abc\r\nx");
    LRawFile abc((dir / "abc").c_str(), 0);
    LFileContents bytes(abc);
    char three[3];
    ASSERT_TRUE(bytes.Read(three, 3));
    EXPECT_EQ(std::string(three, 3), "abc");
    // A read that asks for more than is left fails as a whole and leaves the offset where it was.
    EXPECT_FALSE(bytes.Read(three, 4)); // three remain
    EXPECT_EQ(bytes.GetOffset(), 3u);
    // Lines go on from the byte position: only the CR LF after "abc" is left of this line, so it
    // is empty.
    EXPECT_STREQ(bytes.ReadLine(true), "");
    EXPECT_STREQ(bytes.ReadLine(true), "x");

    TestFolder::Write(dir / "sha", "abc");
    LRawFile sha((dir / "sha").c_str(), 0);
    EXPECT_EQ(LFileContents(sha).GetDigest().ToHexString(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Contents made from a file that is not open behave like those of an empty one: no length, no
    // line, but still a digest.
    LRawFile closed;
    LFileContents none(closed);
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_EQ(none.ReadLine(), nullptr);
    EXPECT_EQ(none.GetDigest().ToHexString(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// Holds the folder of one test and clears state that outlives it.
class OpenV8FileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so neither the hook nor the Q: mapping
    // reaches the next test.
    void TearDown() override
    {
        V8FileTest::SetOpenHook(nullptr);
        PathMap::Process().RemoveMapping("Q:");
    }
    TestFolder dir;
};

TEST_F(OpenV8FileTest, ModesCreateEmptyAndRefuseMissing)
{
    std::string path = dir / "f";
    // Mode 0 reads and needs an existing file; modes 1 and 2 write, 1 keeping the content and 2
    // emptying it. The last argument is the time to wait in milliseconds.
    EXPECT_FALSE(OpenV8File(path.c_str(), 0, 0).IsOpen());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    {
        // The block closes this writer before the next one opens the file, since a second writer
        // would be refused.
        LRawFile created = OpenV8File(path.c_str(), 1, 0);
        ASSERT_TRUE(created.IsOpen());
        created.Write("abc", 3);
    }
    EXPECT_EQ(OpenV8File(path.c_str(), 1, 0).GetSize(), 3u); // kept
    EXPECT_EQ(OpenV8File(path.c_str(), 2, 0).GetSize(), 0u); // emptied
    LRawFile retried;
    EXPECT_TRUE(retried.OpenWithRetry(path.c_str(), 0, 0));
    EXPECT_TRUE(LRawFile(path.c_str(), 1, 10u).IsOpen());
}

TEST_F(OpenV8FileTest, ASecondWriterWaitsForTheFirstAndReadersShare)
{
    std::string path = dir / "f";
    LRawFile writer = OpenV8File(path.c_str(), 1, 0);
    ASSERT_TRUE(writer.IsOpen());
    // A reader gets in while the writer has the file open; only another writer is shut out.
    EXPECT_TRUE(OpenV8File(path.c_str(), 0, 0).IsOpen());
    EXPECT_FALSE(OpenV8File(path.c_str(), 1, 0).IsOpen());
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(OpenV8File(path.c_str(), 2, 30).IsOpen()); // retried, then given up

    // The writer closes after 50 ms, well within the 5000 ms that the second one is ready to wait.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writer.Close();
    });
    LRawFile second = OpenV8File(path.c_str(), 1, 5000);
    // Joined before the result is checked, because the thread uses writer by reference and must
    // not outlive it.
    release.join();
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(OpenV8FileTest, AMissingFileIsWaitedForButAccessDeniedIsNot)
{
    std::string path = dir / "late";
    std::thread create([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TestFolder::Write(path, "x");
    });
    LRawFile late = OpenV8File(path.c_str(), 0, 5000);
    create.join();
    EXPECT_TRUE(late.IsOpen());

    std::atomic<int> attempts{0};
    // The hook answers in place of a real open and counts the tries.
    V8FileTest::SetOpenHook([&](const char*, int) {
        ++attempts;
        return uint32_t(ERROR_ACCESS_DENIED);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(OpenV8File(path.c_str(), 0, 60000).IsOpen());
    // Far less than the 60 seconds allowed: together with the single attempt this shows that
    // denied access ends the wait at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(attempts.load(), 1);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(OpenV8FileTest, WindowsPathsTakeBothSeparatorsAndAnyLetterCase)
{
    std::filesystem::create_directory(dir / "Cases");
    TestFolder::Write(dir / "Cases/Case.LOG", "x");
    // Q: now stands for the test folder. Z: is left unmapped, so the last open has to fail.
    ASSERT_TRUE(PathMap::Process().SetMapping("Q:", dir.Path()));
    EXPECT_TRUE(OpenV8File("Q:\\cases/case.log", 0, 0).IsOpen());
    EXPECT_TRUE(OpenV8File((dir / "CASES/case.log").c_str(), 0, 0).IsOpen());
    EXPECT_FALSE(OpenV8File("Z:\\unmapped\\case.log", 0, 0).IsOpen());
}

TEST(V8Paths, FoldersNamesAndExtensions)
{
    // The folder keeps its last separator, or the colon of a bare drive, so a file name can be put
    // straight after it.
    EXPECT_EQ(GetFileFolder("C:\\R\\cases/7.ano"), "C:\\R\\cases/");
    EXPECT_EQ(GetFileFolder("C:x.qvr"), "C:");
    EXPECT_EQ(GetFileFolder("bare"), "");
    EXPECT_EQ(GetCaseLogPath("C:\\R\\xscripts"), "C:\\R\\case.log");
    EXPECT_EQ(GetFileNamePart("C:\\R/one.qvc"), "one.qvc");
    EXPECT_EQ(GetFileNamePart("C:one.qvc"), "one.qvc");
    // The separator added follows the style of the path, and none is added where one is already
    // there.
    EXPECT_EQ(JoinV8Path("C:\\R", "a"), "C:\\R\\a");
    EXPECT_EQ(JoinV8Path("/tmp/r", "a"), "/tmp/r/a");
    EXPECT_EQ(JoinV8Path("/tmp/r/", "a"), "/tmp/r/a");
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(ReplaceV8Extension("C:\\R.d\\case.qvf", "qvc"), "C:\\R.d\\case.qvc");
    EXPECT_EQ(ReplaceV8Extension("C:\\R.d\\case", "qvc"), "C:\\R.d\\case.qvc");
    // Byte 80 is the euro sign in Windows-1252, three bytes in UTF-8.
    EXPECT_EQ(V8TextToUtf8("M\xfcller \x80"), "M\xc3\xbcller \xe2\x82\xac");
    EXPECT_EQ(Utf8ToV8Text("M\xc3\xbcller \xe2\x82\xac"), "M\xfcller \x80");
}

} // namespace
