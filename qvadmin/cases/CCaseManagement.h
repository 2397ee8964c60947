#pragma once
// The administrator's operations on whole cases, as static operations without state, split by
// command group: opening a case database through its project file (CaseManagementOpen.cpp),
// deleting a case's files and exporting (CaseManagementDelete.cpp).
#include "foundation/text/LString.h"
#include "kestrindb/core/CQVProjectFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAdminDoc;
class CCorvantisDB;
class CKestrinDB;
class IDatabaseUpgradeCallBack;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}
namespace QVDB {
struct SCaseEntry;
struct SUserEntry;
class SConnect;
}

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
    // beside a case file twin (".qvc"); the project file (".qvs") must exist, or must not (one
    // that a killed creation's intent names counts as none).
    static bool IsValidCaseLocation(const char* folder, const char* name, bool mustExist);
    // The names of the case's custom navigation categories, sorted (letter case counts); the
    // case opened for its report, so nothing is upgraded or asked. The list always ends with
    // one text at least: an unopenable case and one without custom categories say so.
    static void LoadCustomCategories(const QVDB::SCaseEntry& entry, std::vector<QVFC::LString>& names);

    // ---- upgrade, the analysis before it, export (CaseManagementUpgrade.cpp) ----
    struct SAnalysisTotals {
        int32_t cases = 0, notes = 0, annotations = 0, keyFacts = 0;
    };
    // Warns that an upgrade cannot be undone, offers the analysis, then opens each case with the
    // Upgrade command's rules and shows the results ("Case Upgrade"); false when cancelled
    // before any upgrade.
    static bool UpgradeCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases);
    // One case; true when its database opened (upgraded or current).
    static bool UpgradeQuorvaneCaseDatabase(CAdminDoc* doc, const QVDB::SCaseEntry& entry,
                                            const std::shared_ptr<IDatabaseUpgradeCallBack>& callback,
                                            ProcInfoMgmt::IProcessInformationMgr* results);
    // Counts what the upgrade of each case will repair ("Stop Analysis" stops it); true to go
    // on with the upgrade.
    static bool AnalyzeCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases);
    static void AnalyzeCase(const QVDB::SCaseEntry& entry, const QVDB::SConnect& connect,
                            ProcInfoMgmt::IProcessInformationMgr* results, SAnalysisTotals& totals);
    // The case database on the repository's server with the repository's login.
    static bool ConnectCaseDatabase(CCorvantisDB& db, const QVDB::SConnect& connect, const QVDB::SCaseEntry& entry,
                                    ProcInfoMgmt::IProcessInformationMgr* results);
    static bool ReadCaseVersion(CCorvantisDB& db, uint32_t& major, uint32_t& minor);
    static bool CheckCaseForRepair(CCorvantisDB& db, ProcInfoMgmt::IProcessInformationMgr* results,
                                   SAnalysisTotals& totals);
    // Walks the cases and shows the (empty) result list "Case Export Messages"; always true.
    static bool ExportCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases);
    static bool ExportQuorvaneCaseDatabase(CAdminDoc* doc, const QVDB::SCaseEntry& entry);

    // ---- change of ownership (CaseManagementOwnership.cpp) ----
    // The content kinds of the case's user table, one bit each; all of them is -1.
    static constexpr unsigned kAllOwnedKinds = 0xFFFFFFFFu;
    // Whether any user owns content of one of the kinds; false for none.
    static bool HasUserAssociations(CKestrinDB* db, unsigned kinds);
    // What the Change Ownership command does before its dialog: refuses a logged-in user who
    // is no administrator (before the case is opened), opens the case (the administrator's
    // version rules), and refuses a case without owned content or without users to give it
    // to, each told as the command tells it. True with the open database and the case's users
    // for the dialog.
    static bool PrepareChangeOwnership(CAdminDoc* doc, const QVDB::SCaseEntry* entry, CKestrinDB& db,
                                       std::vector<QVDB::SUserEntry>& users);
    // Moves what the current owner (a case user number) owns of the kinds to the new owner, the
    // repository user, who gets a row in the case's user table when he has none (and has it
    // brought up to date otherwise). False when the new owner is not in the repository, his row
    // cannot be added, or the move failed (then nothing moved).
    static bool ChangeOwnership(CAdminDoc* doc, CKestrinDB* db, uint32_t currentOwner, const QVDB::SUserEntry* newOwner,
                                unsigned kinds);

    // ---- deleting (CaseManagementDelete.cpp) ----
    // Drops the case's database, then deletes the project file and the content folder beside
    // it ("<name>.dir"). False, with nothing deleted, when the database could not be dropped or
    // an exception was raised (shown to the administrator); true otherwise, also when the file
    // or folder stayed (logged). A missing or unreadable project file cannot name its database:
    // the catalog the repository keeps for the case is dropped on the server instead, when
    // given; without one the database stays, and the log names that.
    static bool DeleteQuorvaneProject(const char* projectPath, const char* catalog = nullptr,
                                      const char* server = nullptr);

    // ---- copying (CaseManagementCopy.cpp) ----
    // Copies the entries one after another under an exclusive lock on each source, stopping
    // after the first failure, and shows the results ("Case Copy Messages"); false once a copy
    // failed. Without a source entry (bulk mode) each entry is copied beside itself under a
    // generated name; with one (single mode) the one entry is the new case the case dialog
    // made, and the source entry the case to copy into it.
    static bool CopyCases(CAdminDoc* doc, const std::vector<QVDB::SCaseEntry>& cases,
                          const QVDB::SCaseEntry* source);
    // One copy; its outcome goes into the list (may be null). A failed copy takes back what it
    // made: the new database, the new case record (bulk mode), the new project file and the
    // new content folder.
    static bool CopyQuorvaneCaseDatabase(CAdminDoc* doc, const QVDB::SCaseEntry& entry,
                                         ProcInfoMgmt::IProcessInformationMgr* results,
                                         const QVDB::SCaseEntry* source);
    // The bulk copy's name: the base, else the base with " (1)" to " (98)", the first that is
    // neither a case of the repository nor a database of the server; else the base with a new
    // GUID in brackets.
    static std::string ChooseCopyName(const std::string& base, const std::function<bool(const std::string&)>& taken);
    // For the tests of a copy broken off: called before each step ("database", "record",
    // "project file", "folder", "assignments"); false makes that step fail. Null for none.
    static void SetCopyStepHook(std::function<bool(const std::string&)> hook);

    // Whether a folder is on the network: a UNC form, or a folder under a share of the path map.
    static bool IsNetworkFolder(const std::string& folder);
};
