// The document's background load, the merge of what it read into the caches, and the
// relation loads of the report views.
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/document/SortedByIdent.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <set>
#include <vector>

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Messages to the main window and their word parameters.
constexpr uintptr_t kDocumentMerge = 0, kDocumentClose = 1, kDocumentRefreshQueues = 2;

// A list read whose statement fails answers an empty list, as an empty table does: an empty
// answer is checked against the kind's count, which answers -1 when its statement fails too (a
// lost connection). A failed read ends the load as a repository error, so that it never merges
// as "every row deleted".
void CheckEmptyList(QVDB::IFactory& factory, size_t read, const char* what)
{
    if (read == 0 && factory.Count() < 0)
        throw QVDB::Exception(QVDB::Exception::eSystem, "CAdminDoc::LoadDB", 0, 0,
                              (std::string("The ") + what + " could not be read.").c_str());
}

} // namespace

// ---- posting to the main window ----

void CAdminDoc::PostToMainWindow(unsigned message, uintptr_t wParam)
{
    PostToAdminMainWindow(message, wParam, m_pPostToken);
}

// ---- the load lock ----

void CAdminDoc::LockLoad()
{
    m_mtxLoad.Lock();
    if (m_nLoadLockDepth++ == 0)
        m_loadLockOwner.store(std::this_thread::get_id());
}

void CAdminDoc::UnlockLoad()
{
    if (--m_nLoadLockDepth == 0)
        m_loadLockOwner.store(std::thread::id());
    m_mtxLoad.Unlock();
}

// ---- starting and waiting ----

void CAdminDoc::StartUpdateThread()
{
    CXLogPPDebug("void CAdminDoc::StartUpdateThread()");
    if (!m_bOpen)
        return;
    if (m_bFirstLoad)
        PostCloseIfRequested();
    // The load lock is recursive: on the thread that holds it (a merge showing a dialog when
    // the refresh timer fires) the try below would succeed, and the wait for the new thread,
    // which can never take the lock, would not end.
    if (IsLoadLockHeldHere())
        return;
    if (!m_mtxLoad.TryLock())
        return; // a load runs
    m_mtxLoad.Unlock();
    m_bLoadWanted = true;
    if (m_bFirstLoad) {
        if (IAdminMainWindow* window = GetAdminMainWindow())
            window->ShowStatusWindow(true);
    }
    // The previous thread has let the lock go; only its last steps may still be running.
    if (m_loadThread.joinable())
        m_loadThread.join();
    m_loadThread = std::jthread([this] { LoadDB(); });
    m_evtLoadStarted.Lock();
}

void CAdminDoc::UpdateNow()
{
    CXLogPPDebug("void CAdminDoc::UpdateNow()");
    if (!m_bOpen)
        return;
    // From inside a merge the waits below would wait for a load that cannot start.
    if (IsLoadLockHeldHere())
        return;
    CGlobalWaitCursor wait;
    m_bLoadWanted = false;
    LockLoad();
    UnlockLoad();
    StartUpdateThread();
    LockLoad();
    PostCloseIfRequested();
    UnlockLoad();
}

void CAdminDoc::PostCloseIfRequested()
{
    if (m_bCloseRequested)
        PostCloseMessage();
}

void CAdminDoc::PostCloseMessage()
{
    LScopedLock lock(m_mtxClose);
    if (m_bClosePosted)
        return;
    m_bClosePosted = true;
    PostToMainWindow(AdminIds::kMsgDocument, kDocumentClose);
}

// ---- the load (load thread) ----

