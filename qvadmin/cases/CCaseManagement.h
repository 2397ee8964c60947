#pragma once
// The administrator's operations on whole cases, as static operations without state, split by
// command group: opening a case database through its project file (CaseManagementOpen.cpp),
// deleting a case's files and exporting (CaseManagementDelete.cpp).
#include "kestrindb/CQVProjectFile.h"

#include <memory>
#include <string>

class CKestrinDB;

class CCaseManagement {
public:
    // How the opening caller wants version differences treated: the case report view never
    // asks or upgrades; the administrator's own access (0) may.
    enum EUpgradeScenario { eAdminAccess = 0, eCaseReportView = 1 };

    // ---- opening (CaseManagementOpen.cpp) ----
    // Opens the database the project file names into the caller's object, with the version
    // rules of the scenario (a version-locked case is never upgraded). False without an
    // exception when the administrator was already told why; raises a CCXException (kind 2)
    // for an unreadable project file and for any other failed open.
    static bool OpenQuorvaneCaseDatabase(const char* projectPath, bool versionLocked, CKestrinDB* db,
                                         EUpgradeScenario scenario);
    // Scenario 0; every exception logged, false.
    static bool OpenCaseDatabaseQuietly(const char* projectPath, bool versionLocked, CKestrinDB* db);
    // Scenario 0; every exception shown to the administrator, false.
    static bool OpenCaseDatabaseReporting(const char* projectPath, bool versionLocked, CKestrinDB* db);
    // The call-back and its rules, made per opening and shared with the database's version
    // check.
    static UpgradeCallbackPtr MakeUpgradeCallback(EUpgradeScenario scenario, bool versionLocked);
    // A local case's project file (".qvp") is refused on a network folder; with show the
    // refusal is explained in a message box.
    static bool CanOpenFromLocation(const char* projectPath, bool show);
    // Whether folder and name make a usable case location: never inside a ".dir" folder, never
    // beside a case file twin (".qvc"); the project file (".qvs") must exist, or must not.
    static bool IsValidCaseLocation(const char* folder, const char* name, bool mustExist);
    // ---- deleting (CaseManagementDelete.cpp) ----
    // Drops the case's database, then deletes the project file and the content folder beside
    // it ("<name>.dir"). False, with nothing deleted, when the database could not be dropped or
    // an exception was raised (shown to the administrator); true otherwise, also when the file
    // or folder stayed (logged). A missing or unreadable project file cannot name its database:
    // the catalog the repository keeps for the case is dropped on the server instead, when
    // given; without one the database stays, and the log names that.
    static bool DeleteQuorvaneProject(const char* projectPath, const char* catalog = nullptr,
                                      const char* server = nullptr);

    // Whether a folder is on the network: a UNC form, or a folder under a share of the path map.
    static bool IsNetworkFolder(const std::string& folder);
};
