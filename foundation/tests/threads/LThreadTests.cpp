/*
 * Takes threads and timers through start, run, stop and restart, and checks the states they report
 * on the way. GatedThread and CountingTimer hold their body or callback at an atomic flag, so a
 * test can look at the object while it is known to be busy. The same CountingTimer wraps both
 * LTimer and LTimerQueue. Checks that nothing more happens pause for several periods and then
 * compare the call count.
 */
#include "foundation/threads/LThread.h"
#include "foundation/threads/LTimer.h"
#include "foundation/threads/LTimerQueue.h"

#include "foundation/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <pthread.h>

using namespace QVFC;
using testsupport::RunBounded;
using testsupport::WaitUntil;

namespace {

// The body ends only when a test sets release, which is not reset, so a second run passes the gate
// at once.
class GatedThread : public LThread {
public:
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::string seenName;

protected:
    void Run() override
    {
        ++runs;
        SetName("Worker thread with a long name");
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // Plain string written by the thread; the test reads it after Wait has seen the body end.
        seenName = name;
        WaitUntil([this] { return release.load(); });
    }
};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

TEST(LThread, LifecycleAndRestart)
{
    GatedThread thread;
    EXPECT_FALSE(thread.IsRunning());
    RunBounded("Wait on a thread never started", [&] { thread.Wait(INFINITE); });

    ASSERT_TRUE(thread.Start());
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.Start()); // refused while the body runs
    // Ten milliseconds pass with the gate closed, so this Wait returns on its timeout and must
    // leave the thread running.
    thread.Wait(10);
    EXPECT_TRUE(thread.IsRunning());

    thread.release = true;
    thread.Wait(testsupport::kBoundMs);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_EQ(thread.seenName, "Worker thread w"); // 15 bytes

    ASSERT_TRUE(thread.Start()); // again once it ended
    thread.Wait(testsupport::kBoundMs);
    EXPECT_EQ(thread.runs.load(), 2);
}

TEST(LThread, PriorityLevels)
{
    GatedThread lowered, other;
    auto handle = lowered.Start();
    auto otherHandle = other.Start();
    ASSERT_TRUE(handle && otherHandle);
    // Level 2 maps to below normal and 7 to normal. The handles returned by Start are used to read
    // the priority back.
    lowered.SetPriority(2);
    EXPECT_EQ(handle->GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    other.SetPriority(7);
    EXPECT_EQ(otherHandle->GetPriority(), THREAD_PRIORITY_NORMAL);
    lowered.release = other.release = true;
    lowered.Wait(testsupport::kBoundMs);
    other.Wait(testsupport::kBoundMs);
}

TEST(PlatformThreadName, CutToFifteenBytesOnCharacterBoundaries)
{
    // In the last case 14 ASCII bytes are followed by a 2-byte character. Cutting at 15 would keep
    // half of it, so the result is 14 bytes long.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"short", "short"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"QVFC Msg Target Thread", "QVFC Msg Target"},
        {"abcdefghijklmn\xC3\xA9xyz", "abcdefghijklmn"}, // a 2-byte character at bytes 15-16
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::PlatformThreadName(c.name), c.expected) << c.name;
}

namespace {

template <typename Base>
class CountingTimer : public Base {
public:
    std::atomic<int> calls{0};
    std::atomic<int> stateInside{-1};
    std::atomic<bool> hold{false};
    std::atomic<bool> inside{false};
    std::atomic<int> stopOnCall{0};
    std::atomic<bool> callbackDone{false};
    // Has to stop here, while OnTimer is still this class's and the atomics exist; a callback
    // during the base destructor would find neither.
    ~CountingTimer() override { this->Stop(); }

protected:
    void OnTimer() override
    {
        int call = ++calls;
        inside = true;
        // The tests show three states: 0 before a start or after a stop between callbacks, 1 while
        // a periodic timer waits for its next period, 2 while firing.
        stateInside = this->GetState();
        WaitUntil([this] { return !hold.load(); });
        if (call == stopOnCall.load())
            this->Stop(); // from the callback itself: must not wait for itself
        // Set after the hold and the optional Stop, so true means that a callback got to its end.
        callbackDone = true;
        inside = false;
    }
};

} // namespace

