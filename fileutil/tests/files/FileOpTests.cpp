/*
 * Tests FileOp for single files, FolderOp for trees and the path helpers they share, on real files
 * in a TestFolder. Calls answer true or false, and the reason for a false is read from the object
 * afterwards, so each error check directly follows the call it belongs to. Open decides what Read,
 * Write and Seek may do until Close. Recorder listens to the folder operations, and can stop them
 * through the answer it gives.
 */
#include "fileutil/files/FileOp.h"
#include "fileutil/files/FolderOp.h"

#include "platform/win/tests/support/TestFolder.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using QVFC::LString;

namespace {
// Copies the error text into a local buffer and returns it as a string, so that it can be compared
// after further calls on op.
std::string ErrorOf(const FileOpCore& op)
{
    char buf[256];
    op.GetLastErrorText(buf, sizeof buf);
    return buf;
}

// Notes the bare file names reported to it and stops the operation at file number stopAt. The name
// is added before the comparison, so the count is at least 1 and a stopAt of 0 never stops.
struct Recorder : FolderOpUser {
    void OnFolderOpFile(const char* path, int* answer) override
    {
        files.push_back(fs::path(path).filename().string());
        if (stopAt == files.size())
            *answer = 1;
    }
    std::vector<std::string> files;
    size_t stopAt = 0;
};
} // namespace

