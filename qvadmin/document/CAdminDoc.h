#pragma once
// The document of one open repository: the connection (a factory builder and the factories
// taken from it), the administrator who logged in, the caches of the repository's cases,
// users, groups, user types and permissions that every view reads, the maps a background load
// fills, the queues of single-entity refreshes, and the locks and flags shared by the
// user-interface thread and the load thread.
//
// The class is split along its command groups, one source file each:
//   CAdminDoc.cpp          life, closing, accessors, views, lease thread
//   CAdminDocOptions.cpp   repository options
//   CAdminDocLookup.cpp    single-entity fetches, refreshes, writes, derived values
//   CAdminDocOpen.cpp      opening a repository
//   CAdminDocLoad.cpp      the load thread, the merge, the report views' relation loads
//   CAdminDocCreate.cpp    creating and copying cases, users and groups
//   CAdminDocDelete.cpp    deleting them, one or a selection
//   CAdminDocMenu.cpp      the open-repository menu's commands (CAdminDocCommands.cpp is
//                          their table, and opens the users' dialogs on the document)
//   further CAdminDoc*.cpp the other command groups
//
// Threads: the user-interface thread owns the caches (m_mapCases to m_mapPermissions) and the
// views; the load thread writes only the five new-entry maps, and only while it holds the load
// lock. The document lock may be taken while the load lock is held, never the reverse. Every
// lock is recursive for the thread that holds it. Pointers to cache entries handed out stay
// valid until the next merge or refetch that removes the entry: use them at once, keep none.
//
// Views are told of changes through UpdateAllViews: hint numbers (AdminUpdateHint,
// IAdminView.h) and the cached entry concerned: a QVDB::SCaseEntry, QVDB::SUserEntryEx,
// QVDB::SQuarrelEntry, QVDB::SRoleEntry or QVDB::SPermissionEntry of the caches, or a CEntity.
#include "foundation/threads/LEvent.h"
#include "foundation/text/LIdent.h"
#include "foundation/threads/LMutex.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/model/QvdbWebSession.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LBGThread;
class CRegistryReposEntry;
class ICaseSelectionSource;

namespace QVDB {
class Exception;
}

class CAdminDoc {
public:
    using CaseMap = std::map<QVFC::LIdent, QVDB::SCaseEntry, QVFC::LIdentCmp>;
    using UserMap = std::map<QVFC::LIdent, QVDB::SUserEntryEx, QVFC::LIdentCmp>;
    using QuarrelMap = std::map<QVFC::LIdent, QVDB::SQuarrelEntry, QVFC::LIdentCmp>;
    using RoleMap = std::map<QVFC::LIdent, QVDB::SRoleEntry, QVFC::LIdentCmp>;
    using PermissionMap = std::map<QVFC::LIdent, QVDB::SPermissionEntry, QVFC::LIdentCmp>;
    using CaseList = std::vector<QVDB::SCaseEntry>;
    using UserList = std::vector<QVDB::SUserEntryEx>;
    // Relation lists of the report views: copies keyed by identifier.
    using CaseMultimap = std::multimap<QVFC::LIdent, QVDB::SCaseEntry, QVFC::LIdentCmp>;
    using UserMultimap = std::multimap<QVFC::LIdent, QVDB::SUserEntryEx, QVFC::LIdentCmp>;
    using QuarrelMultimap = std::multimap<QVFC::LIdent, QVDB::SQuarrelEntry, QVFC::LIdentCmp>;

    // Reads "UserListShowInactive" (default 1; shown only for exactly 1).
    CAdminDoc();
    // Writes "UserListShowInactive" back (1 or 0), stops the lease thread and waits for it.
    virtual ~CAdminDoc();
    CAdminDoc(const CAdminDoc&) = delete;
    CAdminDoc& operator=(const CAdminDoc&) = delete;

    // ---- life (CAdminDoc.cpp) ----
    // Stops loads and waits for a running one, stops the audit logger, shuts the builder down
    // (when there is one) and posts "Bye bye!" to the main window. The views are let go: the
    // window layer destroys them and then the document.
    virtual void OnCloseDocument();