void CAdminDoc::LoadDB()
{
    LockLoad();
    m_evtLoadStarted.Set();
    CXLogPPDebug("LoadDB Begin");
    CXLogPPDebug("void CAdminDoc::LoadDB()");
    auto status = [this](unsigned id) { PostToMainWindow(AdminIds::kMsgLoadStatus, id); };
    status(AdminIds::kStrOpeningDatabase);
    if (!m_pFactoryBuilder) {
        PostCloseMessage();
        m_bLoadWanted = false;
        UnlockLoad();
        return;
    }

    std::vector<QVDB::SQuarrelEntry> groups;
    std::vector<QVDB::SRoleEntry> roles;
    std::vector<QVDB::SPermissionEntry> permissions;
    m_bNewListsComplete = false;
    // The rows of the two long lists go into the load's lists as they are read: the load holds
    // each list once. The users' list is the factory's own list, each row read in its place.
    auto intoCases = [this](QVDB::SCaseEntry& entry) { m_mapNewCases.push_back(std::move(entry)); };
    try {
        m_mapNewCases.clear();
        m_mapNewUsers.clear();
        m_mapNewQuarrels.clear();
        m_mapNewRoles.clear();
        m_mapNewPermissions.clear();

        CXLogPPInfo("GetCases()");
        status(AdminIds::kStrLoadingCases);
        const size_t caseRows = m_pCaseFactory->ReadCases(intoCases);
        AdminLists::SortedByIdent(m_mapNewCases);
        CheckEmptyList(*m_pCaseFactory, caseRows, "cases");
        CXLogPPInfoF("%d cases read", static_cast<int>(caseRows));

        if (m_bLoadWanted) {
            CXLogPPInfo("GetUsers()");
            status(AdminIds::kStrLoadingUsers);
            m_pUserFactory->GetUsersEx(m_mapNewUsers, &m_businessId);
            const size_t userRows = m_mapNewUsers.size();
            AdminLists::SortedByIdent(m_mapNewUsers);
            CheckEmptyList(*m_pUserFactory, userRows, "users");
            CXLogPPInfoF("%d users read", static_cast<int>(userRows));
        }
        if (m_bLoadWanted) {
            CXLogPPInfo("GetQuarrels()");
            status(AdminIds::kStrLoadingGroups);
            m_pQuarrelFactory->GetQuarrels(groups);
            CheckEmptyList(*m_pQuarrelFactory, groups.size(), "groups");
            CXLogPPInfoF("%d quarrels read", static_cast<int>(groups.size()));
            for (QVDB::SQuarrelEntry& entry : groups)
                m_mapNewQuarrels.emplace_hint(m_mapNewQuarrels.end(), entry.m_ident, std::move(entry));
            std::vector<QVDB::SQuarrelEntry>().swap(groups);
        }
        if (m_bLoadWanted) {
            status(AdminIds::kStrLoadingUserTypes);
            m_pRoleFactory->GetRoles(roles);
            CheckEmptyList(*m_pRoleFactory, roles.size(), "user types");
            CXLogPPInfoF("%d roles read", static_cast<int>(roles.size()));
            for (const QVDB::SRoleEntry& entry : roles)
                m_mapNewRoles.emplace(LIdent(static_cast<int>(entry.m_nId)), entry);
        }
        if (m_bLoadWanted) {
            status(AdminIds::kStrLoadingPermissions);
            m_pPermissionFactory->GetPermissions(permissions, 0);
            CheckEmptyList(*m_pPermissionFactory, permissions.size(), "permissions");
            CXLogPPInfoF("%d permissions read", static_cast<int>(permissions.size()));
            for (const QVDB::SPermissionEntry& entry : permissions)
                m_mapNewPermissions.emplace(
                    LIdent(entry.m_strPermissionId.data(), static_cast<int>(entry.m_strPermissionId.size())), entry);
        }
        if (m_bLoadWanted) {
            status(AdminIds::kStrLoadDone);
            CXLogPPInfo("Done!");
            m_bNewListsComplete = true;
            if (!m_bMergePending.exchange(true))
                PostToMainWindow(AdminIds::kMsgDocument, kDocumentMerge);
            m_bLoadWanted = false;
            CXLogPPDebug("LoadDB End");
        }
    } catch (const QVDB::Exception& e) {
        // The lost connection is told at once, as the commands that meet it tell it.
        OnRepositoryException(e);
        PostCloseMessage();
        m_bLoadWanted = false;
    } catch (const std::exception& e) {
        // Nothing may leave the thread: the connection is taken as lost like a repository error.
        CXLogPPErrorF("LoadDB: %s", e.what());
        RequestClose();
        PostCloseMessage();
        m_bLoadWanted = false;
    }
    UnlockLoad();
}

// ---- the merge (user-interface thread) ----

