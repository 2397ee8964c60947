/*
 * Checks CLockFile with several objects in one process, which exclude each other just as separate
 * processes would. Hold creates the file and locks it, either giving up at once (Try) or waiting
 * (Block), and Release removes the file with the lock. RemoveAbandoned clears the lock files of a
 * folder that nobody holds.
 */
#include "fileutil/files/CLockFile.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;

namespace {

TEST(LockFile, TwoOpensOfOneProcessExcludeEachOtherAndTheFileGoesWithItsLastHolder)
{
    TestFolder dir;
    const std::string path = dir.Path() + "/a.ptx.lock";
    CLockFile first;
    ASSERT_TRUE(first.Hold(path, FileLockWait::Try));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    CLockFile second;
    EXPECT_FALSE(second.Hold(path, FileLockWait::Try));

    // A waiter gets the lock once the holder lets go, on a file of the name (the holder's went).
    auto waiter = std::async(std::launch::async, [&] { return second.Hold(path, FileLockWait::Block); });
    // Still waiting after 50 ms, the second object is really blocked; Try would have returned
    // false by now.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    first.Release();
    ASSERT_TRUE(waiter.get());
    EXPECT_TRUE(fs::exists(path));
    CLockFile third;
    // Had the waiter kept a lock on the file that the first holder removed, a third object could
    // lock a new file of the same name.
    EXPECT_FALSE(third.Hold(path, FileLockWait::Try)) << "the waiter holds the file now at the name";
    second.Release();
    EXPECT_FALSE(fs::exists(path));
}

TEST(LockFile, AbandonedLockFilesGoAndHeldOnesAndLinksStay)
{
    TestFolder dir;
    const std::string held = dir.Path() + "/held.ptx.lock", left = dir.Path() + "/left.ptx.lock",
                      other = dir.Path() + "/left.other", outside = dir.Path() + "/outside";
    std::ofstream(left) << "";
    std::ofstream(other) << "";
    std::ofstream(outside) << "";
    fs::create_symlink(outside, dir.Path() + "/link.ptx.lock");
    CLockFile holder;
    ASSERT_TRUE(holder.Hold(held, FileLockWait::Try));
    EXPECT_FALSE(CLockFile().Hold(dir.Path() + "/link.ptx.lock", FileLockWait::Try)) << "never through a link";

    CLockFile::RemoveAbandoned(dir.Path(), ".ptx.lock");
    // Of the names with the suffix only left.ptx.lock goes: one is held, one is a link, and the
    // link's target is untouched too.
    EXPECT_TRUE(fs::exists(held));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "/link.ptx.lock"));
    EXPECT_TRUE(fs::exists(outside));
}

} // namespace
