#pragma once
// Brings a repository of an older version up to 1.29: backs it up, then runs five steps in a
// fixed order, each deciding from the version whether it has anything to do, and writes the
// new version into the repository row. The steps and the new version go in together, in one
// transaction after the backup, so a failed step leaves the repository at its old version.
#include "CorvantisDB/schema/VersionUpgrade.h"

#include <functional>
#include <string>

class IRepositoryDB;

class CRepositoryUpgrader : public ICXCloneProgress {
public:
    // Owns none of them; the progress sink and the call-back may be null.
    CRepositoryUpgrader(ICXCloneProgress* progress, IRepositoryDB* database,
                        _IVersionUpgrade::IVersionUpgradeCallback* callback);

    bool Upgrade(int major, int minor, std::string* error);

    bool UpgradeFrom1xTo2Dot0(int major, int minor);
    bool UpgradeFrom2Dot0To2Dot1(int major, int minor);
    bool UpgradeFrom2Dot1To4Dot6(int major, int minor);
    bool UpgradeFrom4Dot70To5Dot0(int major, int minor);
    bool UpgradeFrom4Dot5Dot0To5Dot1(int major, int minor);
    bool FinalizeUpgrade(std::string* error);
    bool Update50Permissions();
    bool Update50CasePermissions();
    bool Update50CaseLevelPermissions();

    // The progress calls go to the sink when there is one.
    void StartProgress(const int total) override;
    void FinishProgress() override;
    void SetStatus(const std::string& text) override;
    void StepProgress(int steps) override;
    void StartSubProgress(int total) override;
    void SetSubTaskStatus(const std::string& text) override;
    void StepSubProgress(int steps) override;
    bool IsCancelled() override;

private:
    bool Backup(std::string* error);
    // Runs an action whose failure is only logged: inside a savepoint of its own, so that a
    // failed statement leaves the upgrade's transaction usable.
    bool Tolerated(const std::function<bool()>& action);
    bool CreateTable(int tableId, const char* failure);
    bool InsertPermissionGrants(const std::string& query, const char* column, bool renameAfterEach);

    ICXCloneProgress* m_pProgress;
    IRepositoryDB* m_pDB;
    _IVersionUpgrade::IVersionUpgradeCallback* m_pCallback;
};