namespace {

bool SameCase(const QVDB::SCaseEntry& a, const QVDB::SCaseEntry& b)
{
    return a.m_strName == b.m_strName && a.m_strLocation == b.m_strLocation && a.m_strComment == b.m_strComment &&
           a.m_strClientRef == b.m_strClientRef && a.m_nState == b.m_nState;
}
void CopyCase(QVDB::SCaseEntry& to, const QVDB::SCaseEntry& from)
{
    to.m_strName = from.m_strName;
    to.m_strLocation = from.m_strLocation;
    to.m_strComment = from.m_strComment;
    to.m_strClientRef = from.m_strClientRef;
    to.m_nState = from.m_nState;
}
bool SameUser(const QVDB::SUserEntryEx& a, const QVDB::SUserEntryEx& b)
{
    return a.m_strUserName == b.m_strUserName && a.m_strFirstName == b.m_strFirstName &&
           a.m_strLastName == b.m_strLastName && a.m_strRoleName == b.m_strRoleName;
}
void CopyUser(QVDB::SUserEntryEx& to, const QVDB::SUserEntryEx& from)
{
    to.m_strUserName = from.m_strUserName;
    to.m_strFirstName = from.m_strFirstName;
    to.m_strLastName = from.m_strLastName;
    to.m_strRoleName = from.m_strRoleName;
}
template <class Entry>
bool SameName(const Entry& a, const Entry& b)
{
    return a.m_strName == b.m_strName;
}
template <class Entry>
void CopyName(Entry& to, const Entry& from)
{
    to.m_strName = from.m_strName;
}

struct SMergeHints {
    long added, changed, removed, end; // end 0: none
    bool changedOnFirst;               // users: no changed hint on the first merge
};

// The common rule of one kind; answers whether anything was added or changed (removals do not
// count).
// The key of a loaded entry: a map's key, or a list entry's own identifier.
template <class Key, class Entry>
const Key& LoadedKey(const std::pair<const Key, Entry>& loaded)
{
    return loaded.first;
}
template <class Entry>
const LIdent& LoadedKey(const Entry& loaded)
{
    return loaded.m_ident;
}
template <class Key, class Entry>
Entry& LoadedEntry(std::pair<const Key, Entry>& loaded)
{
    return loaded.second;
}
template <class Entry>
Entry& LoadedEntry(Entry& loaded)
{
    return loaded;
}

// What moved out of a list entry leaves its key for the rest of the walk; a map keeps its own.
template <class Key, class Entry, class Kept>
void KeepLoadedKey(std::pair<const Key, Entry>&, const Kept&)
{
}
template <class Entry, class Kept>
void KeepLoadedKey(Entry& loaded, const Kept& key)
{
    loaded.m_ident = key;
}

// The load's map becomes the cache as it stands, so that the lists are never held twice; a
// list's entries move into it in their order.
template <class Map>
void TakeLoaded(Map& cache, Map& fresh)
{
    cache.swap(fresh);
}
template <class Map, class Entry>
void TakeLoaded(Map& cache, std::vector<Entry>& fresh)
{
    for (Entry& entry : fresh) {
        const LIdent key = entry.m_ident;
        cache.emplace_hint(cache.end(), key, std::move(entry));
    }
    std::vector<Entry>().swap(fresh);
}

// Fresh is the load: a map of the same kind as the cache, or a list in key order with each key
// once (SortedByIdent).
template <class Map, class Fresh, class Same, class Copy>
bool MergeKind(CAdminDoc& doc, Map& cache, Fresh& fresh, bool first, const SMergeHints& hints, Same same, Copy copy)
{
    // The first merge tells no entry apart.
    if (first && cache.empty()) {
        TakeLoaded(cache, fresh);
        return !cache.empty();
    }
    // Both maps are in key order: one walk through the cache beside the load finds each entry,
    // instead of a search per entry. A view told of an entry may touch the cache, so the walk
    // takes up its place again after each hint.
    const auto less = cache.key_comp();
    bool changed = false;
    auto next = cache.begin();
    for (auto& loadedRow : fresh) {
        const auto& key = LoadedKey(loadedRow);
        auto& entry = LoadedEntry(loadedRow);
        while (next != cache.end() && less(next->first, key))
            ++next;
        bool told = false;
        if (next == cache.end() || less(key, next->first)) {
            // Only the keys of the load are read after this loop: a list entry gets its key
            // back once its moved.
            auto inserted = cache.emplace_hint(next, typename Map::key_type(key), std::move(entry));
            KeepLoadedKey(loadedRow, inserted->first);
            if (!first) {
                doc.UpdateAllViews(nullptr, hints.added, &inserted->second);
                told = true;
            }
            changed = true;
        } else {
            if (!same(next->second, entry)) {
                copy(next->second, entry);
                if (!first || hints.changedOnFirst) {
                    doc.UpdateAllViews(nullptr, hints.changed, &next->second);
                    told = true;
                }
                changed = true;
            }
            ++next;
        }
        if (told)
            next = cache.upper_bound(key);
    }
    if (!first) {
        // The entries the load lacks, found by the same walk, are told and erased in key order.
        std::vector<typename Map::key_type> gone;
        auto loaded = fresh.begin();
        for (const auto& [key, cached] : cache) {
            while (loaded != fresh.end() && less(LoadedKey(*loaded), key))
                ++loaded;
            if (loaded == fresh.end() || less(key, LoadedKey(*loaded)))
                gone.push_back(key);
        }
        for (const auto& key : gone) {
            auto it = cache.find(key);
            if (it == cache.end())
                continue;
            doc.UpdateAllViews(nullptr, hints.removed, &it->second);
            it = cache.find(key);
            if (it != cache.end())
                cache.erase(it);
        }
    }
    fresh.clear();
    if (!first && hints.end)
        doc.UpdateAllViews(nullptr, hints.end);
    return changed;
}

} // namespace

