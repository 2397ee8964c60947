/*
 * Checks the lock types for ownership, counting, timeouts and the order in which waiters get
 * through. Mutex ownership belongs to a thread, so refusals are tested from a second thread that
 * is joined before the check goes on. Where a test has to wait for another thread it polls a
 * condition or runs under a time bound, so a lost wake-up becomes a failure and not a hang.
 */
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LMutex.h"
#include "foundation/threads/LRWLock.h"
#include "foundation/threads/LSemaphore.h"
#include "foundation/threads/LTimedMutex.h"

#include "foundation/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace QVFC;
using testsupport::RunBounded;
using testsupport::WaitUntil;

namespace {
// Runs f on a new thread and returns its result after the join. The result type must be a value
// that can be default-initialized, which is why callers with nothing to report return 0.
template <typename F>
auto OnOtherThread(F f)
{
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}
} // namespace

TEST(LMutex, RecursiveForOwnerAndClosedToOthers)
{
    LMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // recursion
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
    // An unlock by a thread that does not hold it changes nothing.
    OnOtherThread([&] { mutex.Unlock(); return 0; });
    // Two holds were taken, so after this first unlock the mutex is still closed to others.
    mutex.Unlock();
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
    mutex.Unlock();
    EXPECT_TRUE(OnOtherThread([&] {
        bool taken = mutex.TryLock();
        // The thread that took the mutex must release it, as an unlock from any other thread has
        // no effect.
        if (taken)
            mutex.Unlock();
        return taken;
    }));
}

TEST(LTimedMutex, TimedLockThrowsWhileHeldAndSucceedsAfterRelease)
{
    LTimedMutex mutex;
    mutex.Lock();
    // A wait of 0 still succeeds here, because the owner does not have to wait.
    mutex.Lock(0); // recursive for the owner
    // Gives 1 when the lock was taken and -1 on a timeout. The exception has to be caught inside
    // the lambda, since one that leaves a thread's function ends the process.
    auto lockFromOther = [&](unsigned long ms) {
        return OnOtherThread([&] {
            try {
                mutex.Lock(ms);
                mutex.Unlock();
                return 1;
            } catch (const LTimedMutex::Exception& e) {
                EXPECT_EQ(e.Message(), "");
                return -1;
            }
        });
    };
    EXPECT_EQ(lockFromOther(0), -1);
    EXPECT_EQ(lockFromOther(30), -1);
    mutex.Unlock();
    EXPECT_EQ(lockFromOther(0), -1); // still held once
    OnOtherThread([&] { mutex.Unlock(); return 0; }); // not the owner: no effect
    EXPECT_EQ(lockFromOther(0), -1);
    mutex.Unlock();
    EXPECT_EQ(lockFromOther(0), 1);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(LTimedMutex, WaiterGetsItWhenTheHolderReleases)
{
    LTimedMutex mutex;
    mutex.Lock();
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        mutex.Lock(testsupport::kBoundMs);
        acquired = true;
        mutex.Unlock();
    });
    // This holds whether or not the waiter has started, because the mutex is still held here.
    EXPECT_FALSE(acquired.load());
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
}

TEST(ProcessTimedMutex, GuardLocksAndAlwaysReleases)
{
    // Tries the process-wide mutex from another thread with no wait, and undoes a successful lock
    // at once so the probe leaves no trace.
    auto otherCanLock = [] {
        return OnOtherThread([] {
            try {
                LockProcessTimedMutex(0);
                UnlockProcessTimedMutex();
                return true;
            } catch (const LTimedMutex::Exception&) {
                return false;
            }
        });
    };
    {
        ProcessTimedMutexGuard guard(true);
        EXPECT_FALSE(otherCanLock());
        // A guard that did not lock, on a thread that does not own the mutex: harmless.
        OnOtherThread([] { ProcessTimedMutexGuard notLocking(false); return 0; });
        EXPECT_FALSE(otherCanLock());
    }
    EXPECT_TRUE(otherCanLock());
    // The lock is taken by hand and released by a guard built with false: the argument decides
    // only whether the guard locks, and it unlocks in either case.
    LockProcessTimedMutex();
    { ProcessTimedMutexGuard releasing(false); }
    EXPECT_TRUE(otherCanLock());
}

TEST(LSemaphore, CountsStartAtZero)
{
    // The 7 is a value kept for GetValue and not a starting count, so the first TryLock is
    // refused.
    LSemaphore semaphore(7);
    EXPECT_EQ(semaphore.GetValue(), 7);
    EXPECT_FALSE(semaphore.TryLock());
    // Adds three to the count, which allows exactly the three TryLocks that follow.
    EXPECT_TRUE(semaphore.Release(3));
    EXPECT_TRUE(semaphore.TryLock());
    EXPECT_TRUE(semaphore.TryLock());
    EXPECT_TRUE(semaphore.TryLock());
    EXPECT_FALSE(semaphore.TryLock());

    std::thread releaser([&] { semaphore.Unlock(); });
    // The release may come before or after this Lock begins; the count remembers it, so both
    // orders pass.
    RunBounded("LSemaphore::Lock", [&] { semaphore.Lock(); });
    releaser.join();

    // The count is back at 0 here, so the largest 32-bit signed value just fits and one more does
    // not.
    EXPECT_TRUE(semaphore.Release(2147483647));
    EXPECT_FALSE(semaphore.Release(1)); // past the maximum, count unchanged
    EXPECT_TRUE(semaphore.TryLock());
}

