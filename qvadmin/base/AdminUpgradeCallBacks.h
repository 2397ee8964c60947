#pragma once
// The administration program's upgrade call-backs for one database opened interactively (a
// case database, or the repository database): they show the rules' message, ask before an
// upgrade the rules leave to the person, and show the upgrade's progress in a progress window
// over the main window. The import variant never asks and raises a refusal. All run on the
// user-interface thread.
#include "fileutil/progress/IUIServices.h"
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"
#include "repositorydb/database/RepositoryUpgradeCallBacks.h"

#include <memory>
#include <string>

namespace AdminUpgradeUI {
// A message box through the installed services; 0 when there are none.
int Show(const std::string& text, unsigned flags);

// The progress side shared by the interactive call-backs: a window exists only during an
// upgrade.
class CProgressSide {
public:
    void Open(const std::string& caption);
    void Close() { m_pWindow.reset(); }
    IProgressWindow* Window() const { return m_pWindow.get(); }
    void Range(int total);
    void Status(const std::string& text);
    void Step(int steps);

private:
    std::unique_ptr<IProgressWindow> m_pWindow;
};
} // namespace AdminUpgradeUI

class CAdminKestrinDBUpgradeCallBack_UI : public KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack {
public:
    explicit CAdminKestrinDBUpgradeCallBack_UI(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules);

    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;
    bool CanContinueOnBackupFailure(const char* error, const char* backupFile) override;
    // Runs the case upgrade behind a progress window titled "Upgrading database..."; an
    // exception of the upgrade is reported and answers false.
    bool Upgrade(KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade* database) override;

    void StartProgress(const int total) override;
    void SetStatus(const std::string& text) override;
    void StepProgress(int steps) override;
    void SetSubTaskStatus(const std::string& text) override;

    // Set once the person was shown why the case is not opened.
    bool WasNotified() const { return m_bMessageShown; }

protected:
    // The refusal: an error box here, raised by the import variant.
    virtual bool Refuse();
    virtual bool Ask();
    virtual bool Inform();
    bool UpgradeIfCase(_IVersionUpgrade::CUpgradableResource* resource);

    AdminUpgradeUI::CProgressSide m_progress;
};

// A case opened during an import or a batch job: never asks; a refusal raises a CCXException of
// kind 3 with the rules' message; a failed backup stops the upgrade.
class CAdminKestrinDBUpgradeImportCallBack_UI : public CAdminKestrinDBUpgradeCallBack_UI {
public:
    using CAdminKestrinDBUpgradeCallBack_UI::CAdminKestrinDBUpgradeCallBack_UI;
    bool CanContinueOnBackupFailure(const char*, const char*) override { return false; }

protected:
    bool Refuse() override;
    bool Ask() override { return true; }
    bool Inform() override { return Refuse(); }
};

class CAdminRepositoryDBUpgradeCallBack_UI : public CBaseRepositoryDBUpgradeCallBack {
public:
    explicit CAdminRepositoryDBUpgradeCallBack_UI(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules);

    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;
    bool CanContinueOnBackupFailure(const char* error, const char* backupFile) override;
    bool Upgrade(IRepositoryDB* database) override;

    void StartProgress(const int total) override;
    void SetStatus(const std::string& text) override;
    void StepProgress(int steps) override;
    void SetSubTaskStatus(const std::string& text) override;

private:
    AdminUpgradeUI::CProgressSide m_progress;
};
