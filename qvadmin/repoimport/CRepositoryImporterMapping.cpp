// The mapping phases of an import: custom roles, users and groups of the old repository copied
// into the new one (or matched there), each recorded in the bookkeeping as soon as it is stored
// so that a later run reuses it.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/qvdb/QvdbException.h"
#include "qvadmin/repoimport/CRepositoryImporterRun.h"
#include "qvadmin/base/Util.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;
using importrun::FactoryOf;

bool CRepositoryImporter::MapRoles(const LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                                   TPtr<QVDB::IUpgradeFactory>& upgrades, RoleMap& roles)
{
    auto oldRoles = FactoryOf<QVDB::IRoleFactory>(oldBuilder, 17);
    if (!oldRoles) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get old role factory.");
        return false;
    }
    auto newRoles = FactoryOf<QVDB::IRoleFactory>(newBuilder, 17);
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
        TPtr<QVDB::IRole> newRole(dynamic_cast<QVDB::IRole*>(newRoles->CreateEntity().Get()));
        if (!newRole) {
            Capture(LString::Formatted("Failed to import the user role %s.", entry.m_strName.c_str()),
                    ProcInfoMgmt::eError);
            continue;
        }
        newRole->GetName() = oldRole->GetName();
        newRole->GetType() = oldRole->GetType();
        const int number = newRoles->Add(newRole);
        if (number < 0) {
            // Not stored: nothing may be mapped to it, and a later run tries the role again.
            Capture(LString::Formatted("Failed to import the user role %s.", entry.m_strName.c_str()),
                    ProcInfoMgmt::eError);
            continue;
        }
        roles[entry.m_nId] = static_cast<uint32_t>(number);
        upgrades->AddUpgradedRole(key, entry.m_nId, static_cast<unsigned long>(number));
        std::vector<QVDB::SPermissionEntry> permissions;
        oldRole->GetPermissions(permissions);
        for (const QVDB::SPermissionEntry& p : permissions)
            newRole->AddPermission(p.m_strServiceId, p.m_strPermissionId, p.m_nState);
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
    auto oldUsers = FactoryOf<QVDB::IUserFactory>(oldBuilder, 2);
    auto newUsers = FactoryOf<QVDB::IUserFactory>(newBuilder, 2);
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
            // nothing of the old user is copied.
            TPtr<QVDB::IUser> newUser = newUsers->FindByUsername(oldUser->GetUserName());
            if (!newUser) {
                newUser = TPtr<QVDB::IUser>(dynamic_cast<QVDB::IUser*>(newUsers->CreateEntity().Get()));
                if (!newUser) {
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to append user to target repository.");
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
                    continue;
                }
                if (!newBusiness->AddUser(newUser->GetIdent())) {
                    // Left unmapped: a later run finds the user by its user name.
                    CXLOG_REPORT(CXLOG_ERROR, "Unable to assign user to business.");
                    continue;
                }
                if (TPtr<QVDB::IRole> role = oldUser->GetBusinessRole(oldBusiness))
                    newUser->SetBusinessRole(newBusiness->GetIdent(), importrun::TranslateRole(*role, roles));
                std::vector<QVDB::SPermissionEntry> permissions;
                oldUser->GetBusinessPerms(oldBusiness, permissions);
                newUser->SetBusinessPerms(newBusiness->GetIdent(), permissions);
            }
            const uint32_t number = newUser->GetIdent().ToULong();
            miniUsers.push_back(MiniUserOf(*newUser, number));
            users[entry.m_ident] = number;
            upgrades->AddUpgradedUser(key, entry.m_ident, number);
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("An Error occurred while attempting to map users: %s, type=%d, code=%d", e.Info().c_str(),
                          static_cast<int>(e.Type()), e.ErrorCode());
        } catch (...) {
            CXLogPPError("An Error occurred while attempting to map users");
        }
    }
    Capture("The import process for users has completed.", ProcInfoMgmt::eInformation);
    return true;
}

void CRepositoryImporter::EnsureUniqueGroupName(TPtr<QVDB::IQuarrelFactory>& groups, LString& name)
{
    for (;;) {
        std::vector<QVDB::SQuarrelEntry> found;
        groups->FindByName(name, found);
        if (found.empty())
            return;
        name = Util::MakeNextUniqueName(name);
    }
}

bool CRepositoryImporter::MapGroups(const LIdent& key, Builder& oldBuilder, Builder& newBuilder,
                                    TPtr<QVDB::IUpgradeFactory>& upgrades, IdentMap& groups, const IdentMap& users,
                                    const RoleMap& roles)
{
    auto oldGroups = FactoryOf<QVDB::IQuarrelFactory>(oldBuilder, 6);
    if (!oldGroups) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get old group factory.");
        return false;
    }
    auto newGroups = FactoryOf<QVDB::IQuarrelFactory>(newBuilder, 6);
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
            TPtr<QVDB::IQuarrel> newGroup(dynamic_cast<QVDB::IQuarrel*>(newGroups->CreateEntity().Get()));
            if (!newGroup) {
                Capture(LString::Formatted("Failed to import the group %s.", entry.m_strName.c_str()),
                        ProcInfoMgmt::eError);
                continue;
            }
            LString name = oldGroup->GetName();
            EnsureUniqueGroupName(newGroups, name);
            newGroup->GetName() = name;
            newGroup->GetType() = oldGroup->GetType();
            const LIdent stored = newGroups->Add(newGroup, nullptr);
            if (stored.IsEmpty()) {
                // Not stored: nothing is mapped to it, and a later run tries the group again.
                Capture(LString::Formatted("Failed to import the group %s.", entry.m_strName.c_str()),
                        ProcInfoMgmt::eError);
                continue;
            }
            groups[entry.m_ident] = stored.ToULong();
            upgrades->AddUpgradedQuarrel(key, entry.m_ident, stored.ToULong());
            for (const QVDB::SUserEntry& member : members) {
                const auto mapped = users.find(member.m_ident);
                if (mapped == users.end())
                    continue;
                const LIdent newMember(mapped->second);
                newGroup->AddUser(newMember);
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
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("An Error occurred while attempting to map groups: %s, type=%d, code=%d", e.Info().c_str(),
                          static_cast<int>(e.Type()), e.ErrorCode());
        } catch (...) {
            CXLogPPError("An Error occurred while attempting to map groups");
        }
    }
    Capture("The import process for groups has completed.", ProcInfoMgmt::eInformation);
    return true;
}
