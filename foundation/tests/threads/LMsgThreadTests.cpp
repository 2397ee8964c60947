/*
 * Posts numbered messages to small LMsgTarget and LMsgThread subclasses and checks in what order
 * they are handled, by which handler, and how the loop ends. A message map pairs numbers with
 * handlers and links to the parent's map; a number found in no map of the chain goes to
 * OnUnhandledMessage. Worker runs its loop on a thread of its own, so its record is kept under a
 * mutex and the tests poll it with WaitUntil. Calls that could block for good, such as Stop or a
 * waiting Get, run inside RunBounded.
 */
#include "foundation/threads/LMsgThread.h"
#include "foundation/threads/LMsgTimer.h"

#include "foundation/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

using namespace QVFC;
using testsupport::RunBounded;
using testsupport::WaitUntil;

namespace {

// Records every message it sees; message 99 stops the loop.
class Recorder : public LMsgTarget {
public:
    std::vector<int> seen;
    const LMsgMap* GetMessageMap() const override { return &s_map; }
    void OnUnhandledMessage(const LMsg& message) override { seen.push_back(message.number); }

protected:
    // Message 99 has a map entry, so it does not reach OnUnhandledMessage and has to be recorded
    // here by hand. Stop is called from inside the loop it ends.
    int OnStop(void*, void*)
    {
        seen.push_back(99);
        Stop();
        return 0;
    }

private:
    static const LMsgMapEntry s_entries[];
    static const LMsgMap s_map;
};

// The map stores no entry count, so the {0, nullptr} row marks the end of the table and has to
// stay last.
const LMsgMapEntry Recorder::s_entries[] = {{99, static_cast<LMsgHandler>(&Recorder::OnStop)}, {0, nullptr}};
const LMsgMap Recorder::s_map = {LMsgTarget::BaseMessageMap(), Recorder::s_entries};

class BaseTarget : public LMsgTarget {
public:
    std::string last;
    const LMsgMap* GetMessageMap() const override { return &s_map; }
    void OnUnhandledMessage(const LMsg& message) override { last = "unhandled " + std::to_string(message.number); }

protected:
    int OnFive(void*, void*)
    {
        last = "base 5";
        return 5;
    }
    // Reads through the first parameter, so a message 6 must carry a pointer to an int that is
    // alive during the dispatch.
    int OnSix(void* first, void*)
    {
        last = "base 6";
        return *static_cast<int*>(first);
    }

    static const LMsgMapEntry s_entries[];
    static const LMsgMap s_map;
};

const LMsgMapEntry BaseTarget::s_entries[] = {{5, static_cast<LMsgHandler>(&BaseTarget::OnFive)},
                                              {6, static_cast<LMsgHandler>(&BaseTarget::OnSix)},
                                              {0, nullptr}};
const LMsgMap BaseTarget::s_map = {LMsgTarget::BaseMessageMap(), BaseTarget::s_entries};

class DerivedTarget : public BaseTarget {
public:
    const LMsgMap* GetMessageMap() const override { return &s_map; }

protected:
    int OnFive(void*, void*)
    {
        last = "derived 5";
        return 50;
    }

private:
    static const LMsgMapEntry s_entries[];
    static const LMsgMap s_map;
};

const LMsgMapEntry DerivedTarget::s_entries[] = {{5, static_cast<LMsgHandler>(&DerivedTarget::OnFive)}, {0, nullptr}};
// The link to BaseTarget's map lets 6 reach OnSix although this table lacks it; 5 is found here
// first and gets no further. It is also why s_map is protected, not private, in BaseTarget.
const LMsgMap DerivedTarget::s_map = {&BaseTarget::s_map, DerivedTarget::s_entries};

} // namespace

// PostMessage and GetQueue().Post feed the same queue, so 3 lands behind 1 and 2, while PostFront
// puts 9 ahead of all three.
TEST(LMsgTarget, PostOrderWithPostFrontFirst)
{
    Recorder target;
    target.PostMessage(1);
    target.PostMessage(2);
    target.GetQueue().Post(3, nullptr, nullptr);
    target.GetQueue().PostFront(9, nullptr, nullptr);
    target.PostMessage(99);
    target.PostMessage(7); // behind the stop: stays queued, as does the stop's 0
    RunBounded("message loop", [&] { target.Run(); });
    EXPECT_EQ(target.seen, (std::vector<int>{9, 1, 2, 3, 99}));
    EXPECT_EQ(target.GetQueue().GetCount(), 2);
}