TEST(LEvent, AutoAndManualReset)
{
    LEvent autoReset(true);
    EXPECT_FALSE(autoReset.TryLock());
    autoReset.Set();
    // With auto-reset, a successful TryLock uses up the signal, so the next one fails.
    EXPECT_TRUE(autoReset.TryLock());
    EXPECT_FALSE(autoReset.TryLock());

    LEvent manual(false);
    manual.Set();
    // A manual event stays set through any number of waits until it is reset.
    EXPECT_TRUE(manual.TryLock());
    EXPECT_TRUE(manual.TryLock());
    manual.Unlock(); // resets
    EXPECT_FALSE(manual.TryLock());

    LEvent shared(manual); // one event behind both objects
    shared.Set();
    EXPECT_TRUE(manual.TryLock());
    manual.Reset();
    EXPECT_FALSE(shared.TryLock());
}

TEST(LEvent, PulseReleasesAWaiterAndStaysReset)
{
    LEvent event(false);
    std::atomic<bool> waiting{false}, released{false};
    std::thread waiter([&] {
        waiting = true;
        event.Lock();
        released = true;
    });
    // The flag is raised before the waiter calls Lock, so it does not prove that the thread is
    // waiting yet. A single pulse could come too early and be lost.
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    // Pulse until the waiter, once it really waits, is let through.
    ASSERT_TRUE(WaitUntil([&] {
        event.Pulse();
        return released.load();
    }));
    waiter.join();
    EXPECT_FALSE(event.TryLock());
}

TEST(LRWLock, ReadersShareAndWritersExclude)
{
    LRWLock lock;
    EXPECT_TRUE(lock.TryReadLock());
    EXPECT_TRUE(lock.TryReadLock());
    EXPECT_FALSE(lock.TryWriteLock());
    // The state counts the readers, here 2. A writer makes it -100000, and refused attempts leave
    // it as it was.
    EXPECT_EQ(lock.GetState(), 2);
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_EQ(lock.GetState(), 0);
    EXPECT_TRUE(lock.TryWriteLock());
    EXPECT_EQ(lock.GetState(), -100000);
    EXPECT_FALSE(lock.TryReadLock());
    EXPECT_FALSE(lock.TryWriteLock());
    EXPECT_EQ(lock.GetState(), -100000);
    lock.WriteUnlock();
    EXPECT_EQ(lock.GetState(), 0);
}

TEST(LRWLock, WaitingWriterGoesBeforeLaterReaders)
{
    LRWLock lock;
    lock.ReadLock();
    lock.ReadLock(); // two readers (held by this thread on behalf of two)
    std::mutex orderLock;
    std::vector<char> order;
    // Both threads append to the vector, so it needs a lock of its own besides the one under test.
    auto record = [&](char who) {
        std::lock_guard<std::mutex> guard(orderLock);
        order.push_back(who);
    };
    std::thread writer([&] {
        lock.WriteLock();
        record('W');
        lock.WriteUnlock();
    });
    // Once the writer waits, new readers are held back.
    ASSERT_TRUE(WaitUntil([&] {
        // Only readers hold the lock, so a refusal here means the writer is queued. A read lock
        // that was granted is given back before the next try.
        if (!lock.TryReadLock())
            return true;
        lock.ReadUnlock();
        return false;
    }));
    // Two read holds are still in place and the writer is already queued, so this reader comes
    // second however late it starts.
    std::thread reader([&] {
        lock.ReadLock();
        record('R');
        lock.ReadUnlock();
    });
    lock.ReadUnlock();
    lock.ReadUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<char>{'W', 'R'}));
    EXPECT_EQ(lock.GetState(), 0);
}

TEST(LRWLock, KeepsWritersExclusiveUnderLoad)
{
    LRWLock lock;
    std::atomic<int> readers{0}, writers{0};
    std::atomic<bool> broken{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // One step in four writes, which is 500 of each thread's 2000. Adding t shifts the
                // write steps from thread to thread, so reads and writes mix.
                if ((i + t) % 4 == 0) {
                    lock.WriteLock();
                    // The counters change only while the lock is held, so a second writer or any
                    // reader seen here means two holders overlapped.
                    if (++writers != 1 || readers.load() != 0)
                        broken = true;
                    // Must come before the unlock, or the next writer could still see this one
                    // counted.
                    --writers;
                    lock.WriteUnlock();
                } else {
                    lock.ReadLock();
                    ++readers;
                    if (writers.load() != 0)
                        broken = true;
                    --readers;
                    lock.ReadUnlock();
                }
            }
        });
    }
    RunBounded("reader-writer load", [&] {
        for (auto& thread : threads)
            thread.join();
    }, 20000);
    EXPECT_FALSE(broken.load());
    // After 12000 paired locks and unlocks the state must be back at 0; a lost update would leave
    // a remainder.
    EXPECT_EQ(lock.GetState(), 0);
}
