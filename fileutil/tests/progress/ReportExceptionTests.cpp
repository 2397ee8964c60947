/*
 * Checks that an exception report is written to the log and that its message box is handed over to
 * the UI thread instead of opening where the exception was caught. The fixture gives the logger a
 * memory sink, and the tests that need a user interface install a QueueUI, whose queue stands
 * between the reporting code and the boxes. A test therefore reports first, then calls RunPosted
 * on its own thread, and then reads the recorded texts.
 */
#include "fileutil/progress/IUIServices.h"
#include "fileutil/progress/ReportException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {
// Posted calls wait until the test runs them as the UI thread; message boxes note their thread.
class QueueUI : public IUIServices {
public:
    bool HasMainWindow() override { return true; }
    void SetCursor(UICursor) override {}
    int MessageBox(const std::string& text, unsigned flags, unsigned) override
    {
        shown.push_back(text);
        this->flags = flags;
        shownOn = std::this_thread::get_id();
        return 1;
    }
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()> call) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(call));
        return true;
    }
    void RunPosted()
    {
        // The queue is swapped out under the lock and run after the lock is released, so a call
        // may post again without locking the mutex twice. What it posts waits for the next
        // RunPosted.
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            calls.swap(posted);
        }
        for (auto& call : calls)
            call();
    }
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> shown;
    unsigned flags = 0;
    std::thread::id shownOn;
};

struct ReportTest : ::testing::Test {
    void SetUp() override
    {
        sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(sink);
    }
    void TearDown() override
    {
        // The user interfaces are locals of the test bodies, so the global pointer must not carry
        // over into the next test; WithoutUserInterfaceOnlyLogs relies on none being installed.
        SetUIServices(nullptr);
        CCXLogger::Destroy();
    }
    std::shared_ptr<CCXMemorySink> sink;
};
} // namespace

TEST_F(ReportTest, WorkerReportsAreShownOnTheUIThreadAndLogged)
{
    QueueUI ui;
    SetUIServices(&ui);
    // join ends the worker before anything is checked, so the recorded fields can be read without
    // the lock.
    std::thread([] {
        ReportCXException(CCXException(3, "Cannot open the case.", "disk full", "f", 1), true);
        ReportMFCException(std::runtime_error("bad cast"));
        ReportUnknownException();
        // The last argument false keeps this report from being shown: four log lines, but three
        // boxes.
        ReportCXException(CCXException(1, "quiet", "", "f", 1), false);
    }).join();
    EXPECT_TRUE(ui.shown.empty()) << "nothing is shown on the reporting thread";
    ui.RunPosted();
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"Cannot open the case.\ndisk full", "bad cast",
                                                   "An unknown error occurred."}));
    EXPECT_EQ(ui.shownOn, std::this_thread::get_id());
    EXPECT_EQ(ui.flags, kReportMessageBoxFlags);
    EXPECT_EQ(sink->Lines().size(), 4u) << "every report is logged, shown or not";
}

TEST_F(ReportTest, WithoutUserInterfaceOnlyLogs)
{
    ReportCXException(CCXException(3, "headless", "", "f", 1), true);
    ReportUnknownException();
    ASSERT_EQ(sink->Lines().size(), 2u);
    EXPECT_NE(sink->Texts()[0].find("headless"), std::string::npos);
}

TEST_F(ReportTest, TheExceptionBeingHandledIsReportedByItsKind)
{
    QueueUI ui;
    SetUIServices(&ui);
    // The int matches neither CCXException nor std::exception, so it must end up with the text for
    // unknown errors.
    const std::vector<std::function<void()>> throws = {
        [] { throw CCXException(3, "Cannot open the case.", "disk full", "f", 1); },
        [] { throw std::runtime_error("bad cast"); },
        [] { throw 42; },
    };
    for (const auto& raise : throws) {
        try {
            raise();
        } catch (...) {
            // Must run inside the handler, while the exception is still the current one.
            ReportCurrentException();
        }
    }
    ui.RunPosted();
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"Cannot open the case.\ndisk full", "bad cast",
                                                   "An unknown error occurred."}));
}
