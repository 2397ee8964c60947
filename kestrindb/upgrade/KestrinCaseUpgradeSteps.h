#pragma once
// The version steps of the case upgrade as the upgrader runs them: each step knows the stored
// major number up to which it has work, the name its failure is logged under, its sub-task count
// and status text, and a function that does its actions.
//
// The upgrader (CKestrinDBUpgrader) does what is common to every step: a step whose major number
// is below the stored Version is not called and touches no progress; otherwise the upgrader
// starts the step's sub-task with its count and status text, calls the step, and after a step
// that answered true adds the sub-steps the step did not take, so the sub-task always reaches its
// count. A step only steps its sub-task once per action it took (or skipped, when it prefers).
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "kestrindb/core/KestrinCaseUpgradeContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KestrinCaseUpgrade {

// The stored pair as it was before the upgrade began (never re-read between steps), and the
// minor number the step works with: the stored MinorVersion when the stored Version equals the
// step's major number, else 0.
struct SStoredVersion {
    unsigned version = 0;
    unsigned minorVersion = 0;
    unsigned minor = 0;
};

// The sub-task of one step. The overall progress may be null; every report is skipped then.
class CStepProgress {
public:
    explicit CStepProgress(ICXCloneProgress* progress) : m_pProgress(progress) {}
    // Steps the sub-task by n and counts them.
    void Step(int n = 1)
    {
        m_nTaken += n;
        if (m_pProgress)
            m_pProgress->StepSubProgress(n);
    }
    int Taken() const { return m_nTaken; }
    // The overall progress, for passes that add overall steps or a status of their own (the
    // page markup regeneration); may be null.
    ICXCloneProgress* Overall() const { return m_pProgress; }

private:
    ICXCloneProgress* m_pProgress;
    int m_nTaken = 0;
};

using StepFunction = std::function<bool(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)>;

struct SCaseUpgradeStep {
    // The step's own name, e.g. "Upgrade_1Dot0To1Dot1".
    std::string name;
    // What "Failed at " is followed by in the log when the step fails.
    std::string failedAtName;
    // The step has work while the stored Version is at most this.
    unsigned lastMajor = 0;
    int subTaskCount = 0;
    // Its sub-task status, e.g. "Upgrading version 1.0...".
    std::string statusText;
    StepFunction run;
};

// The ten steps in the order they run, from 1.0 to 5.6.
const std::vector<SCaseUpgradeStep>& CaseUpgradeSteps();

} // namespace KestrinCaseUpgrade
