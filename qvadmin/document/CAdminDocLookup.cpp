// The document's single entities: fetches that bring the caches in step with the repository and
// tell the views what changed, cache look-ups, refreshes (direct or queued from any thread), the
// writes of one case, group or user, and the small values derived from them.
#include "qvadmin/document/CAdminDoc.h"

#include "foundation/threads/LScopedLock.h"
#include "foundation/text/LTrace.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "platform/win/PathMap.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbException.h"

#include <set>

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::LTrace;
using QVFC::TPtr;

namespace {

// The comparison stops at a NUL, so a name holding one (which no stored name does) matches none.
bool SameNameNoCase(const LString& a, const LString& b)
{
    return a.find('\0') == LString::npos && b.find('\0') == LString::npos && a.CompareNoCase(b) == 0;
}

// The walk of the name look-ups: the first entry in key order whose name matches.
template <class Map, class NameOf>
typename Map::mapped_type* FindByName(Map& map, const LString& name, NameOf nameOf)
{
    for (auto& [key, entry] : map)
        if (SameNameNoCase(nameOf(entry), name))
            return &entry;
    return nullptr;
}

// The name of the user's type in the business, empty without one.
LString BusinessRoleName(QVDB::IUser& user, const LIdent& business)
{
    TPtr<QVDB::IRole> role = user.GetBusinessRole(business);
    return role ? role->GetName() : LString();
}

QVDB::SCaseEntry CaseEntryOf(QVDB::ICase& theCase)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = theCase.GetIdent();
    entry.m_strName = theCase.GetName();
    entry.m_strLocation = theCase.GetLocation();
    entry.m_strComment = theCase.GetComment();
    entry.m_strClientRef = theCase.GetClientRef();
    entry.m_nState = theCase.GetState();
    entry.m_strCatalog = theCase.GetCatalog();
    return entry;
}

} // namespace

// ---- single-entity fetches ----

TPtr<QVDB::ICase> CAdminDoc::GetCase(const LIdent& caseIdent)
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("class QVFC::TPtr<class QVDB::ICase> CAdminDoc::GetCase(const class QVFC::LIdent &)");
    if (!m_pFactoryBuilder || !m_pCaseFactory)
        return {};
    CXLogPPInfo("GetCase");
    TPtr<QVDB::ICase> theCase = m_pCaseFactory->FindByUID(caseIdent);

    auto cached = m_mapCases.find(caseIdent);
    if (theCase && cached == m_mapCases.end()) {
        auto added = m_mapCases.emplace(caseIdent, CaseEntryOf(*theCase)).first;
        UpdateAllViews(nullptr, eHintCaseAdded, &added->second);
    } else if (theCase) {
        QVDB::SCaseEntry& entry = cached->second;
        if (entry.m_strName != theCase->GetName() || entry.m_strLocation != theCase->GetLocation() ||
            entry.m_strComment != theCase->GetComment() || entry.m_strClientRef != theCase->GetClientRef() ||
            entry.m_nState != theCase->GetState()) {
            entry.m_strName = theCase->GetName();
            entry.m_strLocation = theCase->GetLocation();
            entry.m_strComment = theCase->GetComment();
            entry.m_strClientRef = theCase->GetClientRef();
            entry.m_nState = theCase->GetState();
            UpdateAllViews(nullptr, eHintCaseChanged, &entry);
        }
    } else if (cached != m_mapCases.end()) {
        UpdateAllViews(nullptr, eHintCaseRemoved, &cached->second);
        UpdateAllViews(nullptr, eHintEntryRefetchRemoved, nullptr);
        m_mapCases.erase(caseIdent); // by key: a view told of the removal may have changed the map
    }
    return theCase;
}

