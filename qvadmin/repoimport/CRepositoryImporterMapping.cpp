// The mapping phases of an import: custom roles, users and groups of the old repository copied
// into the new one (or matched there). Each item is stored whole with its bookkeeping row in one
// transaction, so that a later run reuses what is recorded and makes again what is not.
#include "qvadmin/repoimport/CRepositoryImporter.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/Util.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;
using importrun::FactoryOf;

bool CRepositoryImporter::MapRoles(const LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                                   TPtr<QVDB::IUpgradeFactory>& upgrades, RoleMap& roles)
{
    auto oldRoles = FactoryOf<QVDB::IRoleFactory>(oldBuilder);
    if (!oldRoles) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get old role factory.");
        return false;
    }
    auto newRoles = FactoryOf<QVDB::IRoleFactory>(newBuilder);
    if (!newRoles) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get new Role factory.");
        return false;
    }
    std::vector<QVDB::SRoleEntry> list;
    oldRoles->GetAllRoles(list);
    for (const QVDB::SRoleEntry& entry : list) {
        // Built-in roles are the same in both repositories.
        if (entry.m_nType == 0)
            continue;
        if (roles.count(entry.m_nId)) {
            CXLogPPInfo("Skipping Role already in the map.");
            continue;
        }
        TPtr<QVDB::IRole> oldRole = oldRoles->FindByUID(entry.m_nId);
        if (!oldRole) {
            CXLogPPErrorF("Unable to obtain role %d from source repository.", entry.m_nId);
            continue;
        }
        // The role, its permissions and its bookkeeping row stand or fall together: a role
        // recorded without its permissions would never get them.
        CAutoTransaction transaction(newBuilder);
        TPtr<QVDB::IRole> newRole(dynamic_cast<QVDB::IRole*>(newRoles->CreateEntity().Get()));
        if (!newRole) {
            Capture(LString::Formatted("Failed to import the user role %s.", entry.m_strName.c_str()),
                    ProcInfoMgmt::eError);
            ++m_mappingFailures;
            continue;
        }
        newRole->GetName() = oldRole->GetName();
        newRole->GetType() = oldRole->GetType();
        const int number = newRoles->Add(newRole);
        bool whole = number >= 0;
        if (whole) {
            std::vector<QVDB::SPermissionEntry> permissions;
            oldRole->GetPermissions(permissions);
            for (const QVDB::SPermissionEntry& p : permissions)
                whole = whole && newRole->AddPermission(p.m_strServiceId, p.m_strPermissionId, p.m_nState);
            Step("role");
            whole = whole && upgrades->AddUpgradedRole(key, entry.m_nId, static_cast<unsigned long>(number)) &&
                    transaction.Commit();
        }
        if (!whole) {
            // Nothing of it is kept and nothing is mapped to it: a later run tries it again.
            Capture(LString::Formatted("Failed to import the user role %s.", entry.m_strName.c_str()),
                    ProcInfoMgmt::eError);
            ++m_mappingFailures;
            continue;
        }
        roles[entry.m_nId] = static_cast<uint32_t>(number);
    }
    Capture("The import process for user roles has completed.", ProcInfoMgmt::eInformation);
    return true;
}

namespace {
CMiniUser MiniUserOf(QVDB::IUser& user, uint32_t number)
{
    return CMiniUser(user.GetUserName().c_str(), number, user.GetFirstName().c_str(), user.GetLastName().c_str(),
                     nullptr);
}

// Every attribute the user object carries, but the identifier.
void CopyUserAttributes(QVDB::IUser& from, QVDB::IUser& to)
{
    to.GetName() = from.GetName();
    to.GetLastName() = from.GetLastName();
    to.GetFirstName() = from.GetFirstName();
    to.GetEmail() = from.GetEmail();
    to.GetUserName() = from.GetUserName();
    to.GetPassword().SetEncoded(from.GetPassword().GetEncoded());
    to.GetCountry() = from.GetCountry();
    to.GetState() = from.GetState();
    to.GetLegacyGuid() = from.GetLegacyGuid();
}
} // namespace

