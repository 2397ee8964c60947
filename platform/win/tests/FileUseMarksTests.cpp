#include "platform/win/FileUseMarks.h"
#include "platform/win/tests/support/RecordLockProbe.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }
} // namespace

// The kernel drops a process's record locks on a file at the close of any of its descriptors of
// that file: while the file is marked, closes handed over wait for its last mark.
TEST(FileUseMarks, ARecordLockOutlastsClosesWhileTheFileIsMarked)
{
    TestFolder dir;
    const std::string path = dir / "case.db";
    const int holder = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    ASSERT_EQ(0, ::fcntl(holder, F_SETLK, &lock));
    ASSERT_TRUE(LockedForAnotherProcess(path));

    const fileuse::FileIdentity first = fileuse::Mark(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    fileuse::CloseUnlessInUse(reader);
    EXPECT_TRUE(LockedForAnotherProcess(path)) << "after a close handed over";
    fileuse::Unmark(fileuse::Mark(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
    EXPECT_TRUE(LockedForAnotherProcess(path)) << "after a second mark went, the first still there";
    EXPECT_TRUE(IsOpen(reader));

    fileuse::Unmark(first); // the last mark: every descriptor kept goes, and the lock with it
    EXPECT_FALSE(IsOpen(reader));
    EXPECT_FALSE(LockedForAnotherProcess(path));
    ::close(holder);

    // A file nobody marks is closed at once.
    const int unmarked = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    fileuse::CloseUnlessInUse(unmarked);
    EXPECT_FALSE(IsOpen(unmarked));
}
