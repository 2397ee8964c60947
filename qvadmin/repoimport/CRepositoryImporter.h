#pragma once
// The import of an older repository (versions 9 and 10) into the open one: its custom roles,
// its users and its groups first, then each chosen case, whose project is converted into a new
// case database and registered in the open repository with its groups, users, roles,
// permissions, case-user records and the users' preferences. Every step is recorded in the
// open repository's import bookkeeping, keyed by the old repository's identifier, so that an
// import that ended early or partly failed can run again and copies nothing twice. Each role,
// user, group and case is written in one transaction with its bookkeeping row, so that what
// is recorded is whole; a converted case database is noted in the repository until its
// registration, and one whose registration never happened is removed by the next run. One entry
// per event goes to the run's result list, shown when the run ends. Everything runs on the
// user-interface thread; the progress window's Stop is read before each case.
#include "foundation/text/LIdent.h"
#include "foundation/text/TPtr.h"
#include "legacyimport/repository/CMiniUser.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "fileutil/files/FolderOp.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "foundation/files/LFileBuffer.h"
#include "legacyimport/v8/LRepoFile.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/repoimport/CCaseEntryOptVecMgr.h"
#include "qvadmin/repoimport/CRepImportOPtions.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class IProgressWindow;
class CAdminDoc;

// What the import asks of the person beyond the UI services: the per-case question and the
// closing list of results. The program's windows implement it; tests script it.
class IRepositoryImportUI {
public:
    // Answers of the case question.
    static constexpr int kSkip = 1, kStop = 2, kUpgrade = 1133;

    virtual ~IRepositoryImportUI() = default;
    // Asks about a case that users hold open (open) or offline; kSkip, kUpgrade, or kStop (also
    // when the question is closed).
    virtual int PromptCase(bool open, const std::string& message) = 0;
    // Shows the run's results with their title; returns when the list is closed.
    virtual void ShowResults(ProcInfoMgmt::IProcessInformationMgr& results, const std::string& title) = 0;
};

// Builds the word index of one imported case: the new repository's connection, the case's
// catalog and project file, and the progress the build reports to. True built, false failed,
// no value cancelled.
using ImportWordIndexBuild = std::function<std::optional<bool>(
    QVDB::SConnect& connect, const std::string& catalog, const std::string& projectFile, IProgressWindow* progress)>;

struct SRepositoryImportServices {
    // Null: a case that would be asked about is stopped as the closed question stops it, and
    // the list is shown through the Admin UI port.
    IRepositoryImportUI* ui = nullptr;
    // Empty: the installed converter maker.
    QVProjectConverterMaker converterMaker;
    // Empty: the word-index build of repository cases over the progress window.
    ImportWordIndexBuild buildWordIndex;
    // Called at the boundaries of the import's writes ("role", "user", "group member",
    // "converted", "registered"); tests end the run there. Empty in the program.
    std::function<void(const std::string& step)> stepHook;
};

class CRepositoryImporter : public QVFC::LProgressHandler, public FolderOpUser {
public:
    using RoleMap = std::map<int32_t, uint32_t>;        // old role number -> new role number
    using IdentMap = std::map<QVFC::LIdent, uint32_t>;  // old user or group -> new number
    using ItemMap = std::map<uint32_t, uint32_t>;       // old item number -> new item number
    using Builder = QVFC::TPtr<QVDB::IFactoryBuilder>;

    explicit CRepositoryImporter(SRepositoryImportServices services = {});
    // The version 8 import into the document's repository.
    explicit CRepositoryImporter(CAdminDoc* doc, SRepositoryImportServices services = {});
    ~CRepositoryImporter() override;
    CRepositoryImporter(const CRepositoryImporter&) = delete;
    CRepositoryImporter& operator=(const CRepositoryImporter&) = delete;

    // The import; refused (false, logged) while another bulk run is going on. selectAll: every case of the old repository is imported, cases imported
    // before are recognised from the bookkeeping, and a completed repository is asked about;
    // without it the list's cases are imported in order. True only when the case phase ran to
    // its end with no case skipped, failed or stopped (the repository is then recorded as
    // completed).
    bool UpgradeQV9or10Repository(const CRepImportOPtions& options, Builder& oldBuilder, Builder& newBuilder,
                                  bool selectAll, QVDB::CCaseEntryOptVecMgr& cases);

    // Reads the old repository's import status and says whether an import may go on; ask: a
    // completed repository is asked about.
    static bool GetUpgradeStatus(QVFC::TPtr<QVDB::IUpgradeFactory>& upgrades, const QVFC::LIdent& key,
                                 unsigned& status, bool ask);
    // The repository's business: the first one listed, else the identifier of the number 1.
    static QVFC::LIdent GetBusinessID(Builder& builder);

