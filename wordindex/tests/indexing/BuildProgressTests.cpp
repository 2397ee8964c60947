// The build's progress wrapper: which calls reach the sink, with which positions and texts.
#include "wordindex/indexing/CBuildProgressWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps start, completion and stop in one list, and statuses, details and steps each in their own.
// A test can check the order inside a list, but not between two lists.
class CRecordingSink : public CBuildProgress {
public:
    void Start(int low, int high) override { calls.push_back("range " + std::to_string(low) + " " + std::to_string(high)); }
    void Step(int file, int overall, bool& cancelled) override
    {
        steps.emplace_back(file, overall);
        // Answered on each step, so a test can set the flag at any moment and the next step
        // reports the cancel.
        cancelled = cancel;
    }
    void Complete() override { calls.push_back("complete"); }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetDetail(const std::string& text) override { details.push_back(text); }
    void Stop(bool cancelled) override { calls.push_back(cancelled ? "finish cancelled" : "finish"); }

    std::vector<std::string> calls, statuses, details;
    std::vector<std::pair<int, int>> steps;
    bool cancel = false;
};

} // namespace

TEST(BuildProgressWrap, ATwentyFivePageDocumentStepsAtPagesZeroTenAndTwenty)
{
    CRecordingSink sink;
    {
        // The wrapper lives in its own block because its destructor is what stops the sink; the
        // calls can be compared only after that.
        CBuildProgressWrap progress(&sink, true);
        EXPECT_TRUE(progress.StartFiles(1));
        EXPECT_TRUE(progress.StartFile(25));
        // Starting the file has already sent steps and details, and only those of the pages are
        // wanted here.
        sink.steps.clear();
        sink.details.clear();
        for (int page = 0; page < 25; ++page)
            EXPECT_TRUE(progress.StepPage());
        // Each page sends a detail, but only every tenth a step. Page 10 of 25 is 4000 of 10000 in
        // the file, and overall 1000 + 8000 * 4000 / 10000 = 4200.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1000}, {4000, 4200}, {8000, 7400}}), sink.steps);
        ASSERT_EQ(25u, sink.details.size());
        EXPECT_EQ("Page Count: 1", sink.details.front());
        EXPECT_EQ("Page Count: 25", sink.details.back());
        EXPECT_TRUE(progress.EndFile());
        EXPECT_TRUE(progress.FinishFiles());
        EXPECT_EQ(std::make_pair(10000, 9000), sink.steps.back());
    }
    EXPECT_EQ((std::vector<std::string>{"range 0 10000", "complete", "finish"}), sink.calls);
    // A single document gets no "(1 of 1)" behind its status.
    EXPECT_EQ((std::vector<std::string>{"Initializing files...", "Indexing files...", "Indexing file"}), sink.statuses);
}

TEST(BuildProgressWrap, ThreeDocumentsAndTheMerge)
{
    CRecordingSink sink;
    CBuildProgressWrap progress(&sink, false);
    // With false as second argument, construction alone sends nothing to the sink.
    EXPECT_TRUE(sink.calls.empty());
    progress.StartFiles(3);
    std::vector<int> overall;
    for (int d = 0; d < 3; ++d) {
        progress.StartFile(10);
        // The step sent by StartFile shows where this document begins on the overall scale.
        overall.push_back(sink.steps.back().second);
        progress.StepPage();
        progress.EndFile();
    }
    // 1000 + 8000 * d / 3, each product truncated: 1000, 3666, 6333.
    EXPECT_EQ((std::vector<int>{1000, 3666, 6333}), overall);
    EXPECT_EQ((std::vector<std::string>{"Indexing files...", "Indexing file (1 of 3)", "Indexing file (2 of 3)",
                                        "Indexing file (3 of 3)"}),
              sink.statuses);
    progress.StartMerge(1000);
    // Rows count from 0, so 501 calls are needed to reach row 500.
    for (int row = 0; row < 501; ++row)
        progress.StepMergeRow();
    using Steps = std::vector<std::pair<int, int>>;
    // The merge fills the overall range from 9000 to 9900. Row 250 of 1000 is a quarter of it:
    // 9000 + 900 / 4 = 9225.
    EXPECT_EQ((Steps{{0, 9000}, {2500, 9225}, {5000, 9450}}), Steps(sink.steps.end() - 3, sink.steps.end()));
    EXPECT_EQ("Row: 500", sink.details.back());
    progress.FinishMerge();
    EXPECT_EQ(std::make_pair(10000, 9900), sink.steps.back());
    EXPECT_EQ("Optimizing index...", sink.statuses.back());
}

TEST(BuildProgressWrap, ACancelAnswersFalseAndEndsTheSinkCancelled)
{
    CRecordingSink sink;
    {
        CBuildProgressWrap progress(&sink, true);
        EXPECT_TRUE(progress.StartFiles(1));
        sink.cancel = true;
        // The call whose step reports the cancel already answers false, and the calls after it
        // stay false without asking anew for a reason.
        EXPECT_FALSE(progress.StartFile(3));
        EXPECT_TRUE(progress.IsCancelled());
        EXPECT_FALSE(progress.EndFile());
    }
    // A cancelled build is stopped without a "complete" before it.
    EXPECT_EQ((std::vector<std::string>{"range 0 10000", "finish cancelled"}), sink.calls);
}
