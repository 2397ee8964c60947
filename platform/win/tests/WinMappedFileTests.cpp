/*
 * Exercises opening files with Windows share modes and dispositions, mapping, folder listing,
 * deletion and the fault hook, all on real files in a temporary folder. Descriptors and views are
 * held by scoped objects, so a block or loop pass that ends also gives up its claim on the file.
 * Checks of GetLastError come straight after the call they judge, since a later call may replace
 * the code.
 */
#include "platform/win/WinError.h"
#include "platform/win/WinMappedFile.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

// Two opens of one file stand for two programs: the share mode of the first decides the second.
TEST(WinMappedFile, ShareModesAdmitReadersTogetherAndKeepWritersApart)
{
    TestFolder dir;
    TestFolder::Write(dir / "f", "rows");
    // Access and share are matched in both directions. In the fourth case the second open shares
    // everything but is refused, because the holder shares nothing; in the fifth the holder shares
    // everything, but the newcomer's share of 0 does not tolerate the reader already there.
    struct Case {
        DWORD heldAccess, heldShare, access, share;
        bool admitted;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ | GENERIC_WRITE, 0, false},
        {GENERIC_READ | GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, GENERIC_READ, 0, false},
    };
    for (const Case& c : cases) {
        WinFd held = WinOpenFile(dir / "f", c.heldAccess, c.heldShare, OPEN_EXISTING);
        ASSERT_TRUE(held.Valid());
        SetLastError(0);
        WinFd second = WinOpenFile(dir / "f", c.access, c.share, OPEN_EXISTING);
        EXPECT_EQ(c.admitted, second.Valid()) << c.heldShare << " " << c.share;
        if (!c.admitted) {
            EXPECT_EQ(ERROR_SHARING_VIOLATION, GetLastError());
        }
    }
}

TEST(WinMappedFile, ATruncatingOpenCutsOnlyWhenItHoldsTheFile)
{
    TestFolder dir;
    TestFolder::Write(dir / "f", "rows");
    {
        WinFd reader = WinOpenFile(dir / "f", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        WinFileView view;
        ASSERT_TRUE(view.Map(reader.Get(), 4, false));
        // CREATE_ALWAYS empties an existing file, so the refusal must come before the cut: the
        // size stays 4 and the mapped bytes stay readable.
        EXPECT_FALSE(WinOpenFile(dir / "f", GENERIC_WRITE, 0, CREATE_ALWAYS).Valid());
        EXPECT_EQ(4u, fs::file_size(dir / "f"));
        EXPECT_EQ(0, std::memcmp(view.Data(), "rows", 4));
    }
    // The reader and its view ended with the block above, so the same open now succeeds and leaves
    // the file at 0 bytes.
    EXPECT_TRUE(WinOpenFile(dir / "f", GENERIC_WRITE, 0, CREATE_ALWAYS).Valid());
    EXPECT_EQ(0u, fs::file_size(dir / "f"));

    struct Case {
        DWORD disposition;
        bool exists, opened;
        DWORD error;
    } cases[] = {
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND}, {CREATE_NEW, true, false, ERROR_FILE_EXISTS},
        {CREATE_NEW, false, true, 0},                        {OPEN_ALWAYS, false, true, 0},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Clears what an earlier case created; CREATE_NEW, for one, leaves a file that would spoil
        // the OPEN_ALWAYS case after it. Removing a missing file is no error here.
        fs::remove(dir / "g");
        if (c.exists)
            TestFolder::Write(dir / "g", "x");
        // Successful cases expect 0, so a code left by the previous failure has to be wiped.
        SetLastError(0);
        EXPECT_EQ(c.opened, WinOpenFile(dir / "g", GENERIC_READ | GENERIC_WRITE, 0, c.disposition).Valid())
            << c.disposition;
        EXPECT_EQ(c.error, GetLastError()) << c.disposition;
    }
}

TEST(WinMappedFile, FolderListingsNeverTakeALinkForAFolder)
{
    TestFolder dir;
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "target");
    fs::create_directory_symlink(dir / "target", dir / "link");
    TestFolder::Write(dir / "file", "x");
    std::vector<WinFolderEntry> entries;
    ASSERT_TRUE(WinListFolder(dir.Path(), entries));
    // Sorted by name, so the comparison does not depend on the order in which the folder is
    // listed.
    std::map<std::string, bool> folders;
    for (const auto& e : entries)
        folders[e.name] = e.folder;
    EXPECT_EQ((std::map<std::string, bool>{{"file", false}, {"link", false}, {"sub", true}, {"target", true}}), folders);
    // A link answers 1 even though its target is a folder; 2 is a real folder and 0 means nothing
    // is there.
    EXPECT_EQ(1, WinPathKind(dir / "link"));
    EXPECT_EQ(2, WinPathKind(dir / "sub"));
    EXPECT_EQ(0, WinPathKind(dir / "none"));
    EXPECT_FALSE(WinListFolder(dir / "none", entries));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(WinMappedFile, TheFaultHookFailsTheStepsItPicks)
{
    TestFolder dir;
    // A nonzero answer makes the step fail with that code as the last error, while 0 lets it run.
    // Only MakeFolder is picked, so the file open below still works.
    SetWinFileFaultHook([](WinFileOp op, const std::string&) -> DWORD {
        return op == WinFileOp::MakeFolder ? ERROR_ACCESS_DENIED : 0;
    });
    EXPECT_FALSE(WinCreateFolder(dir / "a"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_TRUE(WinOpenFile(dir / "f", GENERIC_WRITE, 0, CREATE_NEW).Valid());
    // An empty hook ends the faults. The checks above are EXPECTs, which do not leave the test on
    // failure, so this reset is still reached.
    SetWinFileFaultHook({});
    EXPECT_TRUE(WinCreateFolder(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "b"));
}

// DeleteFile's answers: a folder (also one opened for writing) is refused and stays, a link to a
// folder goes and its folder stays, a missing file is not found.
TEST(WinMappedFile, FoldersAreNeitherOpenedForWritingNorDeletedAsFiles)
{
    TestFolder dir;
    fs::create_directory(dir / "sub");
    fs::create_directory_symlink(dir / "sub", dir / "link");
    SetLastError(0);
    EXPECT_FALSE(WinDeleteFile(dir / "sub"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_FALSE(WinOpenFile(dir / "sub", GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS).Valid());
    EXPECT_FALSE(WinOpenFile(dir / "sub", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING).Valid());
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_TRUE(WinDeleteFile(dir / "link"));
    // symlink_status looks at the link itself; a following check would speak about the target
    // instead.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "link")));
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_FALSE(WinDeleteFile(dir / "none"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}