TEST(FileOp, PathsAndCaseFileNames)
{
    struct Case {
        const char* in;
        const char* tidy;
    } cases[] = {
        {"  C:/cases/a.qvs  ", "C:\\cases\\a.qvs"},
        {"/tmp/x/a.txt ", "/tmp/x/a.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TidyOpPath(c.in), c.tidy) << c.in;
    // Cut to 259 characters, which with the terminator fill the 260 of the Windows MAX_PATH.
    EXPECT_EQ(TidyOpPath(std::string(300, 'a').c_str()).size(), 259u);
    EXPECT_EQ(MakeQvsFileName("C:\\cases\\x.mdb"), "C:\\cases\\x.qvs");
    EXPECT_EQ(MakeQvcFileName(" C:/cases/x.mdb"), "C:\\cases\\x.qvc");
    // The dot in the folder name "c.d" must not be taken for the start of an extension, or the
    // result would be "C:\c.dir".
    EXPECT_EQ(MakeDirFileName("C:\\c.d\\x"), "C:\\c.d\\x.dir");
    EXPECT_EQ(GetQvsFileTitle("C:\\cases\\x.mdb"), "x.qvs");
    EXPECT_EQ(GetFolderOfPath("C:\\cases\\x.mdb"), "C:\\cases\\");
}

TEST(FileOp, OpenModesReadWriteAndErrors)
{
    TempHome home;
    TestFolder dir;
    const std::string path = dir / "f.bin";
    FileOp op(path.c_str());
    struct Case {
        const char* mode;
        const char* error;
    } bad[] = {{"x", "Invalid access mode"}, {"r,zz", "Invalid creation mode string"}};
    for (const Case& c : bad) {
        EXPECT_FALSE(op.Open(c.mode));
        EXPECT_EQ(ErrorOf(op), c.error);
    }
    EXPECT_FALSE(op.Open("r")); // opens existing only
    EXPECT_EQ(ErrorOf(op), Win32ErrorText(ERROR_FILE_NOT_FOUND));
    // The same path failed with "r" just above for want of a file; "rw,oa" creates it.
    ASSERT_TRUE(op.Open("rw,oa"));
    EXPECT_FALSE(op.Open("r"));
    EXPECT_EQ(ErrorOf(op), "File already open");
    uint32_t n = 5;
    ASSERT_TRUE(op.Write("hello", &n));
    // Offset 1 from the beginning skips the "h", so the 4 bytes read next are "ello". The refused
    // Seek with 'x' leaves that position alone.
    EXPECT_TRUE(op.Seek('b', 1));
    EXPECT_FALSE(op.Seek('x', 0));
    EXPECT_EQ(ErrorOf(op), "Invalid move method");
    char buf[8] = {};
    // The count goes in as the number of bytes wanted and comes back as the number read, so it is
    // set anew before each call.
    n = 4;
    ASSERT_TRUE(op.Read(buf, &n));
    EXPECT_EQ(std::string(buf, n), "ello");

    // Nobody else gets the file while it is open here.
    FileOp other(path.c_str());
    EXPECT_FALSE(other.Open("r"));
    EXPECT_TRUE(op.Close());
    ASSERT_TRUE(other.Open("r"));
    n = 1;
    EXPECT_FALSE(other.Write("z", &n));
    EXPECT_EQ(ErrorOf(other), "File not open for writing");
    LString date, time;
    EXPECT_TRUE(other.GetLastWriteTime(date, time));
    EXPECT_EQ(date.size(), 10u);
    other.Close();
    // "cn" creates new files only and fails on one that exists, which keeps the 5 bytes for the
    // size check below.
    EXPECT_FALSE(other.Open("w,cn"));
    uint32_t size = 0;
    EXPECT_TRUE(op.GetSize(&size, nullptr));
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(op.IsNormalFile());

    // With true the call reports success but deletes nothing; only false removes the file.
    // FolderOp::Delete takes its flag the same way.
    EXPECT_TRUE(op.Delete(true));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(op.Delete(false));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(op.Delete(false));
    EXPECT_EQ(ErrorOf(op), Win32ErrorText(ERROR_FILE_NOT_FOUND));
}

TEST(FolderOp, PathRules)
{
    FolderOp op(nullptr);
    // The rows cover share, drive and rooted Unix paths. ErrorText is compared for refused paths
    // only, since a valid one sets no expectation about it.
    struct Case {
        const char* path;
        bool valid;
        std::string error;
    } cases[] = {
        {"\\\\s\\share", false, "Invalid path"},
        {"\\\\server\\share", true, ""},
        {"1:\\x", false, "Invalid drive letter"},
        {"C:x", false, "Expected '\\' after ':'"},
        {"Cx", false, "Expected ':' after drive letter"},
        {"C:\\a|b", false, "Weird characters in C:\\a|b"},
        {"C:\\cases", true, ""},
        {"/srv/cases", true, ""},
        {"/srv/a*b", false, "Weird characters in /srv/a*b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(op.IsValidPath(c.path), c.valid) << c.path;
        if (!c.valid) {
            EXPECT_EQ(op.ErrorText(), c.error) << c.path;
        }
    }
    EXPECT_TRUE(op.SetPath("  C:/cases/one  "));
    EXPECT_EQ(op.GetPath(), "C:\\cases\\one");
    // A refused path does not leave the earlier one in place: GetPath is empty afterwards.
    EXPECT_FALSE(op.SetPath("C:x"));
    EXPECT_EQ(op.GetPath(), "");
    EXPECT_EQ(FolderOp::AddTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(FolderOp::AddTrailingBackslash(""), "");
}

TEST(FolderOp, CreateCopyCountAndDelete)
{
    TempHome home;
    TestFolder dir;
    Recorder user;
    FolderOp source((dir / "case/a/b").c_str(), &user);
    // Neither "case" nor "case/a" exists yet, so Create has to make the parents as well.
    ASSERT_TRUE(source.Create());
    TestFolder::Write(dir / "case/one.txt", "1");
    TestFolder::Write(dir / "case/lock.ldb", "L");
    TestFolder::Write(dir / "case/a/two.txt", "2");
    TestFolder::Write(dir / "case/a/b/three.txt", "3");
    // The read-only source checks that a copy is writable again; a copy that kept mode 0444 would
    // fail the owner_write check below.
    chmod((dir / "case/one.txt").c_str(), 0444);

    FolderOp tree((dir / "case").c_str(), &user);
    // Four files are in the tree at three levels; the second pattern excludes lock.ldb, which
    // leaves 3.
    EXPECT_EQ(tree.CountFiles("*", "*.ldb"), 3);
    // Names reported by earlier calls are dropped, so that the list holds those of the copy alone.
    user.files.clear();
    ASSERT_TRUE(tree.Copy((dir / "copy").c_str(), "*", "*.ldb", false));
    EXPECT_EQ(TestFolder::Read(dir / "copy/a/b/three.txt"), "3");
    EXPECT_FALSE(fs::exists(dir / "copy/lock.ldb"));
    EXPECT_TRUE((fs::status(dir / "copy/one.txt").permissions() & fs::perms::owner_write) != fs::perms::none);
    // The order in which a folder is read is not fixed, so the names are sorted before the
    // comparison.
    std::sort(user.files.begin(), user.files.end());
    EXPECT_EQ(user.files, (std::vector<std::string>{"one.txt", "three.txt", "two.txt"}));

    user.files.clear();
    // The first file reported sets the answer to 1, which ends the copy with false before a second
    // file is reported.
    user.stopAt = 1;
    EXPECT_FALSE(tree.Copy((dir / "copy2").c_str(), "*", "", false));
    EXPECT_EQ(user.files.size(), 1u);
    user.stopAt = 0;

    EXPECT_FALSE(tree.Copy("C:x", "*", "", false));
    EXPECT_EQ(tree.ErrorText(), "Invalid destination path");

    FolderOp copy((dir / "copy").c_str(), nullptr);
    EXPECT_TRUE(copy.Delete(true));
    EXPECT_TRUE(fs::exists(dir / "copy/a/b/three.txt"));
    EXPECT_TRUE(copy.Delete(false));
    EXPECT_FALSE(fs::exists(dir / "copy"));
    EXPECT_TRUE(copy.Delete(false)); // a folder that does not exist

    std::vector<LString> found;
    int calls = 0;
    FolderFileFinder finder((dir / "case").c_str(), "*.txt", &calls, [](void* u, int, int) {
        ++*static_cast<int*>(u);
        return true;
    });
    EXPECT_TRUE(finder.Find(found));
    EXPECT_EQ(found.size(), 3u);
    // Two folders are entered, a and b; the starting folder is not counted.
    EXPECT_EQ(finder.FoldersEntered(), 2);
    // A callback that returns false stops the search, and Find then answers false.
    FolderFileFinder stopper((dir / "case").c_str(), "*.txt", nullptr, [](void*, int, int) { return false; });
    EXPECT_FALSE(stopper.Find(found));
}
