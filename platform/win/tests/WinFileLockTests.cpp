/*
 * Exercises file locks between two descriptors opened separately on one file, first with attempts
 * that return at once, then with a blocking wait across threads, and last on an invalid
 * descriptor. FileLockScope takes the lock when built and gives it up when destroyed, so the tests
 * steer the locks by object lifetime.
 */
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {
WinFd OpenFile(const std::string& path) { return WinFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)); }
} // namespace

// Two opens of one file stand for two holders, as two processes would.
TEST(WinFileLock, TriesAdmitSharedTogetherAndRefuseAroundExclusive)
{
    TestFolder dir;
    WinFd first = OpenFile(dir / "f"), second = OpenFile(dir / "f");
    ASSERT_TRUE(first.Valid() && second.Valid());
    struct Case {
        FileLockKind held, wanted;
        bool admitted;
    } cases[] = {
        {FileLockKind::Shared, FileLockKind::Shared, true},
        {FileLockKind::Shared, FileLockKind::Exclusive, false},
        {FileLockKind::Exclusive, FileLockKind::Shared, false},
        {FileLockKind::Exclusive, FileLockKind::Exclusive, false},
    };
    // Both scopes end with each pass, so every case starts on an unlocked file. A lock left over
    // from the Shared/Shared case would make the next assertion on held fail.
    for (const Case& c : cases) {
        FileLockScope held(first.Get(), c.held, FileLockWait::Try);
        ASSERT_TRUE(held.Held());
        SetLastError(0);
        FileLockScope wanted(second.Get(), c.wanted, FileLockWait::Try);
        EXPECT_EQ(wanted.Held(), c.admitted) << static_cast<int>(c.held) << static_cast<int>(c.wanted);
        if (!c.admitted) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
    }
    // Every scope has ended: the file is free for anyone.
    EXPECT_TRUE(FileLockScope(second.Get(), FileLockKind::Exclusive, FileLockWait::Try).Held());
}

TEST(WinFileLock, BlockingLockWaitsForTheHolderToLetGo)
{
    TestFolder dir;
    WinFd first = OpenFile(dir / "f"), second = OpenFile(dir / "f");
    std::atomic<bool> released{false}, sawRelease{false};
    // Kept behind a pointer so that the lock can be dropped in mid-test by reset.
    auto held = std::make_unique<FileLockScope>(first.Get(), FileLockKind::Exclusive, FileLockWait::Block);
    ASSERT_TRUE(held->Held());
    std::thread waiter([&] {
        FileLockScope lock(second.Get(), FileLockKind::Exclusive, FileLockWait::Block);
        sawRelease = lock.Held() && released.load();
    });
    // The flag must be set before the lock goes. In the other order the waiter could get the lock
    // and still read false, failing the test by chance.
    released = true;
    held.reset();
    waiter.join();
    EXPECT_TRUE(sawRelease);
}

TEST(WinFileLock, ClosedDescriptorFailsWithTheSystemError)
{
    EXPECT_FALSE(LockFileFd(-1, FileLockKind::Shared, FileLockWait::Try));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FileLockScope(-1, FileLockKind::Exclusive, FileLockWait::Block).Held());
}
