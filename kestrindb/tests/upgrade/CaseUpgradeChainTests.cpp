// The case upgrade chain as the upgrader runs it: the ten steps in order with the major number
// up to which each has work, its sub-task count and status, and the name its failure is logged
// under (the two steps from 2.5 to 3.0 share one).
#include "kestrindb/upgrade/KestrinCaseUpgradeSteps.h"

#include <gtest/gtest.h>

TEST(CaseUpgradeChain, TenStepsInOrderWithTheirCountsAndNames)
{
    struct SRow {
        const char* name;
        const char* failedAt;
        unsigned lastMajor;
        int count;
        const char* status;
    };
    const SRow rows[] = {
        {"Upgrade_1Dot0To1Dot1", "Upgrade_1Dot0To1Dot1", 16, 5, "Upgrading version 1.0..."},
        {"Upgrade_1Dot5To2Dot0", "Upgrade_1Dot5To2Dot0", 17, 33, "Upgrading version 1.5..."},
        {"Upgrade_2Dot5To2Dot6", "Upgrade_2Dot5To3Dot0", 17, 2, "Upgrading version 2.5..."},
        {"Upgrade_2Dot6To3Dot0", "Upgrade_2Dot5To3Dot0", 18, 19, "Upgrading version 2.6..."},
        {"Upgrade_3Dot0To3Dot5", "Upgrade_3Dot0To3Dot5", 18, 3, "Upgrading version 3.0..."},
        {"Upgrade_3Dot5To3Dot6", "Upgrade_3Dot5To3Dot6", 18, 5, "Upgrading version 3.5..."},
        {"Upgrade_3Dot6To4Dot0", "Upgrade_3Dot6To4Dot0", 19, 12, "Upgrading version 3.6..."},
        {"Upgrade_4Dot0To5Dot0", "Upgrade_4Dot0To5Dot0", 20, 31, "Upgrading version 4.0..."},
        {"Upgrade_5Dot1To5Dot5", "Upgrade_5Dot1To5Dot5", 21, 31, "Upgrading version 5.5..."},
        {"Upgrade_5Dot5To5Dot6", "Upgrade_5Dot5To5Dot6", 22, 32, "Upgrading version 5.6..."},
    };
    const auto& steps = KestrinCaseUpgrade::CaseUpgradeSteps();
    ASSERT_EQ(std::size(rows), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].name, steps[i].name);
        EXPECT_EQ(rows[i].failedAt, steps[i].failedAtName);
        EXPECT_EQ(rows[i].lastMajor, steps[i].lastMajor);
        EXPECT_EQ(rows[i].count, steps[i].subTaskCount);
        EXPECT_EQ(rows[i].status, steps[i].statusText);
        EXPECT_TRUE(static_cast<bool>(steps[i].run));
    }
}
