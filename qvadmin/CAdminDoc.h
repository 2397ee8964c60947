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
//   further CAdminDoc*.cpp the menu commands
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
#include "foundation/LEvent.h"
#include "foundation/LIdent.h"
#include "foundation/LMutex.h"
#include "foundation/LString.h"
#include "foundation/TPtr.h"
#include "qvadmin/CEntity.h"
#include "qvadmin/IAdminView.h"
#include "repositorydb/QvdbCase.h"
#include "repositorydb/QvdbListEntries.h"
#include "repositorydb/QvdbQuarrel.h"
#include "repositorydb/QvdbRepository.h"
#include "repositorydb/QvdbRole.h"
#include "repositorydb/QvdbUser.h"
#include "repositorydb/QvdbWebSession.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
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
    bool LoadCR(const QVFC::LIdent& caseIdent, bool withRelations, QVDB::SCaseEntry& entry,
                QuarrelMultimap& groups, UserMultimap& users, UserMultimap& offlineUsers, UserMultimap& openUsers,
                std::vector<QVFC::LString>& customCategories);
    bool LoadQR(const QVFC::LIdent& group, const std::atomic<bool>& goOn, QVDB::SQuarrelEntry& entry,
                CaseMultimap& cases, UserMultimap& users);
    bool LoadUR(const QVFC::LIdent& user, const std::atomic<bool>& goOn, QVDB::SUserEntryEx& entry,
                QuarrelMultimap& groups, CaseMultimap& cases, CaseMultimap& offlineCases, CaseMultimap& openCases);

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
    CaseMap m_mapNewCases;
    UserMap m_mapNewUsers;
    QuarrelMap m_mapNewQuarrels;
    RoleMap m_mapNewRoles;
    PermissionMap m_mapNewPermissions;

    std::list<QVFC::LIdent> m_lstCaseRefresh;
    std::list<QVFC::LIdent> m_lstUserRefresh;
    std::list<QVFC::LIdent> m_lstQuarrelRefresh;
    QVFC::LMutex m_mtxQueues;

    QVFC::LIdent m_businessId;
    QVFC::LIdent m_adminUserId;
    bool m_bSecurityQuestionMode = false;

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

    // The settings key of the administration program below HKEY_CURRENT_USER.
    static constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Admin\\Settings";

private:
    std::mutex m_mtxLeaseThread; // the lease thread is made once, whichever thread asks first
    std::unique_ptr<LBGThread> m_pLeaseThread;
    std::vector<IAdminView*> m_views;
    ICaseSelectionSource* m_pCaseSelection = nullptr;
};