TEST(LTimer, OneShotFiresOnceAndRestartFiresAgain)
{
    CountingTimer<LTimer> timer;
    EXPECT_EQ(timer.GetState(), 0);
    EXPECT_NE(timer.StartOnce(10), 0u);
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() == 1 && !timer.inside; }));
    EXPECT_EQ(timer.stateInside.load(), 2);
    EXPECT_EQ(timer.GetState(), 2); // a fired one-shot timer stays firing
    Pause(60);
    EXPECT_EQ(timer.calls.load(), 1);

    timer.Restart();
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() == 2; }));
    timer.Stop();
    // Stop does not turn the 2 of a fired one-shot timer back into 0.
    EXPECT_EQ(timer.GetState(), 2);
}

TEST(LTimer, PeriodicStatesAndNoCallbackAfterStop)
{
    CountingTimer<LTimer> timer;
    timer.hold = true;
    ASSERT_NE(timer.StartPeriodic(20), 0u);
    ASSERT_TRUE(WaitUntil([&] { return timer.inside.load(); }));
    EXPECT_EQ(timer.GetState(), 2); // read while OnTimer runs: the lock is not held by it
    timer.hold = false;
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() >= 3; }));
    // The 0 expected below depends on Stop finding the timer between callbacks; a stop during a
    // callback leaves 2.
    ASSERT_TRUE(WaitUntil([&] { return timer.GetState() == 1; }));

    timer.Stop();
    EXPECT_EQ(timer.GetState(), 0);
    int calls = timer.calls.load();
    Pause(100);
    EXPECT_EQ(timer.calls.load(), calls);
    EXPECT_FALSE(timer.inside.load());
}

TEST(LTimer, StopWaitsForTheRunningCallback)
{
    CountingTimer<LTimer> timer;
    timer.hold = true;
    ASSERT_NE(timer.StartPeriodic(10), 0u);
    ASSERT_TRUE(WaitUntil([&] { return timer.inside.load(); }));
    // Lifts the hold about 50 ms later from another thread, because this one is blocked in Stop
    // until the callback ends.
    std::thread releaser([&] {
        Pause(50);
        timer.hold = false;
    });
    RunBounded("Stop during a callback", [&] { timer.Stop(); });
    EXPECT_TRUE(timer.callbackDone.load()); // Stop returned only after the callback ended
    releaser.join();
    int calls = timer.calls.load();
    Pause(60);
    EXPECT_EQ(timer.calls.load(), calls);
}

TEST(LTimer, StopFromInsideTheCallbackEndsThePeriod)
{
    CountingTimer<LTimer> timer;
    timer.stopOnCall = 3;
    ASSERT_NE(timer.StartPeriodic(5), 0u);
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() >= 3 && !timer.inside; }));
    // Room for twelve periods of 5 ms; a timer that had survived its own Stop would push the count
    // past 3.
    Pause(60);
    EXPECT_EQ(timer.calls.load(), 3);
    EXPECT_EQ(timer.GetState(), 2); // stopped while firing
    // The service goes on for other timers.
    CountingTimer<LTimer> next;
    next.StartOnce(1);
    EXPECT_TRUE(WaitUntil([&] { return next.calls.load() == 1; }));
}

TEST(LTimerQueue, OneShotFiresOnceAndReportsSuccessAsOne)
{
    CountingTimer<LTimerQueue> timer;
    // LTimerQueue reports a plain 1, where the LTimer tests ask only for a nonzero value.
    EXPECT_EQ(timer.StartOnce(10), 1u);
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() == 1; }));
    Pause(60);
    EXPECT_EQ(timer.calls.load(), 1);

    EXPECT_EQ(timer.StartPeriodic(5), 1u);
    ASSERT_TRUE(WaitUntil([&] { return timer.calls.load() >= 4; }));
    timer.Stop();
    EXPECT_EQ(timer.GetState(), 0);
}
