// The threaded build behind its progress dialog, headless: the dialog's answers to the build's
// calls, the calls crossing to the dialog's thread, cancel, and a dialog that cannot be made.
#include "wordindex/client/CBuildSearchUI.h"
#include "wordindex/tests/support/BuildTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

using namespace witest;

namespace {

// A window that records what it is told, with a modal loop over a queue of posted calls.
class CScriptedDialog : public IBuildProgressDialog, public ISearchProgressView {
public:
    explicit CScriptedDialog(CBuildSearchUI* ui) : m_pUI(ui) {}
    std::shared_ptr<CSearchProgressLogic> GetLogic() override { return logic; }
    // Runs on the thread that calls it and returns only once a call has ended the dialog. The
    // logic is initialised before the worker starts, so the worker never meets a dialog without
    // its caption.
    void RunModal() override
    {
        shown = true;
        logic->OnInit();
        if (m_pUI)
            m_pUI->StartWorker(logic);
        // Set after the worker starts, yet in time: what the worker posts waits in the queue until
        // the loop below takes it, so a posted SetPositions finds the id in place.
        loopThread = std::this_thread::get_id();
        while (!ended) {
            // The call is moved out and the lock released before it runs. Run under the lock, it
            // would hold up the worker's Post, and a call that itself posts would deadlock on the
            // mutex.
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers a call posted before the wait began, whose notification
                // nobody heard, as well as spurious wakeups.
                ready.wait(lock, [&] { return !queue.empty(); });
                call = std::move(queue.front());
                queue.pop_front();
            }
            call();
            // Runs after each call, the one that ends the dialog included, and on the loop's
            // thread, so a hook may read the dialog's fields without a lock.
            if (onCall)
                onCall(*this);
        }
    }
    bool Post(std::function<void()> call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(call));
        ready.notify_one();
        return true;
    }
    void SetRanges(int low, int high) override { events.push_back("range " + std::to_string(low) + "-" + std::to_string(high)); }
    void SetPositions(int file, int overall) override
    {
        // The id is the loop's, so a test that drives the logic without RunModal must set
        // loopThread itself.
        EXPECT_EQ(loopThread, std::this_thread::get_id());
        lastOverall = overall;
        ++positions;
    }
    void SetStatusText(const std::string& text) override { statuses.push_back(text); }
    void SetDetailText(const std::string&) override {}
    void SetCaption(const std::string& text) override { caption = text; }
    void EnableCancel(bool enable) override { cancelEnabled = enable; }
    void ShowCancel(bool show) override { cancelShown = show; }
    bool IsShown() override { return shown; }
    void ShowCentred() override { shown = true; }
    void EndDialog(bool cancelled) override
    {
        ended = true;
        endedCancelled = cancelled;
    }

    // Built before the fields below it, which the view's methods write, so the logic's constructor
    // must not call the view.
    std::shared_ptr<CSearchProgressLogic> logic = std::make_shared<CSearchProgressLogic>(*this);
    std::function<void(CScriptedDialog&)> onCall;
    std::vector<std::string> events, statuses;
    std::string caption;
    bool shown = false, ended = false, endedCancelled = false, cancelEnabled = false, cancelShown = true;
    // The -1 tells "no position yet" from a real position of 0.
    int positions = 0, lastOverall = -1;
    std::thread::id loopThread;

private:
    // Null when a test drives the logic by hand; RunModal then starts no worker.
    CBuildSearchUI* m_pUI;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue;
};

// Joins a CBuildSearchUI to a scripted dialog through two callbacks: one makes the dialog, the
// other posts to it. Ownership leaves with the unique_ptr and only a raw pointer stays here. Both
// callbacks capture this, so the struct must not be copied or moved.
struct SThreadedBuild {
    CScriptedDialog* dialog = nullptr;
    CBuildSearchUI ui{[this](CBuildSearchUI& owner) -> std::unique_ptr<IBuildProgressDialog> {
                          auto made = std::make_unique<CScriptedDialog>(&owner);
                          dialog = made.get();
                          // Runs before the dialog is handed over, so a hook set here sees even
                          // the first posted call.
                          if (onMade)
                              onMade(*dialog);
                          return made;
                      },
                      [this](std::function<void()> call) { return dialog && dialog->Post(std::move(call)); }};
    std::function<void(CScriptedDialog&)> onMade;
    SThreadedBuild() { ui.SetStartDelay(0); }
};

} // namespace