bool CRepositoryImporter::MapUsers(const LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                                   TPtr<QVDB::IUpgradeFactory>& upgrades, IdentMap& users,
                                   std::vector<CMiniUser>& miniUsers, TPtr<QVDB::IBusiness>& newBusiness,
                                   const LIdent& oldBusiness, const RoleMap& roles)
{
    auto oldUsers = FactoryOf<QVDB::IUserFactory>(oldBuilder);
    auto newUsers = FactoryOf<QVDB::IUserFactory>(newBuilder);
    if (!oldUsers || !newUsers)
        return false;
    TPtr<QVDB::IRepository> newRepository = newBuilder->GetRepository();
    const bool domainMode = newRepository && !newRepository->GetOption(LString("AuthDomain")).empty();

    std::vector<QVDB::SUserEntry> list;
    oldUsers->GetUsers(list);
    for (const QVDB::SUserEntry& entry : list) {
        try {
            const auto mapped = users.find(entry.m_ident);
            if (mapped != users.end()) {
                if (TPtr<QVDB::IUser> known = newUsers->FindByUID(LIdent(mapped->second)))
                    miniUsers.push_back(MiniUserOf(*known, mapped->second));
                else
                    Capture(LString::Formatted("The administrative user has deleted the case user %s since the last "
                                               "import attempt.",
                                               entry.m_strName.c_str()),
                            ProcInfoMgmt::eInformation);
                CXLogPPInfo("Skipping user already in the map.");
                continue;
            }
            TPtr<QVDB::IUser> oldUser = oldUsers->FindByUID(entry.m_ident);
            if (!oldUser) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain user fom source repository.");
                continue;
            }
            // A user of that user name in the new repository stands for the old one, and
            // nothing of the old user is copied. A user this import made is never found so
            // half-made: it is stored with its business, role, permissions and bookkeeping row
            // in one transaction.
            m_failedUsers.insert(entry.m_ident); // until it is mapped
            CAutoTransaction transaction(newBuilder);
            TPtr<QVDB::IUser> newUser = newUsers->FindByUsername(oldUser->GetUserName());
            if (!newUser) {
                newUser = TPtr<QVDB::IUser>(dynamic_cast<QVDB::IUser*>(newUsers->CreateEntity().Get()));
                if (!newUser) {
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to append user to target repository.");
                    ++m_mappingFailures;
                    continue;
                }
                CopyUserAttributes(*oldUser, *newUser);
                if (domainMode) {
                    // Padded, the old password no longer opens the account: the directory
                    // checks it from now on. The password itself is never logged.
                    const int detail = newUser->GetPassword().AddPadding();
                    if (detail != 0)
                        CXLogPPWarnF("Password detail: %d", detail);
                } else {
                    newUser->GetPassword().RemovePadding();
                }
                if (newUsers->Add(newUser, nullptr).IsEmpty()) {
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to append user to target repository.");
                    ++m_mappingFailures;
                    continue;
                }
                Step("user");
                if (!newBusiness->AddUser(newUser->GetIdent())) {
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to assign user to business.");
                    ++m_mappingFailures;
                    continue;
                }
                bool whole = true;
                if (TPtr<QVDB::IRole> role = oldUser->GetBusinessRole(oldBusiness))
                    whole = newUser->SetBusinessRole(newBusiness->GetIdent(), importrun::TranslateRole(*role, roles));
                std::vector<QVDB::SPermissionEntry> permissions;
                oldUser->GetBusinessPerms(oldBusiness, permissions);
                whole = whole && newUser->SetBusinessPerms(newBusiness->GetIdent(), permissions);
                if (!whole) {
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to set the user's business role or permissions.");
                    ++m_mappingFailures;
                    continue;
                }
            }
            const uint32_t number = newUser->GetIdent().ToULong();
            if (!upgrades->AddUpgradedUser(key, entry.m_ident, number) || !transaction.Commit()) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to record the imported user.");
                ++m_mappingFailures;
                continue;
            }
            m_failedUsers.erase(entry.m_ident);
            miniUsers.push_back(MiniUserOf(*newUser, number));
            users[entry.m_ident] = number;
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("An Error occurred while attempting to map users: %s", QVDB::ExceptionLogText(e).c_str());
            Capture(LString::Formatted("Failed to import the user %s: %s", entry.m_strName.c_str(), e.Info().c_str()),
                    ProcInfoMgmt::eError);
            ++m_mappingFailures;
        } catch (...) {
            CXLogPPError("An Error occurred while attempting to map users");
            ++m_mappingFailures;
        }
    }
    Capture("The import process for users has completed.", ProcInfoMgmt::eInformation);
    return true;
}

void CRepositoryImporter::EnsureUniqueGroupName(TPtr<QVDB::IQuarrelFactory>& groups, LString& name)
{
    // The factory's look-up refuses a name with a NUL, whose numbered names it would otherwise
    // cut back to the same taken name for ever; a run of taken names ends at the bound.
    const LString given = name;
    for (int tried = 0; tried < Util::kUniqueNameTries; ++tried) {
        std::vector<QVDB::SQuarrelEntry> found;
        groups->FindByName(name, found);
        if (found.empty())
            return;
        name = Util::MakeNextUniqueName(name);
    }
    name = given;
    QVDB::ThrowApplEx("CRepositoryImporter::EnsureUniqueGroupName", 0, 0,
                      LString::Formatted("No free name was found for the group %s: %d numbered names are taken.",
                                         given.c_str(), Util::kUniqueNameTries)
                          .c_str());
}

