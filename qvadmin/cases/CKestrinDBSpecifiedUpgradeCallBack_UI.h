#pragma once
// The call-back of the administrator's Upgrade command over one or more cases: it never asks,
// takes the case lock for the administrator while the case is upgraded, and records one result
// per case in the result list, shown when the command ends.
#include "foundation/text/TPtr.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "repositorydb/model/QvdbCase.h"

class CKestrinDBSpecifiedUpgradeCallBack_UI : public KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack {
public:
    // The result list is not owned and may be null (then nothing is recorded).
    CKestrinDBSpecifiedUpgradeCallBack_UI(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules,
                                          ProcInfoMgmt::IProcessInformationMgr* results, int administrator);

    // Opens the progress window "Upgrading case databases..." over count cases (once).
    void BeginCases(int count);
    // The case upgraded next; its name becomes the window's status.
    void SetCase(const std::string& name, const QVFC::TPtr<QVDB::ICase>& theCase);
    std::string GetNote() const { return m_strSecondText; }

    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;
    bool CanContinueOnBackupFailure(const char* error, const char* backupFile) override;
    // The administrator's case-user state becomes 8 only when no other user holds a current
    // lease on the case; ReleaseLock puts back the state the administrator held before.
    bool AcquireLock() override;
    bool ReleaseLock() override;
    bool Upgrade(KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade* database) override;

    void StepProgress(int steps) override;
    void SetSubTaskStatus(const std::string& text) override;

    IProgressWindow* GetProgressWindow() const { return m_progress.Window(); }

private:
    void Record(const char* title, uint32_t type, const std::string& detail);

    AdminUpgradeUI::CProgressSide m_progress;
    ProcInfoMgmt::IProcessInformationMgr* m_pResults;
    std::string m_strCaseName;
    QVFC::TPtr<QVDB::ICase> m_pCase;
    int m_nAdministrator;
    // What AcquireLock found, for ReleaseLock.
    bool m_bLocked = false;
    unsigned long m_nPreviousState = 0;
};