TEST(BuildSearchUI, TheBuildRunsOnItsWorkerAndTheDialogEndsWithIt)
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    SThreadedBuild t;
    std::vector<std::string> statuses;
    bool caption = false;
    t.onMade = [&](CScriptedDialog& d) {
        d.onCall = [&](CScriptedDialog& dd) {
            // Once seen is enough: the flag stays true whatever the caption becomes later. Both
            // values are copied out because the dialog belongs to the UI and need not outlive Run.
            caption = caption || dd.caption == "Build Word Index";
            statuses = dd.statuses;
        };
    };
    EXPECT_EQ(ESCR_OK, t.ui.Run(client.get(), static_cast<unsigned>(c.folders.size()), c.folders.data(),
                                c.noiseFile.c_str(), 1, nullptr));
    EXPECT_TRUE(caption);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ("Initializing files...", statuses.front());
    EXPECT_EQ("Optimizing index...", statuses.back());
    EXPECT_EQ(2u, c.tables.docs[0].status);

    // The form without folders: the build refuses, the dialog still ends.
    SThreadedBuild refused;
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, refused.ui.Run(client.get(), "text", nullptr));
}

TEST(BuildSearchUI, CancelIsAskedThroughTheDialogAndHonouredByTheBuild)
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    // A finished build first, so that there is an active one the cancelled build could wrongly
    // replace.
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));
    const uint32_t active = client->GetActiveBuild();
    for (int i = 0; i < 30; ++i)
        c.AddTranscript(10 + i, "c" + std::to_string(i) + ".ptx", "1 1 0 gamma\n2 1 0 delta\n");
    SThreadedBuild t;
    t.onMade = [](CScriptedDialog& d) {
        d.onCall = [](CScriptedDialog& dd) {
            // By the third position the build is under way. The count can stay at 3 over several
            // calls, so the cancel may be asked more than once.
            if (dd.positions == 3)
                dd.logic->OnCancel();
        };
    };
    EXPECT_EQ(ESCR_CANCELLED, t.ui.Run(client.get(), static_cast<unsigned>(c.folders.size()), c.folders.data(),
                                       c.noiseFile.c_str(), 0, nullptr));
    EXPECT_EQ(active, client->GetActiveBuild());
}

TEST(BuildSearchUI, TheDialogsAnswers)
{
    CLogScope log;
    CScriptedDialog d(nullptr);
    CSearchProgressLogic& l = *d.logic;
    d.loopThread = std::this_thread::get_id();
    l.OnInit();
    EXPECT_EQ("Build Word Index", d.caption);
    l.OnStart(0, 10000);
    l.OnStart(0, 10);
    EXPECT_EQ(1, log.Count("Redundant call to OnStart", CXLOG_ERROR));
    EXPECT_EQ((std::vector<std::string>{"range 0-10000"}), d.events);
    // Both positions lie past the range of 10000; the overall one is held to its upper end.
    l.OnStep(20000, 30000);
    EXPECT_EQ(10000, d.lastOverall);
    // Cancel while it is hidden changes nothing; shown again it asks for the cancel.
    l.OnHideCancel(true);
    EXPECT_FALSE(d.cancelShown);
    l.OnCancel();
    EXPECT_FALSE(l.CancelRequested());
    EXPECT_EQ("Build Word Index", d.caption);
    l.OnHideCancel(false);
    l.OnCancel();
    EXPECT_TRUE(l.CancelRequested());
    EXPECT_EQ("Build Word Index (Canceling Word Index Build...)", d.caption);
    EXPECT_FALSE(d.cancelEnabled);
    // A cancel is only a request: the dialog stays open until the stops arrive.
    EXPECT_FALSE(d.ended);
    l.OnComplete();
    EXPECT_EQ(0, d.lastOverall);
    // The redundant start counted: the first stop only logs.
    l.OnStop(true);
    EXPECT_FALSE(d.ended);
    EXPECT_EQ(1, log.Count("Redundant call to OnStop", CXLOG_INFO));
    // Two starts were counted, so this second stop is the one that ends the dialog.
    l.OnStop(true);
    EXPECT_TRUE(d.ended);
    EXPECT_TRUE(d.endedCancelled);

    // No dialog: no build, and no success.
    CBuildSearchUI none([](CBuildSearchUI&) { return std::unique_ptr<IBuildProgressDialog>(); }, {});
    // The posting function is empty as well, and calling it would throw, so Run has to return
    // without posting anything.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, none.Run(nullptr, 5, nullptr, nullptr, 1, nullptr));
}
