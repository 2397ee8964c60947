#include "platform/win/WriteAll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> g_signals{0};

void CountSignal(int) { ++g_signals; }

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

} // namespace

// A full pipe makes the write wait; signals without SA_RESTART interrupt it, and the reader
// takes the bytes in small pieces, so the writer sees both interrupted and short writes.
TEST(WriteAll, WritesEverythingThroughShortAndInterruptedWrites)
{
    struct sigaction action {}, previous {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int capacity = fcntl(ends[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const std::string bytes = Pattern(static_cast<size_t>(capacity) * 4 + 17);

    g_signals = 0;
    std::atomic<bool> done{false};
    bool written = false;
    std::thread writer([&] {
        written = WriteAll(ends[1], bytes);
        done = true;
        close(ends[1]); // the reader's end of file, however the write ended
    });
    // Nothing is read until the writer has been interrupted a few times while it waits.
    while (g_signals < 20 && !done) {
        pthread_kill(writer.native_handle(), SIGUSR1);
        usleep(1000);
    }
    std::string read;
    char piece[1000];
    for (ssize_t n; (n = ::read(ends[0], piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        ASSERT_GT(n, 0);
        read.append(piece, static_cast<size_t>(n));
        if (!done)
            pthread_kill(writer.native_handle(), SIGUSR1);
    }
    writer.join();
    close(ends[0]);
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(written);
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes) << "the bytes arrived changed";
}

TEST(WriteAll, RefusedWriteAnswersFalseWithErrno)
{
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_FALSE(WriteAll(ends[1], std::string("no reader")));
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
    sigaction(SIGPIPE, &previous, nullptr);

    EXPECT_TRUE(WriteAll(-1, nullptr, 0)); // nothing to write touches no descriptor
    EXPECT_FALSE(WriteAll(-1, std::string("x")));
    EXPECT_EQ(errno, EBADF);
}
