/*
 * Checks that LScopedLock releases its lock exactly once, by counting calls on a fake lock and by
 * trying a real LMutex from a second thread, and that LFlags changes only the bits of the mask it
 * is given.
 */
#include "foundation/text/LFlags.h"
#include "foundation/threads/LMutex.h"
#include "foundation/threads/LScopedLock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace QVFC;

namespace {
// Excludes nobody; it only counts, so a double release shows up as a number instead of undefined
// behaviour in a real mutex.
struct CountingLock : LSyncObject {
    int locks = 0, unlocks = 0;
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }
    bool TryLock() override { return true; }
};
} // namespace

TEST(LScopedLock, ReleasesOnceWhetherEarlyOrAtTheEnd)
{
    CountingLock lock;
    {
        LScopedLock scoped(&lock);
        EXPECT_EQ(lock.locks, 1);
        scoped.Unlock();
        scoped.Unlock();
        EXPECT_EQ(lock.unlocks, 1);
    }
    EXPECT_EQ(lock.unlocks, 1);

    {
        // With false the constructor leaves the lock alone, so both counts stay at 1 through the
        // whole block.
        LScopedLock deferred(lock, false);
        EXPECT_EQ(lock.locks, 1);
    }
    EXPECT_EQ(lock.unlocks, 1) << "a lock never taken is not released";

    try {
        LScopedLock scoped(&lock);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(lock.locks, 2);
    EXPECT_EQ(lock.unlocks, 2);
}

TEST(LScopedLock, ExcludesAnotherThreadUntilReleased)
{
    LMutex mutex;
    LScopedLock scoped(&mutex);
    bool got = true;
    // The join comes before got is read, so the plain bool needs no lock of its own.
    std::thread([&] { got = mutex.TryLock(); }).join();
    EXPECT_FALSE(got);
    scoped.Unlock();
    std::thread([&] {
        got = mutex.TryLock();
        if (got)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(got);
}

TEST(LFlags, SetsAndClearsTheMaskOnly)
{
    LFlags flags;
    EXPECT_EQ(flags.GetFlags(), 0u);
    flags.SetFlags(0x5, true);
    // 0x5 is bits 0 and 2; clearing 0x1 leaves 0x4, and adding the top bit gives 0x80000004.
    flags.SetFlags(0x1, false);
    EXPECT_EQ(flags.GetFlags(), 0x4u);
    flags.SetFlags(0x80000000u, true);
    EXPECT_EQ(flags.GetFlags(), 0x80000004u);
}