void CAdminDoc::UpdateEntities()
{
    CXLogPPDebug("void CAdminDoc::UpdateEntities()");
    if (!m_bOpen)
        return;
    // A command's progress window pumps messages: the merge waits for the command's end, so
    // that no cached entry it holds is erased under it.
    if (IsCommandRunning()) {
        m_bMergeDeferred = true;
        return;
    }
    CXLogPPInfo("Begin");
    LockLoad();
    if (!m_bNewListsComplete) {
        // A later load failed or was stopped after this merge was posted: its lists are partial.
        CXLogPPInfo("No complete load to merge");
        m_bMergePending = false;
        UnlockLoad();
        return;
    }
    m_bNewListsComplete = false;
    const bool first = m_bFirstLoad;
    bool changed = false;
    // The lists take a refresh's changes as one bulk change and show them once at its end:
    // told a change at a time, a list of n rows would be filled again for every one.
    if (!first)
        UpdateAllViews(nullptr, eHintBulkChangeBegun);
    changed |= MergeKind(*this, m_mapCases, m_mapNewCases, first, {eHintCaseAdded, eHintCaseChanged, eHintCaseRemoved, eHintCaseMergeEnded, true},
                         SameCase, CopyCase);
    {
        LScopedLock users(m_mtxUserCache);
        changed |= MergeKind(*this, m_mapUsers, m_mapNewUsers, first,
                             {eHintUserAdded, eHintUserChanged, eHintUserRemoved, eHintUserMergeEnded, false}, SameUser,
                             CopyUser);
    }
    changed |= MergeKind(*this, m_mapQuarrels, m_mapNewQuarrels, first,
                         {eHintGroupAdded, eHintGroupChanged, eHintGroupRemoved, eHintGroupMergeEnded, true},
                         SameName<QVDB::SQuarrelEntry>, CopyName<QVDB::SQuarrelEntry>);
    changed |= MergeKind(*this, m_mapRoles, m_mapNewRoles, first,
                         {eHintUserTypeAdded, eHintUserTypeChanged, eHintUserTypeRemoved, 0, true},
                         SameName<QVDB::SRoleEntry>, CopyName<QVDB::SRoleEntry>);
    changed |= MergeKind(*this, m_mapPermissions, m_mapNewPermissions, first,
                         {eHintPermissionAdded, eHintPermissionChanged, eHintPermissionRemoved, 0, true},
                         SameName<QVDB::SPermissionEntry>, CopyName<QVDB::SPermissionEntry>);

    if (first) {
        CXLogPPInfo("Initial Load");
        if (m_bSecurityQuestionMode)
            ShowOwnUserDialog();
        for (long hint : {eHintCasesLoaded, eHintUsersLoaded, eHintGroupsLoaded, eHintListsChanged,
                          eHintUserTypesLoaded, eHintPermissionsLoaded})
            UpdateAllViews(nullptr, hint);
        m_bFirstLoad = false;
        m_bMergePending = false;
    } else {
        if (changed)
            UpdateAllViews(nullptr, eHintListsChanged);
        UpdateAllViews(nullptr, eHintBulkChangeEnded);
        m_bMergePending = false;
    }
    CXLogPPInfo("End");
    UnlockLoad();
}