    // Takes the five factories (case, user, group, permission, role, in this order) and the
    // repository object from the builder into the document; false, with the builder shut down
    // and the factory references released, when any factory is missing. Opening calls it.
    bool UseFactoryBuilder(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

    // ---- factories (each a new reference; empty without an open repository) ----
    QVFC::TPtr<QVDB::IUserFactory> GetUserFactory() const { return m_pUserFactory; }
    QVFC::TPtr<QVDB::ICaseFactory> GetCaseFactory() const { return m_pCaseFactory; }
    QVFC::TPtr<QVDB::IQuarrelFactory> GetQuarrelFactory() const { return m_pQuarrelFactory; }
    QVFC::TPtr<QVDB::IPermissionFactory> GetPermissionFactory() const { return m_pPermissionFactory; }
    QVFC::TPtr<QVDB::IRoleFactory> GetRoleFactory() const { return m_pRoleFactory; }
    QVFC::TPtr<QVDB::IRepository> GetRepository() const { return m_pRepository; }
    QVFC::TPtr<QVDB::IFactoryBuilder> GetFactoryBuilder() const { return m_pFactoryBuilder; }
    // Kind 23, asked of the builder at each call; empty without one.
    QVFC::TPtr<QVDB::IWebSessionFactory> GetWebSessionFactory();
    // The builder's connection record; null without a builder.
    QVDB::SConnect* GetSConnect();

    // ---- views ----
    // Registers a view (not owned) at the end of the list; a view registered twice is kept once.
    void AddView(IAdminView* view);
    void RemoveView(IAdminView* view);
    // Calls OnUpdate of every registered view but the sender, in registration order. The
    // object is the cached entry or CEntity the hint names, or none; it is never owned.
    void UpdateAllViews(IAdminView* sender, long hint, const void* object = nullptr);
    const std::vector<IAdminView*>& GetViews() const { return m_views; }

    // The cases list registers itself here (null unregisters); GetSelectedCases asks it.
    void SetCaseSelectionSource(ICaseSelectionSource* source) { m_pCaseSelection = source; }
    ICaseSelectionSource* GetCaseSelectionSource() const { return m_pCaseSelection; }

    // ---- lease renewal ----
    // Made and started (15-second interval) on first use, then the same thread; stopped and
    // waited for by the destructor only. Any thread may call it.
    LBGThread* GetLeaseThread();

    // ---- opening (CAdminDocOpen.cpp) ----
    bool OnNewDocument();
    bool OpenDB();
    bool ConnectHosted(CRegistryReposEntry& entry);
    // m_businessId becomes the first business of the repository; false when there is none.
    bool LoadBusinessId();
    void StartAuditLogger();

    // ---- load thread and merge (CAdminDocLoad.cpp) ----
    void StartUpdateThread();
    void UpdateNow();
    void LoadDB();
    void UpdateEntities();
    void PostCloseIfRequested();
    void PostCloseMessage();
    void ShowOwnUserDialog();
    // Whether the calling thread holds the load lock (a merge on the user-interface thread, or
    // the load thread itself): no load is started or waited for from there.
    bool IsLoadLockHeldHere() const { return m_loadLockOwner.load() == std::this_thread::get_id(); }
    bool LoadCR(const QVFC::LIdent& caseIdent, bool withRelations, QVDB::SCaseEntry& entry,
                QuarrelMultimap& groups, UserMultimap& users, UserMultimap& offlineUsers, UserMultimap& openUsers,
                std::vector<QVFC::LString>& customCategories);
    bool LoadQR(const QVFC::LIdent& group, const std::atomic<bool>& goOn, QVDB::SQuarrelEntry& entry,
                CaseMultimap& cases, UserMultimap& users);
    bool LoadUR(const QVFC::LIdent& user, const std::atomic<bool>& goOn, QVDB::SUserEntryEx& entry,
                QuarrelMultimap& groups, CaseMultimap& cases, CaseMultimap& offlineCases, CaseMultimap& openCases);

    // ---- relation commands (CAdminDocRelations.cpp) ----
    // One repository call (with its audit row) per selected entity, failures collected and
    // shown in one summary; true once the fixed entity was found.
    bool AddCaseQuarrels(const QVFC::LIdent& caseIdent, const CEntitySelection& groups, bool show);
    bool AddCaseUsers(const QVFC::LIdent& caseIdent, const CEntitySelection& users, bool show);
    bool AddQuarrelCases(const QVFC::LIdent& group, const CEntitySelection& cases);
    bool AddQuarrelUsers(const QVFC::LIdent& group, const CEntitySelection& users, bool show);
    // Silent: true only when the group was found and every listed user is a member afterwards.
    bool AddQuarrelUsers(const QVFC::LIdent& group, const std::vector<QVFC::LIdent>& users);
    bool AddUserCases(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool AddUserQuarrels(const QVFC::LIdent& user, const CEntitySelection& groups);
    bool RemoveCaseQuarrels(const QVFC::LIdent& caseIdent, const CEntitySelection& groups);
    bool RemoveCaseUsers(const QVFC::LIdent& caseIdent, const CEntitySelection& users);
    bool RemoveQuarrelCases(const QVFC::LIdent& group, const CEntitySelection& cases);
    bool RemoveQuarrelUsers(const QVFC::LIdent& group, const CEntitySelection& users);
    bool RemoveUserCases(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool RemoveUserQuarrels(const QVFC::LIdent& user, const CEntitySelection& groups);

    // ---- force-state commands (CAdminDocForceState.cpp) ----
    bool ForceCasesOpen(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool ForceCasesClose(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool ForceCasesOnline(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool ForceCasesOffline(const QVFC::LIdent& user, const CEntitySelection& cases);
    bool ForceUsersClose(const QVFC::LIdent& caseIdent, const CEntitySelection& users);
    bool ForceUsersOpen(const QVFC::LIdent& caseIdent, const CEntitySelection& users);
    bool ForceUsersOffline(const QVFC::LIdent& caseIdent, const CEntitySelection& users);
    bool ForceUsersOnline(const QVFC::LIdent& caseIdent, const CEntitySelection& users);
    // 'A' or 'I' for every selected user but the logged-in administrator.
    bool SetUsersState(const CEntitySelection& users, int state);
    bool SetUserRole(const QVFC::LIdent& user, int role);
    bool SetCaseUserRole(const QVFC::LIdent& caseIdent, const QVFC::LIdent& user, int role,
                         const std::vector<QVDB::SPermissionEntry>* permissions);
    // Shows the entity's report in the repository window, then hints 24/25/26 with its cached
    // entry.
    void SelectEntity(const CEntity& entity);
    // The repository window the document's views sit in (not owned), or null.
    void SetChildFrame(IEntityFrame* frame) { m_pChildFrame = frame; }
    IEntityFrame* GetChildFrame() const { return m_pChildFrame; }

    // A bulk command's span on the user-interface thread: while one runs (its progress window
    // pumps messages) merges wait, so no cache entry a command holds is erased under it; the
    // merge and the queued refreshes that waited are posted again when the outermost command
    // ends.
    void BeginCommand() { ++m_nCommandDepth; }
    void EndCommand();
    bool IsCommandRunning() const { return m_nCommandDepth > 0; }

    // ---- opening: which repository ----
    // The application's registry entry number to open without asking, or -1 (process-wide).
    static void SetRepositoryToOpen(int number);
    static int GetRepositoryToOpen();
    // The document the program opens at start: it opens the default registration (or the
    // embedded default) without the repository dialog.
    void SetStartupDocument(bool startup) { m_bStartupDocument = startup; }

    // ---- create and copy (CAdminDocCreate.cpp) ----
    // Each answers the new identifier, empty when the factory gives no object; repository
    // exceptions reach the caller. CreateUser writes in one repository transaction (a taken
    // user name raises and leaves nothing written); role -1 writes neither a role nor the
    // "SEADDD" audit row. The extra text has no column in this repository and is not kept.
    QVFC::LIdent CreateCase(const QVDB::SCaseEntry& entry, bool withDate, const QVFC::LDate& date = QVFC::LDate());
    QVFC::LIdent CreateQuarrel(const QVDB::SQuarrelEntry& entry);
    QVFC::LIdent CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                            const std::vector<QVDB::SPermissionEntry>& permissions, const char* extra);
    // Whether a case of exactly that name (compared without regard to case) exists; false
    // without an open repository.
    bool CaseExistsByName(const QVFC::LString& name);
    // The user whose version 8 identifier is the text; empty when none or on error.
    QVFC::LIdent MapV8User(const char* legacyIdent);
    // Each group as "Copy of <name>" with its users and cases; always true.
    bool CopyQuarrels(const CEntitySelection& groups);
    void OnCopyCase();

    // ---- delete (CAdminDocDelete.cpp) ----
    // A single delete shows its own failure and answers false with the repository unchanged;
    // the bulk forms list the failures, bring the document up to date and answer true.
    bool DeleteCase(const QVFC::LIdent& caseIdent);
    bool DeleteCases(const CEntitySelection& cases);
    bool DeleteQuarrel(const QVFC::LIdent& group);
    bool DeleteQuarrels(const CEntitySelection& groups);
    // Never the logged-in administrator's own account.
    bool DeleteUser(const QVFC::LIdent& user);
    bool DeleteUsers(const CEntitySelection& users);

    // The document's commands as the lists call them (CAdminDocListCommands.cpp).
    IAdminListCommands& GetListCommands();

    // ---- menu commands (CAdminDocMenu.cpp) ----
    void OnAddCase();
    void OnInactiveUsers();
    void OnImportCase();
    void OnBatchImport();
    void OnUpdateQVSFiles();
    void OnChangeOwnership();
    void OnUpdateSearchIndex();
    void OnRebuildSearchIndex();
    void OnUpgradeCase();
    void OnExportCase();
    void OnRevokeAccess();
    void OnCasePermissions();
    void OnOfflineUsers();
    void OnAudit();
    void ChangeReposName();
    // Brings one case's settings file to the current format; false with a line for the person
    // appended to `errors`.
    bool _UpdateCasesQVS(const QVDB::SCaseEntry& entry, QVFC::LString& errors);
    // The number of cases selected in the cases list; -1 when that list is not the active view.
    int GetSelectedCaseCount();

    // ---- single entities (CAdminDocLookup.cpp) ----
    // Fetch by identifier under the document lock, reconciling the cache and telling the views
    // (added 3/7/11, changed 2/6/10, removed 4/8/12 then 30). Empty when the entity does not
    // exist or no repository is open; repository exceptions reach the caller.
    QVFC::TPtr<QVDB::ICase> GetCase(const QVFC::LIdent& caseIdent);
    QVFC::TPtr<QVDB::IUser> GetUser(const QVFC::LIdent& user);
    QVFC::TPtr<QVDB::IQuarrel> GetQuarrel(const QVFC::LIdent& group);
    // The cached entry, refetched when missing; null when none.
    QVDB::SCaseEntry* GetCaseEntry(const QVFC::LIdent& caseIdent);
    QVDB::SUserEntryEx* GetUserEntry(const QVFC::LIdent& user);
    QVDB::SQuarrelEntry* GetQuarrelEntry(const QVFC::LIdent& group);
    // The first cached entry (key order) whose name (users: user name) equals the text without
    // regard to case; cache only.
    QVDB::SCaseEntry* GetCaseNameEntry(const QVFC::LString& name);
    QVDB::SUserEntryEx* GetUserNameEntry(const QVFC::LString& userName);
    QVDB::SQuarrelEntry* GetQuarrelNameEntry(const QVFC::LString& name);
    // The number of the cached user type of that name; -1 when none.
    int GetRoleIdByName(const QVFC::LString& name);
    // Appends the cached entries of the cases selected in the cases list (identifier order;
    // null for one that cannot be found); false when the cases list is not the active view.
    bool GetSelectedCases(std::vector<QVDB::SCaseEntry*>& list);

    bool RefreshCase(const QVFC::LIdent& caseIdent);
    bool RefreshUser(const QVFC::LIdent& user);
    bool RefreshQuarrel(const QVFC::LIdent& group);
    // Takes a group out of the cache, telling the views first: the lists hold cached entries by
    // address, also during a bulk change.
    void ForgetCachedQuarrel(const QVFC::LIdent& group);
    // Any thread may queue; the refreshes run on the user-interface thread (RunRefreshQueues,
    // on 1026 with 2): cases, then users, then groups, each in queue order.
    void QueueCaseRefresh(const QVFC::LIdent& caseIdent);
    void QueueUserRefresh(const QVFC::LIdent& user);
    void QueueQuarrelRefresh(const QVFC::LIdent& group);
    void PostRefreshQueues();
    void RunRefreshQueues();

    bool UpdateCase(const QVDB::SCaseEntry& entry);
    bool UpdateQuarrel(const QVDB::SQuarrelEntry& entry);
    // In one repository transaction; role -1 keeps the user's role; the permissions are
    // replaced. A null password leaves the password alone.
    bool UpdateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                    const std::vector<QVDB::SPermissionEntry>& permissions);
    // The user's identifier; empty for an unknown user or after a repository exception.
    QVFC::LIdent UpdateV8UserGUID(const QVFC::LString& userName, const QVFC::LString& legacyIdent);
    void StoreCaseOnline(const QVFC::LIdent& caseIdent, const QVFC::LIdent& user);

    QVFC::LString GetUserCaseSummary(const QVFC::LIdent& user, const QVFC::LIdent& caseIdent);
    // The user's role in the case, or in the business when the case identifier is empty.
    QVFC::LString GetRoleName(const QVFC::LIdent& caseIdent, const QVFC::LIdent& user);
    bool IsAdminUser(const QVFC::LIdent& user);
    bool HasAdminUsers();
    bool HasActiveDirectoryAdmin();
    QVFC::LString GetRepositoryId();
    // A hosted installation's firm (empty when none) and the folder of its new cases: the
    // firm's folder followed by "TV" with the folder form's separator; empty without a folder.
    std::string GetHostedFirmId();
    std::string GetHostedCaseRoot();
    QVFC::LString GetRepositoryVersion();
    void UpdateSearchIndex(int mode);

    // ---- repository options (CAdminDocOptions.cpp) ----
    // Booleans are stored as "TRUE" and "FALSE" and read by a case-blind comparison with
    // "TRUE". Readers give the fallback without a repository and 0 after an exception; writers
    // give true without a repository (nothing stored) and false after an exception. Every
    // exception but IsCaseDefaultManaged's requests the document's closing.
    int readBoolOptionFromRepository(const QVFC::LString& name, int fallback);
    bool writeBoolOptionToRepository(const QVFC::LString& name, int value);
    int GetDontShowCBStatus(int user, const QVFC::LString& name, int fallback);
    bool writeDontShowToDB(int user, const QVFC::LString& name, int value);
    bool IsCaseDefaultManaged();
    bool HasAuthDomain();

    // ---- helpers for every command group ----
    // Logs "%s, type=%d, code=%d" at error level and requests the document's closing.
    void OnRepositoryException(const QVDB::Exception& e);
    bool IsCloseRequested() const { return m_bCloseRequested.load(); }
    void RequestClose() { m_bCloseRequested.store(true); }
    bool IsOpen() const { return m_bOpen; }
    const QVFC::LString& GetTitle() const { return m_strName; }
    QVFC::LMutex& GetDocumentLock() { return m_mtxDocument; }
    QVFC::LMutex& GetLoadLock() { return m_mtxLoad; }

    // ---- state (the caches belong to the user-interface thread) ----
    CaseMap m_mapCases;
    UserMap m_mapUsers;
    QuarrelMap m_mapQuarrels;
    RoleMap m_mapRoles;             // key: the role number as 4 bytes (0: empty)
    PermissionMap m_mapPermissions; // key: the characters of the permission identifier
    // The two long lists of a load as read, in key order (sorted and freed of doubles once read):
    // a re-merge walks them beside the caches and builds no map of its own.
    CaseList m_mapNewCases;
    UserList m_mapNewUsers;
    QuarrelMap m_mapNewQuarrels;
    RoleMap m_mapNewRoles;
    PermissionMap m_mapNewPermissions;
    // The m_mapNew* maps hold every list of one load (under the load lock): a merge of a load
    // that failed or was stopped halfway would take the lists it never read as emptied.
    bool m_bNewListsComplete = false;

    std::list<QVFC::LIdent> m_lstCaseRefresh;
    std::list<QVFC::LIdent> m_lstUserRefresh;
    std::list<QVFC::LIdent> m_lstQuarrelRefresh;
    QVFC::LMutex m_mtxQueues;

    QVFC::LIdent m_businessId;
    QVFC::LIdent m_adminUserId;
    bool m_bSecurityQuestionMode = false;
    QVFC::LString m_strFirstAdminName; // the first administrator just made, for its login

    QVFC::TPtr<QVDB::IFactoryBuilder> m_pFactoryBuilder;
    QVFC::TPtr<QVDB::ICaseFactory> m_pCaseFactory;
    QVFC::TPtr<QVDB::IUserFactory> m_pUserFactory;
    QVFC::TPtr<QVDB::IQuarrelFactory> m_pQuarrelFactory;
    QVFC::TPtr<QVDB::IPermissionFactory> m_pPermissionFactory;
    QVFC::TPtr<QVDB::IRoleFactory> m_pRoleFactory;
    QVFC::TPtr<QVDB::IRepository> m_pRepository;

    QVFC::LMutex m_mtxDocument;
    bool m_bOpen = false;
    QVFC::LMutex m_mtxLoad;
    QVFC::LEvent m_evtLoadStarted{true};
    // Set by one thread and polled by the other between steps.
    std::atomic<bool> m_bLoadWanted{false};
    std::atomic<bool> m_bMergePending{false};
    std::atomic<bool> m_bCloseRequested{false};
    bool m_bClosePosted = false;
    QVFC::LMutex m_mtxClose;
    bool m_bFirstLoad = true;
    bool m_bShowInactiveUsers = true;
    QVFC::LString m_strName;
    // Taken by the user merge and by the report views' relation loads on their worker threads,
    // which read the user cache.
    QVFC::LMutex m_mtxUserCache;

    // The settings key of the administration program below HKEY_CURRENT_USER.
    static constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Admin\\Settings";

private:
    std::mutex m_mtxLeaseThread; // the lease thread is made once, whichever thread asks first
    std::unique_ptr<LBGThread> m_pLeaseThread;
    std::unique_ptr<IAdminListCommands> m_pListCommands;
    std::vector<IAdminView*> m_views;
    ICaseSelectionSource* m_pCaseSelection = nullptr;

    // The load lock through LockLoad/UnlockLoad, which keep its holder for IsLoadLockHeldHere.
    void LockLoad();
    void UnlockLoad();
    // Posts 1025 or 1026 to the main window with this document's weak token.
    void PostToMainWindow(unsigned message, uintptr_t wParam);
    // Opening's steps (CAdminDocOpen.cpp).
    bool ChooseRegistration(CRegistryReposEntry& entry);
    bool ConnectRegistered(CRegistryReposEntry& entry);
    bool FinishOpening(CRegistryReposEntry& entry, bool hosted);
    bool SetUpFirstRun();
    void ShutDownBuilder();

    // Alive as long as the document; messages posted to the main window hold it weakly.
    std::shared_ptr<CAdminDoc*> m_pPostToken = std::make_shared<CAdminDoc*>(this);
    std::atomic<std::thread::id> m_loadLockOwner{};
    int m_nLoadLockDepth = 0; // touched by the holder only
    int m_nCommandDepth = 0;  // user-interface thread only
    bool m_bMergeDeferred = false;
    bool m_bRefreshDeferred = false;
    bool m_bStartupDocument = false;
    IEntityFrame* m_pChildFrame = nullptr;
    // The last load thread; destroyed first of all members, which waits for it.
    std::jthread m_loadThread;
};
