#include "qvadmin/directory/CActiveDirectoryImporter.h"

#include "foundation/settings/LPassword.h"
#include "foundation/text/LTrace.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/CBatchedTransaction.h"
#include "directory/DirectoryConnection.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "platform/win/Utf8.h"

#include <optional>
#include <unordered_map>
#include <utility>

namespace {
constexpr int kMinPassword = 6;
constexpr int kMaxPassword = 20;
constexpr const char* kTraceClass = "CActiveDirectoryImporter";
// Users made in one commit: a commit is a disk sync.
constexpr size_t kUsersPerCommit = 100;

CString ExceptionText(const QVDB::Exception& e) { return CString(QVDB::ExceptionLogText(e).c_str()); }

// A write that answers false is a failure like one that raises: it must not pass for done.
void Check(bool written, const char* origin, const char* what)
{
    if (!written)
        QVDB::ThrowSystemEx(origin, 0, 0, what);
}
} // namespace

CActiveDirectoryImporter::CActiveDirectoryImporter(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder,
                                                   const QVFC::LIdent& business, IAdImportNotify* notify)
    : m_pBuilder(builder), m_business(business), m_pNotify(notify)
{
    if (m_pBuilder) {
        m_pUserFactory = m_pBuilder->GetFactoryOf<QVDB::IUserFactory>().Get();
        m_pQuarrelFactory = m_pBuilder->GetFactoryOf<QVDB::IQuarrelFactory>().Get();
    }
}

CActiveDirectoryImporter::~CActiveDirectoryImporter() = default;

void CActiveDirectoryImporter::Import(const std::vector<ActiveDirectory::CAdUser>& users,
                                      const std::vector<ActiveDirectory::CAdGroup>& groups, char userState, int role,
                                      const std::vector<QVDB::SPermissionEntry>& permissions,
                                      const CString& defaultPassword, bool deactivate, bool lowerCaseNames,
                                      bool importGroups)
{
    if (!users.empty())
        ImportUsers(users, userState, role, permissions, defaultPassword, deactivate, lowerCaseNames);
    if (importGroups)
        ImportGroups(groups);
}

QVFC::LString CActiveDirectoryImporter::NewUsersPassword(const CString& defaultPassword)
{
    QVFC::TPtr<QVDB::IRepository> repository = m_pBuilder ? m_pBuilder->GetRepository() : nullptr;
    const QVFC::LString domain = repository ? repository->GetOption("AuthDomain") : QVFC::LString();
    if (!domain.empty()) {
        // Users of a repository in directory mode sign in through the directory; the stored
        // password is the installation's directory password made unguessable by padding.
        QVFC::LString password = QVFC::DirectoryDefaultPassword();
        if (QVFC::PadPasswordText(password) < 0)
            throw CString("The directory password could not be made: the system's random source failed.");
        return password;
    }
    // The limits count characters, as the list file and the first administrator do.
    const size_t length = Utf8Length(std::string_view(defaultPassword.GetString()));
    CString text;
    if (length < kMinPassword) {
        text.Format("Password must be a minimum of %d characters!", kMinPassword);
        throw text;
    }
    if (length > kMaxPassword) {
        text.Format("Password can be a maximum of %d characters!", kMaxPassword);
        throw text;
    }
    return QVFC::LString(defaultPassword.GetString());
}