// Dispatch hands back what the handler returned: 50 from the derived handler, 66 read through
// &value, and 0 for a number that no map holds.
TEST(LMsgTarget, DerivedMapWinsAndUnknownNumbersAreUnhandled)
{
    DerivedTarget target;
    int value = 66;
    EXPECT_EQ(target.Dispatch(LMsg{5, nullptr, nullptr}), 50);
    EXPECT_EQ(target.last, "derived 5");
    EXPECT_EQ(target.Dispatch(LMsg{6, &value, nullptr}), 66);
    EXPECT_EQ(target.last, "base 6");
    EXPECT_EQ(target.Dispatch(LMsg{7, nullptr, nullptr}), 0);
    EXPECT_EQ(target.last, "unhandled 7");

    BaseTarget base;
    EXPECT_EQ(base.Dispatch(LMsg{5, nullptr, nullptr}), 5);
    LMsgTarget plain;
    EXPECT_EQ(plain.Dispatch(LMsg{5, nullptr, nullptr}), 0);
}

TEST(LMsgQueue, GetWithoutWaitAndClear)
{
    LMsgQueue queue(1);
    LMsg message;
    EXPECT_FALSE(queue.Get(message, false));
    queue.Post(4, &message, nullptr);
    EXPECT_EQ(queue.GetCount(), 1);
    ASSERT_TRUE(queue.Get(message, false));
    EXPECT_EQ(message.number, 4);
    EXPECT_EQ(message.first, &message);
    queue.Post(5, nullptr, nullptr);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    // A waiting Get wakes on the Clear and takes nothing.
    std::thread clearer([&] { queue.Clear(); });
    // The Clear may come before or after the Get starts to wait; the loop has to end in both
    // cases.
    RunBounded("Get woken by Clear", [&] {
        LMsg any;
        while (queue.Get(any, true))
            ; // counts left by the posts drain first
    });
    clearer.join();
}

namespace {

class Worker : public LMsgThread {
public:
    Worker() : LMsgThread("worker") {}
    // Stopping here ends the loop while lock, seen and the overridden handlers still exist. By the
    // time the base destructor runs they are gone.
    ~Worker() override { Stop(); }

    std::mutex lock;
    std::vector<int> seen;
    // Written by the loop thread without the lock, but before Record(1) takes it. A test may read
    // it once Seen() has shown the 1, because the mutex then orders the two accesses.
    std::string threadName;
    // A test sets holdFirst to keep OnFirst from returning, and learns from inFirst that the
    // handler has been entered.
    std::atomic<bool> holdFirst{false};
    std::atomic<bool> inFirst{false};

    const LMsgMap* GetMessageMap() const override { return &s_map; }
    void OnUnhandledMessage(const LMsg& message) override { Record(message.number); }
    // Returns a copy made under the lock, so the caller can compare it while the loop goes on
    // recording.
    std::vector<int> Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

protected:
    // The 1 is recorded after the hold ends, so it appears in seen only when the handler is about
    // to return.
    int OnFirst(void*, void*)
    {
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        inFirst = true;
        WaitUntil([this] { return !holdFirst.load(); });
        Record(1);
        return 0;
    }

private:
    void Record(int number)
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(number);
    }
    static const LMsgMapEntry s_entries[];
    static const LMsgMap s_map;
};

const LMsgMapEntry Worker::s_entries[] = {{1, static_cast<LMsgHandler>(&Worker::OnFirst)}, {0, nullptr}};
const LMsgMap Worker::s_map = {LMsgThread::BaseMessageMap(), Worker::s_entries};

} // namespace

