/*
 * Checks that progress split into weighted stages adds up to one position, total and percentage,
 * with each position capped at the size of its stage.
 */
#include "fileutil/progress/CStagedProgress.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CStagedProgress, StagesPositionsAndPercent)
{
    CStagedProgress progress;
    EXPECT_EQ(progress.GetPercent(), 0);
    progress.SetStage(0, 100);
    progress.SetStage(1, 50);
    progress.SetPosition(80);
    // 80 of 100 + 50 is 53.3 percent, cut to 53.
    EXPECT_EQ(progress.GetPercent(), 53);
    progress.NextStage();
    progress.SetPosition(80);
    EXPECT_EQ(progress.GetPosition(), 150u); // 80 capped to the second stage's 50
    EXPECT_EQ(progress.GetTotal(), 150u);
    progress.Restart();
    progress.SetStagePercent(50);
    EXPECT_EQ(progress.GetStagePosition(), 50u);
    // 50 + 75 would be 125, so it stops at 100.
    progress.AdvanceStagePercent(75);
    EXPECT_EQ(progress.GetStagePosition(), 100u);

    CStagedProgress single;
    single.SetStage(0, 10);
    // SetStage replaces a size, while AddToStage below adds to it.
    single.SetStage(0, 30);
    EXPECT_EQ(single.GetTotal(), 30u);

    CStagedProgress added;
    added.AddToStage(0, 10);
    added.AddToStage(0, 10);
    EXPECT_EQ(added.GetTotal(), 20u);
    // Stage 1 was never given a size and counts as 0, so the total is 20 + 0 + 5.
    added.AddToStage(2, 5);
    EXPECT_EQ(added.GetTotal(), 25u);
    added.NextStage();
    added.NextStage();
    EXPECT_EQ(added.GetPosition(), 20u);
    added.Clear();
    EXPECT_EQ(added.GetTotal(), 0u);
    EXPECT_THROW(added.SetPosition(1), std::invalid_argument);
}

} // namespace
