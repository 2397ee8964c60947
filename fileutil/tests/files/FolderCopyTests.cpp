#include "fileutil/files/CFolderCopy.h"
#include "fileutil/files/CStdFolderCopy.h"

#include "platform/win/tests/support/TestFolder.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
void SetTime(const std::string& path, time_t when)
{
    utimbuf t{when, when};
    utime(path.c_str(), &t);
}

class FolderCopyTest : public ::testing::Test {
protected:
    TempHome home;
    TestFolder dir;
    std::string src = dir.Path() + "/src/";
    std::string dst = dir.Path() + "/dst/";
    void SetUp() override
    {
        fs::create_directories(src + "sub/deeper");
        fs::create_directories(dst);
    }
};
} // namespace

TEST_F(FolderCopyTest, SkipListsEmptyFilesAndFolders)
{
    for (const char* name : {"setup.exe", "data.INS", "archive.tar.EXE", "notes.txt", "README"})
        TestFolder::Write(src + name, std::string("content of ") + name);
    TestFolder::Write(src + "empty.txt", "");
    TestFolder::Write(src + "sub/deeper/inner.txt", "inner");
    fs::create_directories(src + "locked");
    TestFolder::Write(src + "locked/in-locked.txt", "x");
    chmod((src + "locked").c_str(), 0555); // a folder with a further attribute (read-only)

    CFolderCopy copy(false, false);
    copy.Copy(src, "", dst);
    chmod((src + "locked").c_str(), 0755);
    EXPECT_EQ(TestFolder::Read(dst + "notes.txt"), "content of notes.txt");
    EXPECT_TRUE(fs::exists(dst + "README"));
    for (const char* absent : {"setup.exe", "data.INS", "archive.tar.EXE", "empty.txt"})
        EXPECT_FALSE(fs::exists(dst + absent)) << absent;
    EXPECT_EQ(TestFolder::Read(dst + "sub/deeper/inner.txt"), "inner");
    EXPECT_EQ(TestFolder::Read(dst + "locked/in-locked.txt"), "x");

    struct Case {
        const char* ext;
        bool skipped;
    } cases[] = {{".exe", true}, {".Rky", true}, {".usr", true}, {".txt", false}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(copy.SkipFile(c.ext), c.skipped) << (c.ext ? c.ext : "(none)");
}

TEST_F(FolderCopyTest, ExistingDestinationRules)
{
    const time_t base = time(nullptr) - 1000;
    TestFolder::Write(src + "same.txt", "new");
    TestFolder::Write(src + "older.txt", "new");
    TestFolder::Write(src + "newer.txt", "new");
    for (const char* name : {"same.txt", "older.txt", "newer.txt"})
        TestFolder::Write(dst + name, "old");
    SetTime(src + "same.txt", base);
    SetTime(dst + "same.txt", base);
    SetTime(src + "newer.txt", base + 10);
    SetTime(dst + "newer.txt", base);
    SetTime(src + "older.txt", base);
    SetTime(dst + "older.txt", base + 10);

    CFolderCopy keep(false, false);
    keep.Copy(src, "", dst);
    EXPECT_EQ(TestFolder::Read(dst + "newer.txt"), "old");

    CFolderCopy newer(false, true);
    newer.Copy(src, "", dst);
    EXPECT_EQ(TestFolder::Read(dst + "same.txt"), "old");
    EXPECT_EQ(TestFolder::Read(dst + "older.txt"), "old");
    EXPECT_EQ(TestFolder::Read(dst + "newer.txt"), "new");

    chmod((dst + "same.txt").c_str(), 0444);
    CFolderCopy overwrite(true, false);
    overwrite.Copy(src, "", dst);
    EXPECT_EQ(TestFolder::Read(dst + "same.txt"), "new");

    // A folder that cannot be made stops the copy with its text.
    fs::remove_all(dst);
    TestFolder::Write(dir.Path() + "/dst", "a file where the folder should be");
    try {
        overwrite.Copy(src, "sub/", dst);
        FAIL();
    } catch (const CCopyException& e) {
        EXPECT_EQ(e.Message(), "Unable to create folder " + dst + "sub/");
    }
}

TEST_F(FolderCopyTest, ProgressCopier)
{
    TestFolder::Write(src + "big.bin", std::string(20000, 'b'));
    TestFolder::Write(src + "empty.bin", "");
    struct Seen {
        std::vector<uint64_t> counts;
        uint64_t total = 0;
        bool stopAfterFirst = false;
    } seen;
    auto cb = [](void* user, uint64_t total, uint64_t copied) {
        auto* s = static_cast<Seen*>(user);
        s->total = total;
        s->counts.push_back(copied);
        return !s->stopAfterFirst;
    };
    CProgressFileCopier copier;
    EXPECT_EQ(copier.CopyFileWithProgress((dst + "big.bin").c_str(), (src + "big.bin").c_str(), cb, &seen, 0.5f),
              20000u);
    EXPECT_EQ(seen.total, 20000u);
    EXPECT_EQ(seen.counts, (std::vector<uint64_t>{4096, 8192, 10000, 10000}));
    EXPECT_EQ(TestFolder::Read(dst + "big.bin"), std::string(20000, 'b'));
    EXPECT_EQ(copier.CopyFileWithProgress((dst + "e.bin").c_str(), (src + "empty.bin").c_str(), cb, &seen, 1), 0u);
    seen.stopAfterFirst = true;
    EXPECT_EQ(copier.CopyFileBlocks((dst + "stopped.bin").c_str(), (src + "big.bin").c_str()), 0u);
}

TEST_F(FolderCopyTest, StandardCopyMoveAndRefresh)
{
    TestFolder::Write(src + "a.txt", "a");
    TestFolder::Write(src + "sub/b.txt", "b");
    TestFolder::Write(src + "empty.txt", "");
    TestFolder::Write(src + "kept.txt", "source");
    std::vector<std::pair<std::string, int>> calls;
    auto progress = [](const char* path, int percent, void* user) {
        static_cast<std::vector<std::pair<std::string, int>>*>(user)->push_back({path, percent});
    };
    std::string relative, target = dst + "moved/";
    fs::create_directories(target);
    TestFolder::Write(target + "kept.txt", "existing");
    CStdFolderCopy move(false, false, true, progress, &calls);
    move.CopyFolder(src, relative, target);
    EXPECT_EQ(TestFolder::Read(target + "a.txt"), "a");
    EXPECT_EQ(TestFolder::Read(target + "sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(target + "empty.txt"));
    EXPECT_FALSE(fs::exists(src + "a.txt"));
    EXPECT_FALSE(fs::exists(src + "sub/b.txt"));
    // Not copied over, so not deleted.
    EXPECT_EQ(TestFolder::Read(src + "kept.txt"), "source");
    EXPECT_EQ(TestFolder::Read(target + "kept.txt"), "existing");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].second, 0);
    EXPECT_EQ(calls[1].second, 100);

    // A failed copy keeps its source.
    struct Failing : CStdFolderCopy {
        Failing() : CStdFolderCopy(true, false, true, nullptr, nullptr) {}
        bool CopyOneFile(const char*, const char*) override { return false; }
    } failing;
    std::string other = dst + "other/";
    failing.CopyFolder(src, relative, other);
    EXPECT_TRUE(fs::exists(src + "kept.txt"));

    std::string gone = dst + "moved/";
    CStdFolderCopy(false, false, false, nullptr, nullptr).DeleteFolder(gone);
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(FolderCopyTest, OnlyNewerKeepsADestinationChangedSinceItWasCopied)
{
    TestFolder::Write(src + "untouched.txt", "v1");
    TestFolder::Write(src + "edited.txt", "v1");
    const time_t past = time(nullptr) - 5000;
    SetTime(src + "untouched.txt", past);
    SetTime(src + "edited.txt", past);
    std::string relative;
    CStdFolderCopy(false, false, false, nullptr, nullptr).CopyFolder(src, relative, dst);
    // The destination was edited after it was copied; both sources change later still.
    TestFolder::Write(dst + "edited.txt", "local edit");
    SetTime(dst + "edited.txt", time(nullptr) + 100);
    TestFolder::Write(src + "untouched.txt", "v2");
    TestFolder::Write(src + "edited.txt", "v2");
    SetTime(src + "untouched.txt", time(nullptr) + 200);
    SetTime(src + "edited.txt", time(nullptr) + 200);
    CStdFolderCopy(false, true, false, nullptr, nullptr).CopyFolder(src, relative, dst);
    EXPECT_EQ(TestFolder::Read(dst + "untouched.txt"), "v2");
    EXPECT_EQ(TestFolder::Read(dst + "edited.txt"), "local edit");
}

TEST_F(FolderCopyTest, FileListFollowsThePattern)
{
    TestFolder::Write(src + "one.dtd", "d");
    TestFolder::Write(src + "empty.dtd", "");
    TestFolder::Write(src + "x.xml", "x");
    TestFolder::Write(src + "sub/hidden.dtd", "d");
    fs::create_directories(src + "schemas.dtd");
    TestFolder::Write(src + "schemas.dtd/two.DTD", "d");
    CStdFolderFileList list;
    std::string relative, pattern = "*.dtd";
    list.ListFiles(src, relative, pattern);
    std::sort(list.m_files.begin(), list.m_files.end());
    EXPECT_EQ(list.m_files, (std::vector<std::string>{src + "one.dtd", src + "schemas.dtd/two.DTD"}));
}