    // The three mapping phases; false only when a factory they need is missing.
    bool MapRoles(const QVFC::LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                  QVFC::TPtr<QVDB::IUpgradeFactory>& upgrades, RoleMap& roles);
    bool MapUsers(const QVFC::LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                  QVFC::TPtr<QVDB::IUpgradeFactory>& upgrades, IdentMap& users, std::vector<CMiniUser>& miniUsers,
                  QVFC::TPtr<QVDB::IBusiness>& newBusiness, const QVFC::LIdent& oldBusiness, const RoleMap& roles);
    bool MapGroups(const QVFC::LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                   QVFC::TPtr<QVDB::IUpgradeFactory>& upgrades, IdentMap& groups, const IdentMap& users,
                   const RoleMap& roles);
    // Changes the name until no group of the factory bears it.
    static void EnsureUniqueGroupName(QVFC::TPtr<QVDB::IQuarrelFactory>& groups, QVFC::LString& name);

    // How many users of the case have a state sharing a bit with the mask; names gets their
    // display names joined by ", " ("Unknown User" when there are none).
    static int GetCaseUsers(QVFC::TPtr<QVDB::ICaseFactory>& cases, const QVFC::LIdent& caseIdent, uint32_t mask,
                            std::string& names);
    // The target folder (ending in a separator), the old project's file name and "qvs"; a
    // numbered name when a file of that path exists; empty (logged) when every numbered name is.
    static std::string GetTargetPath(const std::string& folder, const std::string& oldProject);
    // Gives the new case the old case's groups, users with their roles and permissions, and its
    // case-user records, all through the maps.
    static void AddCaseUsers(QVFC::TPtr<QVDB::ICase>& oldCase, QVFC::TPtr<QVDB::ICase>& newCase, const IdentMap& users,
                             const IdentMap& groups, Builder& oldBuilder, Builder& newBuilder, const RoleMap& roles);
    // Carries the mapped users' recent-case and issue preferences of the old case over to the
    // new one, issues translated through the item map.
    static void UpdateUserPreferences(Builder& oldBuilder, Builder& newBuilder, const QVFC::LIdent& oldCase,
                                      const QVFC::LIdent& newCase, const IdentMap& users, const ItemMap& items);

    // ---- version 8 repositories ----
    using V8Users = QVFC::LRepoFile::UserMap;
    using V8Groups = QVFC::LRepoFile::GroupMap;
    using V8Cases = QVFC::LRepoFile::CaseMap;
    // The whole command: the file chooser, the read and import, the errors list, the refresh.
    bool ImportRepository();
    // Reads the chosen file and runs the three import steps; false when the read or a step failed.
    bool ReadQVR();
    bool AddUsersToDatabase(const V8Users& users);
    bool AddQuarrelsToDatabase(const V8Groups& groups);
    // False when the administrator cancelled one of its dialogs.
    bool AddCasesToDatabase(V8Cases& cases, const V8Groups& groups, const V8Users& users);
    bool ImportCase(const QVFC::SV8Case& v8Case, char* path, size_t size, const std::map<QVFC::LIdent, uint32_t>& numbers,
                    const std::vector<CMiniUser>& list);
    // The role and permission entries of a version 8 user type; role -1 when the repository
    // has no role of that name (ReadQVR imports nothing then).
    void convertUserPerms(int type, bool a, bool b, bool c, int& role, std::vector<QVDB::SPermissionEntry>& permissions);
    int GetRoleId(const QVFC::LString& name) const;
    bool HasAnnotationFiles(const V8Cases& cases);
    bool SelectAnnotationOwner();
    bool SelectCaseDestination();
    bool SelectCases(V8Cases& cases);
    void SetPath(const std::string& path) { m_strPath = path; }
    const std::vector<QVFC::LString>& GetErrors() const { return m_errors; }

    void OnProgress(const QVFC::LProgressInfo& info) override;
    void OnFolderOpFile(const char* path, int* answer) override;

private:
    struct SCaseRun;

    void CaseStatus(const char* text);
    // Whether the repository has every role that the users and case users need; false (listed)
    // when one is missing.
    bool HasEveryRole(const V8Users& users, const V8Cases& cases);
    // The repository option that notes how far the import of this version 8 case has come.
    std::string CaseNoteKey(const QVFC::SV8Case& v8Case) const;
    // The steps after the registration (project file, case users, their roles, groups), then the
    // case noted as done; the note stays "registered" while any of them failed. adopted: an
    // existing case of the name took the users, whose project file is not this conversion's.
    void FinishCase(const QVFC::SV8Case& v8Case, const QVFC::LIdent& caseIdent, bool adopted);

    CAdminDoc* m_pDoc = nullptr;
    // What identifies the version 8 repository in the case notes: its identifier, else its file.
    std::string m_strSourceKey;
    std::string m_strPath;
    std::vector<QVFC::LString> m_errors;
    QVFC::LIdent m_annoOwner;
    std::string m_strDestination;
    std::unique_ptr<IProgressWindow> m_pReading;
    std::unique_ptr<IProgressWindow> m_pCaseProgress;
    int m_nStep = 0;
    std::map<std::string, int> m_roleMap;
    std::map<int, QVFC::LIdent> m_groupMap;
    std::map<std::string, QVFC::LIdent> m_userMap; // lower-case hexadecimal version 8 identifier