TPtr<QVDB::IUser> CAdminDoc::GetUser(const LIdent& userIdent)
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("class QVFC::TPtr<class QVDB::IUser> CAdminDoc::GetUser(const class QVFC::LIdent &)");
    if (!m_pFactoryBuilder || !m_pUserFactory)
        return {};
    CXLogPPInfo("GetUser");
    TPtr<QVDB::IUser> user = m_pUserFactory->FindByUID(userIdent);

    // The report views' relation loads read the user cache on their threads under this lock.
    LScopedLock cacheLock(m_mtxUserCache);
    auto cached = m_mapUsers.find(userIdent);
    if (user && cached == m_mapUsers.end()) {
        QVDB::SUserEntryEx entry;
        entry.m_ident = user->GetIdent();
        entry.m_strDisplayName = user->GetName();
        entry.m_strLastName = user->GetLastName();
        entry.m_strFirstName = user->GetFirstName();
        entry.m_strEmail = user->GetEmail();
        entry.m_strUserName = user->GetUserName();
        entry.m_cState = user->GetState();
        entry.m_strRoleName = BusinessRoleName(*user, m_businessId);
        auto added = m_mapUsers.emplace(userIdent, entry).first;
        UpdateAllViews(nullptr, eHintUserAdded, &added->second);
    } else if (user) {
        QVDB::SUserEntryEx& entry = cached->second;
        const LString roleName = BusinessRoleName(*user, m_businessId);
        if (entry.m_strUserName != user->GetUserName() || entry.m_strFirstName != user->GetFirstName() ||
            entry.m_strLastName != user->GetLastName() || entry.m_cState != user->GetState() ||
            entry.m_strRoleName != roleName) {
            entry.m_strUserName = user->GetUserName();
            entry.m_strFirstName = user->GetFirstName();
            entry.m_strLastName = user->GetLastName();
            entry.m_cState = user->GetState();
            entry.m_strRoleName = roleName;
            entry.m_strDisplayName = user->GetName();
            UpdateAllViews(nullptr, eHintUserChanged, &entry);
        }
    } else if (cached != m_mapUsers.end()) {
        UpdateAllViews(nullptr, eHintUserRemoved, &cached->second);
        UpdateAllViews(nullptr, eHintEntryRefetchRemoved, nullptr);
        m_mapUsers.erase(userIdent);
    }
    return user;
}

TPtr<QVDB::IQuarrel> CAdminDoc::GetQuarrel(const LIdent& group)
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("class QVFC::TPtr<class QVDB::IQuarrel> CAdminDoc::GetQuarrel(const class QVFC::LIdent &)");
    if (!m_pFactoryBuilder || !m_pQuarrelFactory)
        return {};
    CXLogPPInfo("GetQuarrel");
    TPtr<QVDB::IQuarrel> quarrel = m_pQuarrelFactory->FindByUID(group);

    auto cached = m_mapQuarrels.find(group);
    if (quarrel && cached == m_mapQuarrels.end()) {
        QVDB::SQuarrelEntry entry;
        entry.m_ident = quarrel->GetIdent();
        entry.m_strName = quarrel->GetName();
        entry.m_nType = quarrel->GetType();
        auto added = m_mapQuarrels.emplace(group, entry).first;
        UpdateAllViews(nullptr, eHintGroupAdded, &added->second);
    } else if (quarrel) {
        QVDB::SQuarrelEntry& entry = cached->second;
        if (entry.m_strName != quarrel->GetName()) {
            entry.m_strName = quarrel->GetName();
            UpdateAllViews(nullptr, eHintGroupChanged, &entry);
        }
    } else if (cached != m_mapQuarrels.end()) {
        UpdateAllViews(nullptr, eHintGroupRemoved, &cached->second);
        UpdateAllViews(nullptr, eHintEntryRefetchRemoved, nullptr);
        m_mapQuarrels.erase(group);
    }
    return quarrel;
}

// ---- cache entries ----

namespace {

// The cached entry, else a refetch through `fetch` and a second look. `what` names the kind in
// the log lines ("case", "user", "quarrel").
template <class Map, class Fetch>
typename Map::mapped_type* CachedOrRefetched(Map& map, const LIdent& ident, const char* what, Fetch fetch)
{
    auto found = map.find(ident);
    if (found != map.end())
        return &found->second;

    LTrace trace("CAdminDoc", nullptr);
    trace.Warning("Couldn't find the %s in the cache ... refetching", what);
    try {
        if (!fetch()) {
            trace.Warning("Couldn't find %s in database", what);
            return nullptr;
        }
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", e.Info().c_str());
    }
    found = map.find(ident);
    if (found != map.end())
        return &found->second;
    trace.Error("Couldn't find %s in database", what);
    return nullptr;
}

} // namespace