TEST(LMsgThread, RunsItsLoopOnANamedThread)
{
    Worker worker;
    EXPECT_EQ(worker.GetName(), "worker");
    worker.Run();
    EXPECT_TRUE(worker.IsRunning());
    worker.PostMessage(1);
    worker.PostMessage(2);
    ASSERT_TRUE(WaitUntil([&] { return worker.Seen().size() == 2; }));
    EXPECT_EQ(worker.Seen(), (std::vector<int>{1, 2}));
    // The name given to the constructor is what GetName returns; the system thread carries this
    // other name.
    EXPECT_EQ(worker.threadName, "QVFC Msg Target");
    EXPECT_FALSE(worker.Start()); // already running
    RunBounded("LMsgThread::Stop", [&] { worker.Stop(); });
    EXPECT_FALSE(worker.IsRunning());
    // The stop's 0 was dispatched like any unmapped number, and it is already recorded when Stop
    // returns.
    EXPECT_EQ(worker.Seen(), (std::vector<int>{1, 2, 0}));
}

TEST(LMsgThread, MessagesBehindTheStopAreDropped)
{
    Worker worker;
    worker.holdFirst = true;
    worker.Run();
    worker.PostMessage(1);
    ASSERT_TRUE(WaitUntil([&] { return worker.inFirst.load(); }));
    // Stop waits for the handler that is being held, so it needs its own thread; called here it
    // would block before the hold could be lifted.
    std::thread stopper([&] { worker.Stop(); });
    // Message 1 has left the queue by now, so a count of 1 can only be the stop's message. Posting
    // 2 earlier could put it ahead of the stop.
    ASSERT_TRUE(WaitUntil([&] { return worker.GetQueue().GetCount() == 1; })); // the stop's 0
    worker.PostMessage(2);
    worker.holdFirst = false;
    RunBounded("Stop with a handler in progress", [&] { stopper.join(); });
    // Not even the stop's 0 is recorded, unlike with the idle loop in the test above: once OnFirst
    // returns, nothing more is dispatched.
    EXPECT_EQ(worker.Seen(), (std::vector<int>{1}));
    EXPECT_EQ(worker.GetQueue().GetCount(), 0);
}

TEST(LMsgThread, StopRightAfterStartAndStopWithoutStart)
{
    Worker never;
    never.PostMessage(3);
    never.PostMessage(4);
    RunBounded("Stop of a thread never started", [&] { never.Stop(); });
    EXPECT_EQ(never.GetQueue().GetCount(), 0);
    EXPECT_TRUE(never.Seen().empty());

    Worker quick;
    quick.Run();
    RunBounded("Stop right after Run", [&] { quick.Stop(); });
    EXPECT_FALSE(quick.IsRunning());
    quick.Run(); // may run again after a stop
    quick.PostMessage(5);
    // Only the last number is compared, since the first run may or may not have recorded a 0
    // before it ended.
    ASSERT_TRUE(WaitUntil([&] { return !quick.Seen().empty() && quick.Seen().back() == 5; }));
}

TEST(LMsgThread, DestroyingARunningThreadStopsItFirst)
{
    // Has no destructor that calls Stop, unlike Worker, so ending the loop is left to the
    // LMsgThread destructor.
    class Plain : public LMsgThread {
    public:
        Plain() : LMsgThread("plain") {}
    };
    auto* thread = new Plain;
    thread->Run();
    thread->PostMessage(8);
    RunBounded("destroying a running message thread", [&] { delete thread; });
}

TEST(LMsgTimer, PeriodicTimerPostsItselfAtItsPeriod)
{
    Worker target;
    int parameter = 0;
    // Declared after target and so destroyed before it, which keeps the timer from outliving the
    // queue it posts to when an assertion leaves the test early.
    LMsgTimer timer;
    timer.SetTarget(&target, 42, &parameter);
    // Posts queue up before the loop runs; the loop is not needed to see them.
    ASSERT_NE(timer.StartPeriodic(100), 0u);
    ASSERT_TRUE(WaitUntil([&] { return target.GetQueue().GetCount() >= 3; }));
    // The timer has to be stopped before the count is taken; another post between the two counts
    // would break the count - 1 check below.
    timer.Stop();
    int count = target.GetQueue().GetCount();
    LMsg message;
    ASSERT_TRUE(target.GetQueue().Get(message, false));
    EXPECT_EQ(message.number, 42);
    EXPECT_EQ(message.first, &timer);
    EXPECT_EQ(message.second, &parameter);
    EXPECT_EQ(target.GetQueue().GetCount(), count - 1);
}