    // Adds the message to the run's result list (the current message list while the run lives)
    // and logs it at its kind's level.
    // The import after the run's set-up; a repository exception ends it.
    bool RunImport(const CRepImportOPtions& options, Builder& oldBuilder, Builder& newBuilder, bool selectAll,
                   QVDB::CCaseEntryOptVecMgr& cases);
    // Hides the progress and shows the run's messages.
    void ShowMessages();
    void Capture(const std::string& text, uint32_t type);
    void CaptureCase(const char* format, const std::string& caseName, uint32_t type);
    void CaptureCase(const char* format, const std::string& caseName, const std::string& second, uint32_t type);
    void Status(const std::string& text);
    bool StopPressed();
    void Step(const char* step);

    void ImportCases(SCaseRun& run, QVDB::CCaseEntryOptVecMgr& cases);
    // stored: set once the new repository holds the case.
    void ImportCase(SCaseRun& run, QVDB::CCaseEntryOpt& record, bool& stored);
    // Steps that decide whether the case may be imported now; false: it is not (reported).
    bool MayImport(SCaseRun& run, const QVDB::SCaseEntry& entry);
    bool MayImportHeld(SCaseRun& run, const QVDB::SCaseEntry& entry, bool open);
    void ConvertAndRegister(SCaseRun& run, QVDB::CCaseEntryOpt& record, bool& stored);
    void BuildWordIndex(SCaseRun& run, const QVDB::SCaseEntry& entry, QVDB::ICase& newCase);
    // Registers a converted case with its users, preferences and bookkeeping in one
    // transaction; false (reported) when any of it failed and nothing was kept.
    bool Register(SCaseRun& run, const QVDB::SCaseEntry& entry, const std::string& projectFile,
                  QVFC::TPtr<QVDB::ICase>& newCase);
    // Removes the converted case database an earlier run noted and never registered; false
    // (reported) when it is still there.
    bool RemoveUnregisteredConversion(SCaseRun& run);
    // Whether a user or group of the old case failed to be copied in this run.
    bool HasFailedMembers(SCaseRun& run, const QVFC::LIdent& oldCase);

    SRepositoryImportServices m_services;
    std::unique_ptr<CRepositoryManagement::CBulkRun> m_pRun;
    ProcInfoMgmt::CCaseProcInfoMgr* m_pResults = nullptr; // the run's list
    std::unique_ptr<IProgressWindow> m_pProgress;
    // Old users whose copy failed in this run: their groups wait for a run that maps them.
    std::set<QVFC::LIdent> m_failedUsers;
    // Old groups whose copy failed in this run: their cases wait likewise.
    std::set<QVFC::LIdent> m_failedGroups;
    // Roles, users and groups of this run that could not be stored.
    int m_mappingFailures = 0;
};

// What the phases of one import share (the importer's own files only).
struct CRepositoryImporter::SCaseRun {
    SCaseRun(const CRepImportOPtions& o, Builder& oldB, Builder& newB) : options(o), oldBuilder(oldB), newBuilder(newB)
    {
    }

    const CRepImportOPtions& options;
    Builder& oldBuilder;
    Builder& newBuilder;
    QVFC::TPtr<QVDB::IUpgradeFactory> upgrades;
    QVFC::LIdent key; // the old repository's identifier
    RoleMap roles;
    IdentMap users, groups;
    bool selectAll = false;
    std::map<QVFC::LIdent, uint32_t> caseStatus; // read only when every case is imported
    std::vector<CMiniUser> miniUsers;
    QVFC::LIdent newBusinessIdent;
    QVFC::TPtr<QVDB::ICaseFactory> oldCases, newCases;
    std::unique_ptr<IQVProjectConverter> converter;
    std::string server;     // the new repository's server text
    std::string pendingKey; // the repository option that notes a conversion not yet registered
    ItemMap items;
    int skipped = 0, failed = 0, imported = 0;
    bool stopped = false;
};

namespace importrun {

// The builder's factory of the interface F; empty without a builder or without such a factory.
template <class F>
QVFC::TPtr<F> FactoryOf(QVFC::TPtr<QVDB::IFactoryBuilder>& builder)
{
    return builder ? builder->GetFactoryOf<F>() : QVFC::TPtr<F>();
}

// The file name of a project path without its folder and extension; both separators count.
std::string FileTitle(const std::string& path);
// Drops the database a conversion made and deletes its project file and data folder; true when
// nothing of it is left (also when nothing was made).
bool RemoveConversion(const std::string& server, const std::string& target, const std::string& catalog);

// The role a user's old role becomes: a built-in role (type 0) keeps its number, a copied one
// takes its mapped number, and one copied without a mapping becomes role 6.
inline int TranslateRole(QVDB::IRole& role, const CRepositoryImporter::RoleMap& roles)
{
    if (role.GetType() == 0)
        return role.GetRoleId();
    const auto found = roles.find(role.GetRoleId());
    return found == roles.end() ? 6 : static_cast<int>(found->second);
}

} // namespace importrun