void CAdminDoc::ShowOwnUserDialog()
{
    IAdminWindows* dialogs = GetAdminWindows();
    if (!dialogs || dialogs->ShowOwnUserDialog(*this, m_adminUserId))
        return;
    // The security questions let the administrator in only to set a new password: without one
    // the repository closes, as a refused login leaves it.
    CXLogPPInfo("The new password was not set after the security questions: logging out");
    RequestClose();
    PostCloseMessage();
}

void CAdminDoc::EndCommand()
{
    if (m_nCommandDepth == 0 || --m_nCommandDepth > 0)
        return;
    if (m_bMergeDeferred) {
        m_bMergeDeferred = false;
        PostToMainWindow(AdminIds::kMsgDocument, kDocumentMerge);
    }
    if (m_bRefreshDeferred) {
        m_bRefreshDeferred = false;
        PostToMainWindow(AdminIds::kMsgDocument, kDocumentRefreshQueues);
    }
}

// ---- relation loads of the report views (their worker threads) ----

namespace {

template <class Multimap, class Vector>
void CopyInto(Multimap& map, Vector& list)
{
    // The rows move into the map; the list is left empty.
    for (auto& entry : list)
        map.emplace(entry.m_ident, std::move(entry));
    list.clear();
}

} // namespace

bool CAdminDoc::LoadCR(const LIdent& caseIdent, bool withRelations, QVDB::SCaseEntry& entry, QuarrelMultimap& groups,
                       UserMultimap& users, UserMultimap& offlineUsers, UserMultimap& openUsers,
                       std::vector<LString>& customCategories)
{
    CXLogPPDebug("bool CAdminDoc::LoadCR(...)");
    entry.m_ident = LIdent();
    groups.clear();
    users.clear();
    offlineUsers.clear();
    openUsers.clear();
    if (!m_pCaseFactory)
        return false;
    TPtr<QVDB::ICase> found = m_pCaseFactory->FindByUID(caseIdent);
    if (!found) {
        CXLOG_REPORT(CXLOG_ERROR, "Case not found!");
        return false;
    }
    entry.m_strLocation = found->GetLocation();
    entry.m_strName = found->GetName();
    entry.m_strNumber = found->GetNumber();
    entry.m_strComment = found->GetComment();
    entry.m_strClientRef = found->GetClientRef();
    entry.m_nState = found->GetState();
    entry.m_ident = found->GetIdent();
    entry.m_strCatalog = found->GetCatalog();

    std::vector<QVDB::SQuarrelEntry> groupList;
    found->GetQuarrels(groupList);
    if (!withRelations)
        return false;
    CXLogPPInfoF("%d quarrels read", static_cast<int>(groupList.size()));
    CopyInto(groups, groupList);

    std::vector<QVDB::SUserEntryEx> userList;
    found->GetUsersEx(userList, nullptr);
    CXLogPPInfoF("%d users read", static_cast<int>(userList.size()));
    CopyInto(users, userList);

    // The user cache belongs to the user-interface thread: it is read here under the lock its
    // merges take, never refetched from this thread; a user it lacks is refreshed there.
    std::vector<LIdent> missing;
    auto withFlags = [&](unsigned long flags) {
        std::vector<QVDB::SUserEntry> list;
        found->GetUsers(list, flags);
        return list;
    };
    auto fill = [&](const std::vector<QVDB::SUserEntry>& list, UserMultimap& into) {
        LScopedLock lock(m_mtxUserCache);
        for (const QVDB::SUserEntry& user : list) {
            auto cached = m_mapUsers.find(user.m_ident);
            if (cached == m_mapUsers.end()) {
                missing.push_back(user.m_ident);
                continue;
            }
            QVDB::SUserEntryEx copy = cached->second;
            auto inCase = users.find(user.m_ident);
            if (inCase != users.end())
                copy.m_strRoleName = inCase->second.m_strRoleName;
            into.emplace(user.m_ident, copy);
        }
    };
    const std::vector<QVDB::SUserEntry> offline = withFlags(QVDB::ICase::kUserOffline);
    CXLogPPInfoF("%d offline users read", static_cast<int>(offline.size()));
    fill(offline, offlineUsers);
    const std::vector<QVDB::SUserEntry> open = withFlags(QVDB::ICase::kUserOpen);
    CXLogPPInfoF("%d users with case open read", static_cast<int>(open.size()));
    fill(open, openUsers);
    // Queued after the cache lock is let go: the refreshes take the queue lock, then this one.
    for (const LIdent& user : missing)
        QueueUserRefresh(user);
    if (!missing.empty())
        PostRefreshQueues();

    customCategories.clear();
    if (ICaseManagementServices* caseManagement = GetCaseManagementServices())
        caseManagement->LoadCustomCategories(entry, customCategories);
    return true;
}

