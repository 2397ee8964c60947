/*
 * Exercises CTempFolder and CTempFile on the real file system, with TMPDIR pointing into a fresh
 * TestFolder for each test. Inner scopes drive the checks: the path is copied out, the destructor
 * runs at the closing brace, and the test then looks whether the path is gone. The last two tests
 * cover a failed copy and a temporary folder that does not exist.
 */
#include "fileutil/TempFile.h"
#include "fileutil/XErrHandler.h"
#include "fileutil/XFileName.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TempFileTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so TearDown removes the value again, also when
    // a test has changed it.
    void SetUp() override { setenv("TMPDIR", dir.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TMPDIR"); }
    TestFolder dir;
};

TEST_F(TempFileTest, FoldersAreUniqueAndGoWithTheirContents)
{
    std::string first, second;
    {
        CTempFolder a, b;
        first = a.m_strPath;
        second = b.m_strPath;
        EXPECT_NE(first, second);
        EXPECT_EQ(first.rfind(dir.Path() + "/cxtmp", 0), 0u);
        ASSERT_TRUE(fs::is_directory(first));
        ASSERT_TRUE(fs::is_directory(second));
        // Content one level down makes the removal recursive: deleting an empty folder would not
        // be enough.
        fs::create_directory(first + "/sub");
        TestFolder::Write(first + "/sub/f.txt", "x");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(TempFileTest, FilesOwnedAndDeleted)
{
    std::string path;
    {
        CTempFile file;
        ASSERT_FALSE(file.m_bFailed);
        path = file.m_strPath;
        EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "~tt");
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));

    std::string keep = dir / "keep.txt";
    TestFolder::Write(keep, "mine");
    {
        // With false and no source no name is made, so the destructor has nothing to delete.
        CTempFile none(false);
        EXPECT_TRUE(none.m_strPath.empty());
    }
    EXPECT_TRUE(fs::exists(keep));
    {
        CTempFile copy(keep.c_str(), true);
        EXPECT_EQ(TestFolder::Read(copy.m_strPath), "mine");
        // Ownership follows the rename: the destructor deletes the new name, while keep.txt, the
        // source of the copy, stays.
        EXPECT_TRUE(copy.Rename((dir / "renamed.txt").c_str()));
        EXPECT_EQ(copy.m_strPath, dir / "renamed.txt");
    }
    EXPECT_FALSE(fs::exists(dir / "renamed.txt"));
    EXPECT_TRUE(fs::exists(keep));
    {
        // Here false takes over the given file itself instead of copying it, so keep.txt goes with
        // the object.
        CTempFile taken(keep.c_str(), false);
    }
    EXPECT_FALSE(fs::exists(keep));
}

TEST_F(TempFileTest, FailedCopyIsLoggedAndLeavesAnOwnedEmptyFile)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    std::string path;
    {
        std::string source = dir / "missing.txt";
        CTempFile file{XFileName(source.c_str())};
        EXPECT_TRUE(file.m_bFailed);
        path = file.m_strPath;
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        ASSERT_FALSE(sink->Texts().empty());
        // Finding the text at position 0 tests the start only; what follows "TempFile " may vary.
        EXPECT_EQ(sink->Texts().back().rfind("Unable to copy to temporary file: " + source + " : " + path + "\tTempFile ", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(path));
    CCXLogger::Destroy();
}

TEST_F(TempFileTest, NoTemporaryFolderMeansFailure)
{
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    CTempFile file;
    EXPECT_TRUE(file.m_bFailed);
    EXPECT_TRUE(file.m_strPath.empty());
    EXPECT_EQ(XGetErrorName(), "XERR_DEVICETEMPLIMIT");
    // A folder it could not make is one it leaves alone.
    CTempFolder folder;
    EXPECT_FALSE(fs::exists(folder.m_strPath));
}

} // namespace