void CActiveDirectoryImporter::ImportUsers(const std::vector<ActiveDirectory::CAdUser>& users, char userState,
                                           int role, const std::vector<QVDB::SPermissionEntry>& permissions,
                                           const CString& defaultPassword, bool deactivate, bool lowerCaseNames)
{
    QVFC::LTrace trace(kTraceClass, "ImportUsers");
    const QVFC::LString password = NewUsersPassword(defaultPassword);
    constexpr const char* origin = "CActiveDirectoryImporter::ImportUsers";

    // The users are committed in batches; a user counts as added once its batch is committed,
    // and a user whose batch was lost is reported as not added.
    std::vector<QVFC::LIdent> made(users.size());
    std::vector<bool> added(users.size()); // made here, not an existing user set not active
    m_knownUsers.clear();
    CBatchedTransaction batch(m_pBuilder, kUsersPerCommit, [&](size_t index, bool committed) {
        if (committed && added[index])
            m_knownUsers.emplace(users[index].GetSAMAccountName().GetString(), made[index]);
        if (!m_pNotify)
            return;
        if (committed) {
            m_pNotify->OnUserAdded(made[index]);
            if (added[index])
                m_pNotify->OnStep();
            return;
        }
        CString name = users[index].GetSAMAccountName();
        if (lowerCaseNames)
            name.MakeLower();
        QVDB::Exception lost(QVDB::Exception::eSystem, origin, 0, 0,
                             (std::string("The user ") + name.GetString() + " could not be committed").c_str());
        const CString text = ExceptionText(lost);
        trace.Error("%s", text.GetString());
        m_pNotify->OnAddUserException(lost, text);
    });
    for (size_t index = 0; index < users.size(); ++index) {
        const ActiveDirectory::CAdUser& adUser = users[index];
        CString name = adUser.GetSAMAccountName();
        if (lowerCaseNames)
            name.MakeLower();
        if (m_pNotify)
            m_pNotify->OnStatus(CString("Importing user: ") + name);
        try {
            if (!m_pUserFactory)
                QVDB::ThrowMiscEx(origin, 0, "The repository has no user factory");
            // The name is looked up once, by the factory's Add: a user who is there already
            // answers its exists exception, and nothing of the new one is written.
            bool exists = false;
            batch.Ready();
            {
                CAutoTransaction transaction(m_pBuilder);
                QVFC::TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(m_pUserFactory->CreateEntity().Get()));
                if (!user)
                    QVDB::ThrowMiscEx(origin, 0, "No user object could be made");
                // Whole texts: a directory value holding a NUL is refused by the factory, never cut.
                user->GetLastName() = adUser.GetSN().str();
                user->GetFirstName() = adUser.GetGivenName().str();
                user->GetUserName() = name.str();
                user->GetEmail().clear();
                user->GetLegacyGuid().clear();
                user->GetPassword().SetClearText(password);
                user->GetState() = adUser.GetDisabled() ? 'I' : userState;
                QVFC::LIdent ident;
                try {
                    ident = m_pUserFactory->Add(user, nullptr);
                } catch (QVDB::Exception& e) {
                    if (e.Type() != QVDB::Exception::eExists)
                        throw;
                    exists = true;
                    transaction.Commit(); // nothing was written: ends the transaction quietly
                }
                if (!exists) {
                    Check(!ident.IsEmpty(), origin, "The user row could not be written");
                    Check(user->AddBusiness(m_business), origin, "The user could not be added to the business");
                    if (role >= 0)
                        Check(user->SetBusinessRole(m_business, role), origin,
                              "The user's business role could not be set");
                    if (!permissions.empty())
                        Check(user->SetBusinessPerms(m_business, permissions), origin,
                              "The user's business permissions could not be set");
                    Check(transaction.Commit(), origin, "The user's transaction could not be committed");
                    made[index] = ident;
                    added[index] = true;
                    batch.Add(index);
                }
            }
            // Only a user to be set not active needs its row.
            if (exists && deactivate && adUser.GetDisabled()) {
                QVFC::TPtr<QVDB::IUser> existing = m_pUserFactory->FindByUsername(name.str());
                if (existing && existing->GetState() != 'I') {
                    CAutoTransaction transaction(m_pBuilder);
                    existing->GetState() = 'I';
                    Check(existing->Store() && transaction.Commit(), origin, "The user could not be set not active");
                    // Shown once the batch holding the change is committed.
                    made[index] = existing->GetIdent();
                    batch.Add(index);
                }
            }
        } catch (QVDB::Exception& e) {
            const CString text = ExceptionText(e);
            trace.Error("%s", text.GetString());
            if (m_pNotify)
                m_pNotify->OnAddUserException(e, text);
        }
    }
}