QVDB::SCaseEntry* CAdminDoc::GetCaseEntry(const LIdent& caseIdent)
{
    CXLogPPDebug("struct QVDB::SCaseEntry * CAdminDoc::GetCaseEntry(const class QVFC::LIdent &)");
    return CachedOrRefetched(m_mapCases, caseIdent, "case", [&] { return bool(GetCase(caseIdent)); });
}

QVDB::SUserEntryEx* CAdminDoc::GetUserEntry(const LIdent& user)
{
    CXLogPPDebug("struct QVDB::SUserEntryEx * CAdminDoc::GetUserEntry(const class QVFC::LIdent &)");
    return CachedOrRefetched(m_mapUsers, user, "user", [&] { return bool(GetUser(user)); });
}

QVDB::SQuarrelEntry* CAdminDoc::GetQuarrelEntry(const LIdent& group)
{
    CXLogPPDebug("struct QVDB::SQuarrelEntry * CAdminDoc::GetQuarrelEntry(const class QVFC::LIdent &)");
    return CachedOrRefetched(m_mapQuarrels, group, "quarrel", [&] { return bool(GetQuarrel(group)); });
}

QVDB::SCaseEntry* CAdminDoc::GetCaseNameEntry(const LString& name)
{
    return FindByName(m_mapCases, name, [](const QVDB::SCaseEntry& e) -> const LString& { return e.m_strName; });
}

QVDB::SUserEntryEx* CAdminDoc::GetUserNameEntry(const LString& userName)
{
    return FindByName(m_mapUsers, userName,
                      [](const QVDB::SUserEntryEx& e) -> const LString& { return e.m_strUserName; });
}

QVDB::SQuarrelEntry* CAdminDoc::GetQuarrelNameEntry(const LString& name)
{
    return FindByName(m_mapQuarrels, name, [](const QVDB::SQuarrelEntry& e) -> const LString& { return e.m_strName; });
}

int CAdminDoc::GetRoleIdByName(const LString& name)
{
    const QVDB::SRoleEntry* role =
        FindByName(m_mapRoles, name, [](const QVDB::SRoleEntry& e) -> const LString& { return e.m_strName; });
    return role ? role->m_nId : -1;
}

// ---- refreshes ----

bool CAdminDoc::RefreshCase(const LIdent& caseIdent)
{
    LTrace trace("CAdminDoc", "RefreshCase");
    CXLogPPDebug("bool CAdminDoc::RefreshCase(const class QVFC::LIdent &)");
    try {
        GetCase(caseIdent);
        return true;
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        return false;
    }
}

bool CAdminDoc::RefreshUser(const LIdent& user)
{
    LTrace trace("CAdminDoc", "RefreshUser");
    CXLogPPDebug("bool CAdminDoc::RefreshUser(const class QVFC::LIdent &)");
    try {
        GetUser(user);
        return true;
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        return false;
    }
}

bool CAdminDoc::RefreshQuarrel(const LIdent& group)
{
    LTrace trace("CAdminDoc", "RefreshQuarrel");
    CXLogPPDebug("bool CAdminDoc::RefreshQuarrel(const class QVFC::LIdent &)");
    try {
        GetQuarrel(group);
        return true;
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        return false;
    }
}

void CAdminDoc::QueueCaseRefresh(const LIdent& caseIdent)
{
    LScopedLock lock(m_mtxQueues);
    m_lstCaseRefresh.push_back(caseIdent);
}

void CAdminDoc::QueueUserRefresh(const LIdent& user)
{
    LScopedLock lock(m_mtxQueues);
    m_lstUserRefresh.push_back(user);
}

void CAdminDoc::QueueQuarrelRefresh(const LIdent& group)
{
    LScopedLock lock(m_mtxQueues);
    m_lstQuarrelRefresh.push_back(group);
}

void CAdminDoc::PostRefreshQueues()
{
    PostToMainWindow(AdminIds::kMsgDocument, AdminIds::kDocRunRefreshQueues);
}

