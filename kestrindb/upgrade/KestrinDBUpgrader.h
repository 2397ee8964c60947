#pragma once
// The case upgrader: brings a case database from the version pair it stores to the current one
// in one pass: the case lock through the call-back, an optional backup, cleansing of the event
// log and the report results, the version steps in their order, and the current pair written
// into CaseInfo. The case database also makes one for a moment each time it verifies an open
// case, to give every issue its place in the issue tree.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeOps.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeSteps.h"

#include <memory>
#include <string>
#include <vector>

class CCorvantisDBCreator;
class IKestrinDB;

class CKestrinDBUpgrader : public KestrinCaseUpgrade::IStepContext, public KestrinCaseUpgrade::IUpgradeNoteSink {
public:
    // The steps run are the case upgrade chain unless a list is given (which must outlive the
    // upgrader).
    CKestrinDBUpgrader(IKestrinDB* database, _IVersionUpgrade::IVersionUpgradeCallback* callback,
                       ICXCloneProgress* progress, bool suppressMarkup,
                       const std::vector<KestrinCaseUpgrade::SCaseUpgradeStep>* steps = nullptr);
    ~CKestrinDBUpgrader() override;
    CKestrinDBUpgrader(const CKestrinDBUpgrader&) = delete;
    CKestrinDBUpgrader& operator=(const CKestrinDBUpgrader&) = delete;

    // The whole pass from the stored pair. The error text (may be null) receives what the
    // caller shows. The case lock taken is given back on every way out, also when a step
    // throws (the exception then goes on to the caller).
    bool Upgrade(unsigned version, unsigned minorVersion, std::string* error);
    // Writes the current pair into the single CaseInfo row.
    bool FinalizeUpgrade(std::string* error);
    // Empties the event log, keeping its id counter, so a client's last-seen event id never
    // hides newer events; an offline case keeps its events (they are still to be synchronised).
    void ResetCaseEvents();
    void CleanReportResults();

    // Every issue without a relationship row gets one at the top level, ranked after all
    // existing ranks in the order of the issue names.
    bool SyncIssueRelationshipTable();

    // ---- what the steps are given ----
    IKestrinDB& Database() override { return *m_pDB; }
    CCorvantisDBCreator* GetDBCreator() override;
    bool IsPageMarkupSuppressed() const override { return m_bSuppressMarkup; }
    std::unique_ptr<KestrinCaseUpgrade::ICaseContentIndexer> NewContentIndexer() override;
    // The call-back keeps the note, which the multi-case upgrade shows with the case's result.
    void SetUpgradeNote(const std::string& note) override
    {
        if (m_pCallback)
            m_pCallback->SetSecondText(note);
    }

    // The document viewer's content indexer for every upgrade of the process; empty (the
    // default) when the program has none.
    static void SetContentIndexerFactory(KestrinCaseUpgrade::ContentIndexerFactory factory);

private:
    // The pass once the lock is held.
    bool UpgradeLocked(unsigned version, unsigned minorVersion, std::string* error);
    bool Backup(std::string* error);
    bool RunSteps(unsigned version, unsigned minorVersion, std::string* error);
    bool Fail(std::string* error);

    void StartProgress(int total);
    void FinishProgress();
    void SetStatus(const std::string& text);
    void StepProgress(int steps);
    void StartSubProgress(int total);
    void SetSubTaskStatus(const std::string& text);
    void StepSubProgress(int steps);

    ICXCloneProgress* m_pProgress;
    bool m_bSuppressMarkup;
    IKestrinDB* m_pDB;
    _IVersionUpgrade::IVersionUpgradeCallback* m_pCallback;
    std::unique_ptr<CCorvantisDBCreator> m_pCreator;
    const std::vector<KestrinCaseUpgrade::SCaseUpgradeStep>* m_pSteps;
};