void CActiveDirectoryImporter::ImportGroups(const std::vector<ActiveDirectory::CAdGroup>& groups)
{
    QVFC::LTrace trace(kTraceClass, "ImportGroups");
    constexpr const char* origin = "CActiveDirectoryImporter::ImportGroups";
    // Each walk over the groups reads the directory afresh.
    m_members.Clear();
    for (const ActiveDirectory::CAdGroup& group : groups) {
        if (m_pNotify)
            m_pNotify->OnStatus(CString("Importing group: ") + group.GetName());
        // A group made here and its membership are one commit; the caller is told of the group
        // once it is committed, and of a failed membership after that, as when they were two.
        // A failed membership leaves the group made and its members as they were.
        bool committed = false;
        QVFC::TPtr<QVDB::IQuarrel> made;
        QVFC::LIdent ident;
        std::optional<std::pair<QVDB::Exception, CString>> membersFailed;
        {
            CAutoTransaction transaction(m_pBuilder);
            ident = MakeOrFindGroup(group, made);
            if (!ident.IsEmpty()) {
                std::vector<ActiveDirectory::CAdUser> members;
                try {
                    ReadMembers(group, members);
                } catch (const _com_error&) {
                    // What came before the directory's failure stays, the group made included.
                    if (transaction.Commit() && made && m_pNotify)
                        m_pNotify->OnGroupAdded(ident);
                    throw;
                }
                try {
                    QVFC::TPtr<QVDB::IQuarrel> quarrel = made ? made : m_pQuarrelFactory->FindByUID(ident);
                    if (!quarrel)
                        QVDB::ThrowMiscEx(origin, 0, "The repository group was not found");
                    CAutoTransaction membership(m_pBuilder);
                    WriteMembership(members, *quarrel, made != nullptr);
                    Check(membership.Commit(), origin, "The group's members could not be committed");
                } catch (QVDB::Exception& e) {
                    const CString text = ExceptionText(e);
                    trace.Error("%s", text.GetString());
                    membersFailed.emplace(e, text);
                }
            }
            committed = transaction.Commit();
        }
        if (!committed && (made || (!ident.IsEmpty() && !membersFailed))) {
            QVDB::Exception lost(QVDB::Exception::eSystem, origin, 0, 0,
                                 (std::string("The group ") + group.GetName().GetString() + " could not be committed")
                                     .c_str());
            const CString text = ExceptionText(lost);
            trace.Error("%s", text.GetString());
            if (m_pNotify) {
                if (made)
                    m_pNotify->OnAddGroupException(lost, text);
                else
                    m_pNotify->OnUpdateGroupMembersException(lost, text);
            }
        }
        if (committed && made && m_pNotify)
            m_pNotify->OnGroupAdded(ident);
        if (membersFailed && m_pNotify)
            m_pNotify->OnUpdateGroupMembersException(membersFailed->first, membersFailed->second);
        if (m_pNotify)
            m_pNotify->OnStep();
    }
}

QVFC::LIdent CActiveDirectoryImporter::AddNewGroup(const ActiveDirectory::CAdGroup& group)
{
    QVFC::TPtr<QVDB::IQuarrel> made;
    const QVFC::LIdent ident = MakeOrFindGroup(group, made);
    if (made && m_pNotify)
        m_pNotify->OnGroupAdded(ident);
    return ident;
}

QVFC::LIdent CActiveDirectoryImporter::MakeOrFindGroup(const ActiveDirectory::CAdGroup& group,
                                                       QVFC::TPtr<QVDB::IQuarrel>& made)
{
    QVFC::LTrace trace(kTraceClass, "AddNewGroup");
    constexpr const char* origin = "CActiveDirectoryImporter::AddNewGroup";
    const QVFC::LString name = group.GetName().str();
    made = nullptr;
    try {
        if (!m_pQuarrelFactory)
            QVDB::ThrowMiscEx(origin, 0, "The repository has no group factory");
        QVFC::TPtr<QVDB::IQuarrel> quarrel(dynamic_cast<QVDB::IQuarrel*>(m_pQuarrelFactory->CreateEntity().Get()));
        if (!quarrel)
            QVDB::ThrowMiscEx(origin, 0, "No group object could be made");
        quarrel->GetName() = name;
        quarrel->GetType() = 0;
        // Within the caller's transaction a failed write must not spoil it: a savepoint of its own.
        CAutoTransaction transaction(m_pBuilder);
        const QVFC::LIdent ident = m_pQuarrelFactory->Add(quarrel);
        if (!ident.IsEmpty() && transaction.Commit()) {
            made = quarrel;
            return ident;
        }
    } catch (QVDB::Exception& e) {
        const CString text = ExceptionText(e);
        trace.Error("%s", text.GetString());
        if (e.ErrorCode() != 11 && m_pNotify)
            m_pNotify->OnAddGroupException(e, text);
        if (e.ErrorCode() == QVDB::kNulInName)
            return {}; // no group can bear the name
    }
    if (!m_pQuarrelFactory)
        return {};
    try {
        std::vector<QVDB::SQuarrelEntry> found;
        m_pQuarrelFactory->FindByName(name, found);
        for (const QVDB::SQuarrelEntry& entry : found)
            if (entry.m_nType == 0)
                return entry.m_ident;
    } catch (QVDB::Exception& e) {
        const CString text = ExceptionText(e);
        trace.Error("%s", text.GetString());
        if (m_pNotify)
            m_pNotify->OnAddGroupException(e, text);
    }
    return {};
}

