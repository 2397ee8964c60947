// The progress dialog's worker record and its message pump's throttle, without a window.
#include "kestrinconverter/wx/CThreadInterface.h"
#include "kestrinconverter/wx/PumpMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KestrinConv;

TEST(PumpMessagesThrottle, PumpsAtMostOncePer100Ms)
{
    struct Case {
        uint32_t now;
        bool pumps;
    };
    // The first pump, one 50 ms later, one exactly 100 ms later (still within: last + 100 >= now),
    // one a millisecond after, and across the 32-bit wrap of the tick count.
    const Case cases[] = {{1000, true},       {1050, false},      {1100, false},     {1101, true},
                          {0xFFFFFFC0, true}, {0x00000010, false}, {0x00000024, false}, {0x00000025, true}};
    uint32_t now = 0;
    CMessagePumpThrottle throttle([&now] { return now; });
    int pumped = 0;
    for (const Case& c : cases) {
        now = c.now;
        EXPECT_EQ(c.pumps, throttle.Pump([&pumped] { ++pumped; })) << "at " << c.now;
    }
    EXPECT_EQ(4, pumped);
}

// What the worker posts, in order, with a wait for its finish.
class CRecordingTarget : public IConvertMessageTarget {
public:
    void PostStarted() override { Add("started"); }
    void PostStep() override { Add("step"); }
    void PostDone() override
    {
        Add("done");
        std::lock_guard<std::mutex> guard(m_lock);
        m_done.notify_all();
    }
    bool WaitDone(int count = 1)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_done.wait_for(guard, std::chrono::seconds(20), [&] { return Count("done") >= count; });
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }
    // Filled by the worker functions below when they run.
    std::atomic<CThreadInterface*> record{nullptr};
    std::atomic<bool> runningSeenByDone{true};

private:
    void Add(const char* message)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(message);
    }
    int Count(const char* message) const
    {
        int n = 0;
        for (const std::string& m : m_messages)
            n += m == message;
        return n;
    }
    std::mutex m_lock;
    std::condition_variable m_done;
    std::vector<std::string> m_messages;
};

ConversionPaths g_seenPaths;
uint32_t g_seenSecond = 0;

uint32_t ThreeStepsThenFail(const ConversionPaths* paths, uint32_t second, IConversionStepSink* window)
{
    g_seenPaths = *paths;
    g_seenSecond = second;
    for (int i = 0; i < 3; ++i)
        window->PostStep();
    return 1;
}

uint32_t Throws(const ConversionPaths*, uint32_t, IConversionStepSink*)
{
    throw std::runtime_error("stage broke");
}

std::promise<void>* g_release = nullptr;
uint32_t WaitsForRelease(const ConversionPaths*, uint32_t, IConversionStepSink* window)
{
    window->PostStep();
    g_release->get_future().wait();
    return 0;
}

TEST(ThreadInterface, RunsTheWorkerAndStoresItsResultBeforeTheFinish)
{
    CRecordingTarget target;
    CThreadInterface record(&target);
    EXPECT_FALSE(record.IsRunning());
    const ConversionPaths paths{"/old/project.dud", "/new/target.dud"};
    ASSERT_TRUE(record.Start(&ThreeStepsThenFail, &paths, 7));
    EXPECT_EQ(&paths, record.GetFirstArgument());
    EXPECT_EQ(7u, record.GetSecondArgument());
    EXPECT_EQ(&target, record.GetWindow());
    ASSERT_TRUE(target.WaitDone());
    // The finish is posted after the result and the running flag are stored.
    EXPECT_FALSE(record.IsRunning());
    EXPECT_EQ(1u, record.GetResult());
    EXPECT_EQ(paths, g_seenPaths);
    EXPECT_EQ(7u, g_seenSecond);
    EXPECT_EQ((std::vector<std::string>{"started", "step", "step", "step", "done"}), target.Messages());

    // No function: nothing runs and the result is 0; a record without a window posts nothing.
    CThreadInterface quiet(nullptr);
    ASSERT_TRUE(quiet.Start(nullptr, nullptr, 0));
    quiet.Join();
    EXPECT_EQ(0u, quiet.GetResult());
    EXPECT_FALSE(quiet.IsRunning());
}

TEST(ThreadInterface, AWorkerThatThrowsFailsWithoutEndingTheProcess)
{
    CRecordingTarget target;
    CThreadInterface record(&target);
    ASSERT_TRUE(record.Start(&Throws, nullptr, 0));
    ASSERT_TRUE(target.WaitDone());
    EXPECT_EQ(1u, record.GetResult());
    EXPECT_FALSE(record.IsRunning());
}

// A second start while the worker runs starts nothing and answers false; it posts started and
// done at once, and the running worker's result is the one stored. The record's end waits for
// a worker that still runs.
TEST(ThreadInterface, StartWhileRunningIsRefusedAndTheRecordOutlivesItsWorker)
{
    std::promise<void> release;
    g_release = &release;
    CRecordingTarget target;
    auto record = std::make_unique<CThreadInterface>(&target);
    ASSERT_TRUE(record->Start(&WaitsForRelease, nullptr, 0));
    EXPECT_TRUE(record->IsRunning());
    EXPECT_FALSE(record->Start(&ThreeStepsThenFail, nullptr, 0));
    ASSERT_TRUE(target.WaitDone());
    EXPECT_TRUE(record->IsRunning());
    EXPECT_EQ(0u, record->GetResult());

    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release.set_value();
    });
    record.reset(); // returns only once the worker has posted its finish
    const std::vector<std::string> messages = target.Messages();
    releaser.join();
    ASSERT_EQ(5u, messages.size());
    EXPECT_EQ("done", messages.back());
    EXPECT_EQ(2, std::count(messages.begin(), messages.end(), std::string("done")));
    g_release = nullptr;
}

} // namespace
