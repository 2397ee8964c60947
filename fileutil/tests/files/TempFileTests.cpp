#include "fileutil/files/TempFile.h"
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileName.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TMPDIR", dir.Path().c_str(), 1);
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime = runtime;
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        if (!savedRuntime.empty())
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }
    std::string Private() const { return dir.Path() + "/tavrel-" + std::to_string(geteuid()) + "/"; }
    std::string savedRuntime;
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
        EXPECT_EQ(first.rfind(Private() + "cxtmp", 0), 0u);
        ASSERT_TRUE(fs::is_directory(first));
        ASSERT_TRUE(fs::is_directory(second));
        fs::create_directory(first + "/sub");
        TestFolder::Write(first + "/sub/f.txt", "x");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(TempFileTest, AKilledWritersFolderGoesWithTheNextFolderAndALiveOneStays)
{
    CTempFolder live;
    ASSERT_FALSE(live.m_strPath.empty());
    for (bool byNextFolder : {true, false}) {
        SCOPED_TRACE(byNextFolder ? "by the next folder" : "by RemoveAbandoned");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CTempFolder killed;
            TestFolder::Write(killed.m_strPath + "/part", "x");
            _exit(0); // no destructor runs, as in a killed program
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        auto killedFolders = [&] {
            int count = 0;
            for (const auto& e : fs::directory_iterator(Private()))
                count += e.path().filename().string().rfind("cxtmp", 0) == 0 && e.path().string() != live.m_strPath &&
                         e.path().string() != live.m_strPath + ".cxtmp";
            return count;
        };
        ASSERT_EQ(killedFolders(), 2); // the folder and its journal
        if (byNextFolder) {
            CTempFolder next;
            EXPECT_EQ(killedFolders(), 2); // the next one's own
        } else {
            CTempFolder::RemoveAbandoned();
        }
        EXPECT_EQ(killedFolders(), 0);
        EXPECT_TRUE(fs::is_directory(live.m_strPath));
    }
}

// The transcript imports' temporary files are named by journals of their own: a file whose
// journal no import holds is a killed import's and goes (a journal that lies is no help: only
// the file its own name gives); a running import's stays, and so does a name of no import's.
TEST_F(TempFileTest, AKilledTranscriptImportsTemporaryFileGoesWithItsJournal)
{
    CTempFolder first; // makes the private temporary folder
    const std::string killed = Private() + "~qv0f1e2d3c-1234-5678-9abc-def012345678.tmp";
    const std::string running = Private() + "~Ks1f1e2d3c-1234-5678-9abc-def012345678.tmp";
    const std::string foreign = Private() + "~qvnotaguid.tmp";
    const std::string kept = Private() + "keep.txt";
    for (const std::string& path : {killed, running, foreign, kept})
        TestFolder::Write(path, "case content");
    {
        CIntentJournal left;
        ASSERT_TRUE(left.Create(killed + CTempFolder::kTranscriptTempSuffix));
        ASSERT_TRUE(left.Note("file", kept)); // never believed
    } // killed: the journal stays, unheld
    TestFolder::Write(foreign + CTempFolder::kTranscriptTempSuffix, "");
    CIntentJournal live;
    ASSERT_TRUE(live.Create(running + CTempFolder::kTranscriptTempSuffix));

    CTempFolder::RemoveAbandoned();
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killed + CTempFolder::kTranscriptTempSuffix));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(TestFolder::Read(kept), "case content");
    EXPECT_TRUE(live.Finish());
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
        CTempFile none(false);
        EXPECT_TRUE(none.m_strPath.empty());
    }
    EXPECT_TRUE(fs::exists(keep));
    {
        CTempFile copy(keep.c_str(), true);
        EXPECT_EQ(TestFolder::Read(copy.m_strPath), "mine");
        EXPECT_TRUE(copy.Rename((dir / "renamed.txt").c_str()));
        EXPECT_EQ(copy.m_strPath, dir / "renamed.txt");
    }
    EXPECT_FALSE(fs::exists(dir / "renamed.txt"));
    EXPECT_TRUE(fs::exists(keep));
    {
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
        EXPECT_EQ(sink->Texts().back().rfind("Unable to copy to temporary file: " + source + " : " + path + "\tTempFile ", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(path));
    CCXLogger::Destroy();
}

TEST_F(TempFileTest, TemporaryFolderIsThisUsersOwn)
{
    const std::string mine = XFileSys::GetTempPath();
    EXPECT_EQ(mine, Private());
    struct stat st {};
    ASSERT_EQ(lstat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());

    // The usual name already taken: by a link to another folder, by an open folder of
    // somebody else's. Neither is used; a fresh private folder is.
    TestFolder elsewhere;
    fs::remove_all(mine);
    fs::create_directory_symlink(elsewhere.Path(), Private().substr(0, Private().size() - 1));
    std::string chosen = XFileSys::GetTempPath();
    EXPECT_NE(chosen, Private());
    EXPECT_EQ(chosen.rfind(dir.Path() + "/tavrel-", 0), 0u);
    ASSERT_EQ(lstat(chosen.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(XFileSys::GetTempPath(), chosen) << "one fresh folder for the process";
    if (geteuid() == 0) {
        fs::remove(Private().substr(0, Private().size() - 1));
        fs::create_directory(Private());
        ASSERT_EQ(chmod(Private().c_str(), 0777), 0);
        ASSERT_EQ(chown(Private().c_str(), 65534, 65534), 0);
        EXPECT_NE(XFileSys::GetTempPath(), Private());
    }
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