bool CAdminDoc::LoadQR(const LIdent& group, const std::atomic<bool>& goOn, QVDB::SQuarrelEntry& entry,
                       CaseMultimap& cases, UserMultimap& users)
{
    CXLogPPDebug("bool CAdminDoc::LoadQR(...)");
    entry.m_ident = LIdent();
    cases.clear();
    users.clear();
    if (!m_pQuarrelFactory)
        return false;
    TPtr<QVDB::IQuarrel> found = m_pQuarrelFactory->FindByUID(group);
    if (!found) {
        CXLOG_REPORT(CXLOG_ERROR, "Quarrel not found!");
        return false;
    }
    entry.m_strName = found->GetName();
    entry.m_ident = found->GetIdent();

    std::vector<QVDB::SCaseEntry> caseList;
    found->GetCases(caseList);
    if (!goOn)
        return false;
    CXLogPPInfoF("%d cases read", static_cast<int>(caseList.size()));
    CopyInto(cases, caseList);
    std::vector<QVDB::SUserEntryEx> userList;
    found->GetUsersEx(userList, &m_businessId);
    if (!goOn)
        return false;
    CXLogPPInfoF("%d users read", static_cast<int>(userList.size()));
    CopyInto(users, userList);
    return true;
}

bool CAdminDoc::LoadUR(const LIdent& user, const std::atomic<bool>& goOn, QVDB::SUserEntryEx& entry,
                       QuarrelMultimap& groups, CaseMultimap& cases, CaseMultimap& offlineCases,
                       CaseMultimap& openCases)
{
    CXLogPPDebug("bool CAdminDoc::LoadUR(...)");
    entry.m_ident = LIdent();
    groups.clear();
    cases.clear();
    offlineCases.clear();
    openCases.clear();
    if (!m_pUserFactory)
        return false;
    TPtr<QVDB::IUser> found = m_pUserFactory->FindByUID(user);
    if (!found) {
        CXLOG_REPORT(CXLOG_ERROR, "User not found!");
        return false;
    }
    entry.m_strDisplayName = found->GetName();
    if (TPtr<QVDB::IRole> role = found->GetBusinessRole(m_businessId))
        entry.m_strRoleName = role->GetName();
    entry.m_cState = found->GetState();
    entry.m_strFirstName = found->GetFirstName();
    entry.m_strLastName = found->GetLastName();
    entry.m_strUserName = found->GetUserName();
    entry.m_strEmail = found->GetEmail();
    entry.m_ident = found->GetIdent();

    std::vector<QVDB::SQuarrelEntry> groupList;
    found->GetQuarrels(groupList);
    if (!goOn)
        return false;
    CXLogPPInfoF("%d quarrels read", static_cast<int>(groupList.size()));
    CopyInto(groups, groupList);

    struct SStep {
        uint32_t mask;
        const char* line;
        CaseMultimap* into;
    };
    for (const SStep& step : {SStep{0, "%d cases read", &cases}, SStep{QVDB::IUser::kCaseOffline, "%d offline cases read", &offlineCases},
                              SStep{QVDB::IUser::kCaseOpen, "%d users with case open read", &openCases}}) {
        std::vector<QVDB::SCaseEntry> list;
        found->GetCases(list, step.mask);
        if (!goOn)
            return false;
        CXLogPPInfoF(step.line, static_cast<int>(list.size()));
        CopyInto(*step.into, list);
    }
    return true;
}