bool CRepositoryImporter::MapGroups(const LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                                    TPtr<QVDB::IUpgradeFactory>& upgrades, IdentMap& groups, const IdentMap& users,
                                    const RoleMap& roles)
{
    auto oldGroups = FactoryOf<QVDB::IQuarrelFactory>(oldBuilder);
    if (!oldGroups) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get old group factory.");
        return false;
    }
    auto newGroups = FactoryOf<QVDB::IQuarrelFactory>(newBuilder);
    if (!newGroups) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get new group factory.");
        return false;
    }
    std::vector<QVDB::SQuarrelEntry> list;
    oldGroups->GetQuarrels(list);
    for (const QVDB::SQuarrelEntry& entry : list) {
        try {
            if (groups.count(entry.m_ident)) {
                CXLogPPInfo("Skipping quarrel already in the map.");
                continue;
            }
            TPtr<QVDB::IQuarrel> oldGroup = oldGroups->FindByUID(entry.m_ident);
            if (!oldGroup) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain quarrel fom source repository.");
                continue;
            }
            std::vector<QVDB::SUserEntry> members;
            oldGroup->GetUsers(members);
            if (members.empty())
                continue;
            m_failedGroups.insert(entry.m_ident); // until it is mapped
            // A member whose own copy failed in this run would be missing from the group for
            // good: the group waits for a run that maps every member.
            if (std::any_of(members.begin(), members.end(),
                            [this](const QVDB::SUserEntry& m) { return m_failedUsers.count(m.m_ident) != 0; })) {
                Capture(LString::Formatted("Failed to import the group %s.", entry.m_strName.c_str()),
                        ProcInfoMgmt::eError);
                ++m_mappingFailures;
                continue;
            }
            // The group, its members with their roles and its bookkeeping row stand or fall
            // together.
            CAutoTransaction transaction(newBuilder);
            TPtr<QVDB::IQuarrel> newGroup(dynamic_cast<QVDB::IQuarrel*>(newGroups->CreateEntity().Get()));
            if (!newGroup) {
                Capture(LString::Formatted("Failed to import the group %s.", entry.m_strName.c_str()),
                        ProcInfoMgmt::eError);
                ++m_mappingFailures;
                continue;
            }
            LString name = oldGroup->GetName();
            EnsureUniqueGroupName(newGroups, name);
            newGroup->GetName() = name;
            newGroup->GetType() = oldGroup->GetType();
            const LIdent stored = newGroups->Add(newGroup, nullptr);
            bool whole = !stored.IsEmpty();
            for (size_t i = 0; whole && i < members.size(); ++i) {
                const QVDB::SUserEntry& member = members[i];
                const auto mapped = users.find(member.m_ident);
                if (mapped == users.end())
                    continue;
                const LIdent newMember(mapped->second);
                whole = newGroup->AddUser(newMember);
                Step("group member");
                std::vector<unsigned long> oldRoles;
                oldGroup->GetUserRoles(member.m_ident, oldRoles);
                if (oldRoles.empty())
                    continue;
                std::vector<unsigned long> newRoles;
                for (unsigned long role : oldRoles) {
                    const auto found = roles.find(static_cast<int32_t>(role));
                    if (found != roles.end())
                        newRoles.push_back(found->second);
                }
                newGroup->AddUserRoles(newMember, newRoles);
            }
            whole = whole && upgrades->AddUpgradedQuarrel(key, entry.m_ident, stored.ToULong()) && transaction.Commit();
            if (!whole) {
                // Nothing of it is kept and nothing is mapped to it: a later run tries it again.
                Capture(LString::Formatted("Failed to import the group %s.", entry.m_strName.c_str()),
                        ProcInfoMgmt::eError);
                ++m_mappingFailures;
                continue;
            }
            m_failedGroups.erase(entry.m_ident);
            groups[entry.m_ident] = stored.ToULong();
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("An Error occurred while attempting to map groups: %s", QVDB::ExceptionLogText(e).c_str());
            Capture(LString::Formatted("Failed to import the group %s: %s", entry.m_strName.c_str(), e.Info().c_str()),
                    ProcInfoMgmt::eError);
            ++m_mappingFailures;
        } catch (...) {
            CXLogPPError("An Error occurred while attempting to map groups");
            ++m_mappingFailures;
        }
    }
    Capture("The import process for groups has completed.", ProcInfoMgmt::eInformation);
    return true;
}
