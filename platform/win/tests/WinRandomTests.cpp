#include "platform/win/WinError.h"
#include "platform/win/WinRandom.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
int g_calls = 0;

ssize_t Failing(void*, size_t, unsigned)
{
    ++g_calls;
    errno = EIO;
    return -1;
}
ssize_t AlwaysInterrupted(void*, size_t, unsigned)
{
    ++g_calls;
    errno = EINTR;
    return -1;
}
ssize_t Silent(void*, size_t, unsigned)
{
    ++g_calls;
    return 0;
}
// One byte a call, counting up: a source that answers in short reads.
ssize_t OneByteAtATime(void* buffer, size_t, unsigned)
{
    *static_cast<unsigned char*>(buffer) = static_cast<unsigned char>(++g_calls);
    return 1;
}
} // namespace

TEST(WinRandom, SystemSourceFillsTheWholeBuffer)
{
    std::vector<unsigned char> a(1024, 0), b(1024, 0);
    ASSERT_TRUE(RandomBytes(a.data(), a.size()));
    ASSERT_TRUE(RandomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
    EXPECT_TRUE(RandomBytes(nullptr, 0));
}

TEST(WinRandom, ShortReadsAreJoined)
{
    g_calls = 0;
    RandomSourceOverride source(&OneByteAtATime);
    unsigned char bytes[5] = {};
    ASSERT_TRUE(RandomBytes(bytes, sizeof bytes));
    const unsigned char expected[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(bytes, expected, 5), 0);
}

// A source that keeps failing ends the draw with an error, never a loop.
TEST(WinRandom, FailingSourceAnswersFalseAndLeavesTheValue)
{
    for (RandomSourceFn fn : {&Failing, &AlwaysInterrupted, &Silent}) {
        g_calls = 0;
        RandomSourceOverride source(fn);
        uint32_t value = 77;
        SetLastError(0);
        EXPECT_FALSE(RandomUInt32(value));
        EXPECT_EQ(value, 77u);
        EXPECT_NE(GetLastError(), 0u);
        EXPECT_LE(g_calls, 64);
    }
    uint32_t value = 0;
    EXPECT_TRUE(RandomUInt32(value)); // the system source is back
}