void CAdminDoc::RunRefreshQueues()
{
    // While a command's progress window pumps messages the refreshes wait for its end.
    if (IsCommandRunning()) {
        m_bRefreshDeferred = true;
        return;
    }
    // One queue at a time under the queue lock; an identifier leaves its queue only once it
    // has been refreshed, so an identifier queued twice is refreshed twice.
    auto run = [this](std::list<LIdent>& queue, bool (CAdminDoc::*refresh)(const LIdent&)) {
        LScopedLock lock(m_mtxQueues);
        while (!queue.empty()) {
            const LIdent ident = queue.front();
            (this->*refresh)(ident);
            queue.pop_front();
        }
    };
    run(m_lstCaseRefresh, &CAdminDoc::RefreshCase);
    run(m_lstUserRefresh, &CAdminDoc::RefreshUser);
    run(m_lstQuarrelRefresh, &CAdminDoc::RefreshQuarrel);
}

// ---- writes ----

bool CAdminDoc::UpdateCase(const QVDB::SCaseEntry& entry)
{
    CXLogPPDebug("bool CAdminDoc::UpdateCase(const struct QVDB::SCaseEntry &)");
    TPtr<QVDB::ICase> theCase = GetCase(entry.m_ident);
    if (!theCase)
        return false;
    theCase->GetLocation() = entry.m_strLocation;
    theCase->GetName() = entry.m_strName;
    theCase->GetComment() = entry.m_strComment;
    theCase->GetClientRef() = entry.m_strClientRef;
    theCase->GetState() = entry.m_nState;
    // The cache is left as it is: the next fetch or merge brings it in step.
    return theCase->Store();
}

bool CAdminDoc::UpdateQuarrel(const QVDB::SQuarrelEntry& entry)
{
    CXLogPPDebug("bool CAdminDoc::UpdateQuarrel(const struct QVDB::SQuarrelEntry &)");
    TPtr<QVDB::IQuarrel> quarrel = GetQuarrel(entry.m_ident);
    if (!quarrel)
        return false;
    quarrel->GetName() = entry.m_strName;
    const bool stored = quarrel->Store();
    RefreshQuarrel(entry.m_ident);
    return stored;
}

bool CAdminDoc::UpdateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                           const std::vector<QVDB::SPermissionEntry>& permissions)
{
    CXLogPPDebug("bool CAdminDoc::UpdateUser(const struct QVDB::SUserEntryEx &,const char *,int,const class "
                 "std::vector<struct QVDB::SPermissionEntry> &)");
    CAutoTransaction transaction(m_pFactoryBuilder);
    TPtr<QVDB::IUser> user = GetUser(entry.m_ident);
    if (!user)
        return false;
    user->GetFirstName() = entry.m_strFirstName;
    user->GetLastName() = entry.m_strLastName;
    user->GetUserName() = entry.m_strUserName;
    user->GetEmail() = entry.m_strEmail;
    if (password)
        user->GetPassword().SetClearText(password); // kept only in its enciphered form
    user->GetState() = entry.m_cState;

    // A step that answers false leaves the transaction to roll back: the user is written
    // whole or not at all.
    if (!user->Store())
        return false;
    if (role >= 0 && !user->SetBusinessRole(m_businessId, role))
        return false;
    if (!user->SetBusinessPerms(m_businessId, permissions))
        return false;
    return transaction.Commit();
}

LIdent CAdminDoc::UpdateV8UserGUID(const LString& userName, const LString& legacyIdent)
{
    LTrace trace("CAdminDoc", "UpdateV8UserGUID");
    CXLogPPDebug("class QVFC::LIdent CAdminDoc::UpdateV8UserGUID(const class QVFC::LString &,const class "
                 "QVFC::LString &)");
    try {
        TPtr<QVDB::IUser> user = m_pUserFactory ? m_pUserFactory->FindByUsername(userName) : TPtr<QVDB::IUser>();
        // An unknown user answers the empty identifier: an identifier of bytes without a value
        // would look like a user to the caller.
        if (!user)
            return {};
        user->GetLegacyGuid() = legacyIdent;
        if (!user->Store())
            return {};
        return user->GetIdent();
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        return {};
    }
}