void CActiveDirectoryImporter::ReadMembers(const ActiveDirectory::CAdGroup& group,
                                           std::vector<ActiveDirectory::CAdUser>& members)
{
    // Directory errors are not caught: they end the import (and the kept connection).
    try {
        if (!m_pDirectory) {
            m_members.Clear();
            m_pDirectory = directory::CDirectoryConnection::Open();
        }
        group.ListUsers(*m_pDirectory, members, &m_members);
    } catch (const _com_error&) {
        m_pDirectory.reset();
        throw;
    }
}

void CActiveDirectoryImporter::UpdateGroupMembership(const ActiveDirectory::CAdGroup& group,
                                                     const QVFC::LIdent& groupIdent)
{
    QVFC::LTrace trace(kTraceClass, "UpdateGroupMembership");
    constexpr const char* origin = "CActiveDirectoryImporter::UpdateGroupMembership";
    std::vector<ActiveDirectory::CAdUser> members;
    ReadMembers(group, members);
    try {
        if (!m_pQuarrelFactory)
            QVDB::ThrowMiscEx(origin, 0, "The repository has no user or group factory");
        QVFC::TPtr<QVDB::IQuarrel> quarrel = m_pQuarrelFactory->FindByUID(groupIdent);
        if (!quarrel)
            QVDB::ThrowMiscEx(origin, 0, "The repository group was not found");
        // The group's changes are one commit: a failed one leaves its membership as it was.
        CAutoTransaction transaction(m_pBuilder);
        WriteMembership(members, *quarrel, false);
        Check(!transaction.Begun() || transaction.Commit(), origin, "The group's members could not be committed");
    } catch (QVDB::Exception& e) {
        const CString text = ExceptionText(e);
        trace.Error("%s", text.GetString());
        if (m_pNotify)
            m_pNotify->OnUpdateGroupMembersException(e, text);
    }
}

void CActiveDirectoryImporter::WriteMembership(const std::vector<ActiveDirectory::CAdUser>& members,
                                               QVDB::IQuarrel& quarrel, bool empty)
{
    constexpr const char* origin = "CActiveDirectoryImporter::UpdateGroupMembership";
    if (!m_pUserFactory)
        QVDB::ThrowMiscEx(origin, 0, "The repository has no user or group factory");
    // Looked up by the directory's spelling of the name, never lower-cased. A user reached
    // through two paths of the directory is one member: adding it twice would fail on the
    // second row and leave the rest of the group undone.
    // The members by number, in the directory's order; a large group costs the same per
    // member as a small one.
    std::vector<QVFC::LIdent> wanted;
    std::unordered_map<unsigned long, size_t> position;
    for (const ActiveDirectory::CAdUser& member : members)
        if (const QVFC::LIdent user = FindUser(member.GetSAMAccountName()); !user.IsEmpty())
            if (position.emplace(user.ToULong(), wanted.size()).second)
                wanted.push_back(user);
    std::vector<bool> pending(wanted.size(), true);

    // A group made in the same transaction has no members yet.
    std::vector<QVDB::SUserEntry> current;
    if (!empty)
        quarrel.GetUsers(current);
    for (const QVDB::SUserEntry& member : current) {
        const auto found = position.find(member.m_ident.ToULong());
        if (found != position.end() && pending[found->second])
            pending[found->second] = false;
        else
            Check(quarrel.RemoveUser(member.m_ident), origin, "A member could not be removed from the group");
    }
    std::vector<QVFC::LIdent> added;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (pending[i])
            added.push_back(wanted[i]);
    // The new members in a few set statements, not one a member.
    if (!added.empty())
        Check(quarrel.AddUsers(added), origin, "A member could not be added to the group");
}

QVFC::LIdent CActiveDirectoryImporter::FindUser(const CString& accountName)
{
    // A user made from the same directory name is the one the repository's case-blind look-up
    // of that name finds. A name no user has is asked again: the user may come meanwhile.
    if (const auto known = m_knownUsers.find(accountName.str()); known != m_knownUsers.end())
        return known->second;
    const QVFC::TPtr<QVDB::IUser> user = m_pUserFactory->FindByUsername(accountName.str());
    if (!user)
        return {};
    m_knownUsers.emplace(accountName.str(), user->GetIdent());
    return user->GetIdent();
}

bool CActiveDirectoryImporter::IsActiveDirectoryAvailable()
{
    ActiveDirectory::CActiveDirectory directory;
    directory.SetRootADsPath(m_sRootPath);
    return directory.IsActiveDirectoryAvailable();
}
