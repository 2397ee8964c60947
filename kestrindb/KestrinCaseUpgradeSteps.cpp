#include "kestrindb/KestrinCaseUpgradeSteps.h"

#include "platform/devkitcx/CCXLogger.h"

// The chain's names, major numbers, counts and texts. The actions of the steps come with their
// own source; until then every step refuses, so an older case is never reported as upgraded.
namespace KestrinCaseUpgrade {

namespace {
SCaseUpgradeStep Refusing(const char* name, const char* failedAt, unsigned lastMajor, int count, const char* status)
{
    const std::string stepName = name;
    return {name, failedAt, lastMajor, count, status, [stepName](IStepContext&, const SStoredVersion&, CStepProgress&) {
                CXLOG_REPORT(CXLOG_ERROR, stepName + ": the actions of this step are not part of this program.");
                return false;
            }};
}
} // namespace

const std::vector<SCaseUpgradeStep>& CaseUpgradeSteps()
{
    static const std::vector<SCaseUpgradeStep> steps = {
        Refusing("Upgrade_1Dot0To1Dot1", "Upgrade_1Dot0To1Dot1", 16, 5, "Upgrading version 1.0..."),
        Refusing("Upgrade_1Dot5To2Dot0", "Upgrade_1Dot5To2Dot0", 17, 33, "Upgrading version 1.5..."),
        Refusing("Upgrade_2Dot5To2Dot6", "Upgrade_2Dot5To3Dot0", 17, 2, "Upgrading version 2.5..."),
        Refusing("Upgrade_2Dot6To3Dot0", "Upgrade_2Dot5To3Dot0", 18, 19, "Upgrading version 2.6..."),
        Refusing("Upgrade_3Dot0To3Dot5", "Upgrade_3Dot0To3Dot5", 18, 3, "Upgrading version 3.0..."),
        Refusing("Upgrade_3Dot5To3Dot6", "Upgrade_3Dot5To3Dot6", 18, 5, "Upgrading version 3.5..."),
        Refusing("Upgrade_3Dot6To4Dot0", "Upgrade_3Dot6To4Dot0", 19, 12, "Upgrading version 3.6..."),
        Refusing("Upgrade_4Dot0To5Dot0", "Upgrade_4Dot0To5Dot0", 20, 31, "Upgrading version 4.0..."),
        Refusing("Upgrade_5Dot1To5Dot5", "Upgrade_5Dot1To5Dot5", 21, 31, "Upgrading version 5.5..."),
        Refusing("Upgrade_5Dot5To5Dot6", "Upgrade_5Dot5To5Dot6", 22, 32, "Upgrading version 5.6..."),
    };
    return steps;
}

} // namespace KestrinCaseUpgrade