void CAdminDoc::StoreCaseOnline(const LIdent& caseIdent, const LIdent& user)
{
    CXLogPPDebug("void CAdminDoc::StoreCaseOnline(const class QVFC::LIdent &,const class QVFC::LIdent &)");
    if (TPtr<QVDB::IWebSessionFactory> sessions = GetWebSessionFactory())
        sessions->StoreOnline(caseIdent, user);
}

// ---- derived values ----

LString CAdminDoc::GetUserCaseSummary(const LIdent& userIdent, const LIdent& caseIdent)
{
    LTrace trace("CAdminDoc", "GetUserCaseSummary");
    CXLogPPDebug("class QVFC::LString CAdminDoc::GetUserCaseSummary(const class QVFC::LIdent &,const class "
                 "QVFC::LIdent &)");
    LString summary;
    try {
        const QVDB::SCaseEntry* entry = GetCaseEntry(caseIdent);
        if (!entry)
            return summary;
        // Copied: the fetches below may refetch the case and move the cache under the pointer.
        const QVDB::SCaseEntry caseEntry = *entry;
        const LString businessRole = GetRoleName(LIdent(), userIdent);
        TPtr<QVDB::IUser> user = GetUser(userIdent);
        if (!user)
            return summary;

        if (TPtr<QVDB::IRole> caseRole = user->GetCaseRole(caseIdent)) {
            summary.Format("Case: %s\nPath: %s\nClient-Matter: %s\nUser Type: %s", caseEntry.m_strName.c_str(),
                           caseEntry.m_strLocation.c_str(), caseEntry.m_strClientRef.c_str(),
                           caseRole->GetName().c_str());
            return summary;
        }

        // The access comes through a group: the last of the case's groups that the cache holds.
        LString groupName;
        if (TPtr<QVDB::ICase> theCase = GetCase(caseIdent)) {
            std::vector<QVDB::SQuarrelEntry> groups;
            theCase->GetQuarrels(groups);
            for (const QVDB::SQuarrelEntry& group : groups) {
                auto cached = m_mapQuarrels.find(group.m_ident);
                if (cached != m_mapQuarrels.end())
                    groupName = cached->second.m_strName;
            }
        } else {
            trace.Error("case not found");
        }
        summary.Format("Case: %s\nPath: %s\nClient-Matter: %s\nUser Type: %s (via %s)", caseEntry.m_strName.c_str(),
                       caseEntry.m_strLocation.c_str(), caseEntry.m_strClientRef.c_str(), businessRole.c_str(),
                       groupName.c_str());
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        RequestClose();
    }
    return summary;
}

LString CAdminDoc::GetRoleName(const LIdent& caseIdent, const LIdent& userIdent)
{
    LTrace trace("CAdminDoc", "GetRoleName");
    CXLogPPDebug("class QVFC::LString CAdminDoc::GetRoleName(const class QVFC::LIdent &,const class QVFC::LIdent &)");
    try {
        TPtr<QVDB::IUser> user = GetUser(userIdent);
        if (!user)
            return {};
        TPtr<QVDB::IRole> role =
            !caseIdent.IsEmpty() ? user->GetCaseRole(caseIdent) : user->GetBusinessRole(m_businessId);
        return role ? role->GetName() : LString();
    } catch (const QVDB::Exception& e) {
        trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        RequestClose();
        return {};
    }
}

namespace {

// The business of the document; null when there is none.
TPtr<QVDB::IBusiness> Business(QVDB::IFactoryBuilder& builder, const LIdent& business)
{
    TPtr<QVDB::IBusinessFactory> businesses = builder.GetFactoryOf<QVDB::IBusinessFactory>();
    if (!businesses)
        return {};
    return businesses->FindByUID(business);
}

// The business's users holding the administrative privilege; false when there is no business.
bool AdminUsers(QVDB::IFactoryBuilder& builder, const LIdent& business, std::vector<QVDB::SUserEntry>& list)
{
    TPtr<QVDB::IBusiness> found = Business(builder, business);
    if (!found)
        return false;
    found->GetUsersWithPerm("TM", "ADM", list);
    return true;
}

} // namespace

