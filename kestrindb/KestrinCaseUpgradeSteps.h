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
#include "CorvantisDB/VersionUpgrade.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestrinDB;
class CCorvantisDBCreator;

namespace KestrinCaseUpgrade {

// The document viewer's content indexer, as the page markup pass opens a portable exhibit file.
class ICaseContentIndexer {
public:
    virtual ~ICaseContentIndexer() = default;
    // Opens the file's text lines; with regenerate set it first writes the file's page and word
    // information anew. The indexer closes what it opened when it is destroyed.
    virtual bool Open(const std::string& path, bool regenerate, bool second) = 0;
    // The next piece of the text (a line's text cut at blank, tab, ";", ":", ".", ",", CR and
    // LF; UTF-8), its page, its character offset and its line within the page (from 0). False
    // when nothing is open or the text has ended.
    virtual bool GetNextToken(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line) = 0;
    virtual uint16_t GetNumPages() = 0;
};

// Makes one indexer per file; empty when the program has no document viewer.
using ContentIndexerFactory = std::function<std::unique_ptr<ICaseContentIndexer>()>;

// What the upgrader gives a step for the length of one upgrade.
class IStepContext {
public:
    virtual ~IStepContext() = default;
    // The case database being upgraded (open throughout, not owned).
    virtual CKestrinDB& Database() = 0;
    // The database creator over the case database's connection, made on first use and kept
    // until the upgrade ends; null (logged) when it cannot be opened, and the next call tries
    // again.
    virtual CCorvantisDBCreator* GetDBCreator() = 0;
    // Set when the page markup regeneration is to be left out of this upgrade.
    virtual bool IsPageMarkupSuppressed() const = 0;
    // A new content indexer, or null when the program has none.
    virtual std::unique_ptr<ICaseContentIndexer> NewContentIndexer() = 0;
};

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