// Both are asked while opening and at each login: they read one user's rows or stop at the
// first administrator, whatever the number of users.
bool CAdminDoc::IsAdminUser(const LIdent& user)
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("bool CAdminDoc::IsAdminUser(const class QVFC::LIdent &)");
    TPtr<QVDB::IBusiness> business = m_pFactoryBuilder ? Business(*m_pFactoryBuilder, m_businessId) : TPtr<QVDB::IBusiness>();
    return business && business->UserHasPerm(user, "TM", "ADM");
}

bool CAdminDoc::HasAdminUsers()
{
    LScopedLock lock(m_mtxDocument);
    CXLogPPDebug("bool CAdminDoc::HasAdminUsers(void)");
    TPtr<QVDB::IBusiness> business = m_pFactoryBuilder ? Business(*m_pFactoryBuilder, m_businessId) : TPtr<QVDB::IBusiness>();
    return business && business->AnyUserHasPerm("TM", "ADM");
}

bool CAdminDoc::HasActiveDirectoryAdmin()
{
    LTrace trace("CAdminDoc", "HasActiveDirectoryAdmin");
    // The administrators are read once, not asked for user by user.
    std::vector<QVDB::SUserEntry> admins;
    {
        LScopedLock lock(m_mtxDocument);
        if (!m_pFactoryBuilder || !AdminUsers(*m_pFactoryBuilder, m_businessId, admins))
            return false;
    }
    std::set<LIdent, QVFC::LIdentCmp> adminIds;
    for (const QVDB::SUserEntry& admin : admins)
        adminIds.insert(admin.m_ident);
    ActiveDirectory::CActiveDirectory directory;
    for (const auto& [ident, user] : m_mapUsers) {
        if (user.m_cState == 'I' || !adminIds.count(ident))
            continue;
        try {
            if (directory.CheckIfUserExists(CString(user.m_strUserName.c_str())))
                return true;
        } catch (const _com_error& e) {
            // A directory that cannot be reached knows nobody; the next administrator is asked
            // all the same, as the directory may answer for another.
            trace.Warning("The directory could not be asked for %s: 0x%08x", user.m_strUserName.c_str(),
                          static_cast<unsigned>(e.Error()));
        }
    }
    return false;
}

LString CAdminDoc::GetRepositoryId()
{
    return m_pRepository ? m_pRepository->GetIdent().ToBase32String() : LString();
}

std::string CAdminDoc::GetHostedFirmId()
{
    return CFirmInformationClient::Instance().GetFirmAndUserData();
}

std::string CAdminDoc::GetHostedCaseRoot()
{
    std::string folder = CFirmInformationClient::Instance().GetFirmFolder();
    if (folder.empty())
        return folder;
    // The firm's folder keeps its form: a Windows form its backslashes, a POSIX folder "/".
    const char separator = PathMap::IsWindowsForm(folder) ? '\\' : '/';
    if (folder.back() != separator)
        folder += separator;
    return folder + "TV" + separator;
}

LString CAdminDoc::GetRepositoryVersion()
{
    // The version numbers are the repository row's, kept by the repository object of this
    // back end.
    auto* repository = dynamic_cast<NGDB::LRepositoryImpl*>(m_pRepository.Get());
    if (!repository)
        return {};
    LString text;
    text.Format("%d.%d", static_cast<int>(repository->GetMajorVersion()), repository->GetMinorVersion());
    return text;
}

void CAdminDoc::UpdateSearchIndex(int mode)
{
    CXLogPPDebug("void CAdminDoc::UpdateSearchIndex(int)");
    std::vector<QVDB::SCaseEntry*> cases;
    if (!GetSelectedCases(cases))
        return;
    IRepositoryManagementServices* management = GetRepositoryManagementServices();
    QVDB::SConnect* connect = GetSConnect();
    // The commands are greyed while repository management is missing; a call that comes
    // anyway builds nothing.
    if (!management || !connect) {
        CXLogPPWarn("CAdminDoc::UpdateSearchIndex - no repository management or no open repository");
        return;
    }
    management->UpdateSearchIndexes(*connect, cases, mode);
}
