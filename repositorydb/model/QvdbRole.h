#pragma once
// Roles with their permissions, and the factories of roles (user types and implicit roles) and
// of the permission catalogue. A role is known by its number; its entity identifier stays
// empty.
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <vector>

namespace QVDB {

class IRole : public INamedEntity {
public:
    using INamedEntity::Assign;

    IRole() = default;
    IRole(int32_t number, const QVFC::LString& name) : m_nRoleId(number) { m_strName = name; }

    int32_t& GetRoleId() { return m_nRoleId; } // RL_UID
    int32_t& GetType() { return m_nType; }     // RL_TYPE: 0 a user type, 1 an implicit role

    // The role's permissions with the catalogue's names and states, appended.
    virtual void GetPermissions(std::vector<SPermissionEntry>& permissions) = 0;
    virtual bool HasPermission(QVFC::LString service, QVFC::LString permission) = 0;
    virtual bool AddPermission(QVFC::LString service, QVFC::LString permission, int state) = 0;
    virtual bool RemovePermission(QVFC::LString service, QVFC::LString permission) = 0;
    // Sets or clears bits of the state of the role's permission row.
    virtual bool SetPermissionState(QVFC::LString service, QVFC::LString permission, int bits) = 0;
    virtual bool ClearPermissionState(QVFC::LString service, QVFC::LString permission, int bits) = 0;
    // Number and type, then name and identifier.
    virtual void Assign(const IRole& other)
    {
        m_nRoleId = other.m_nRoleId;
        m_nType = other.m_nType;
        INamedEntity::Assign(static_cast<const INamedEntity&>(other));
    }

protected:
    int32_t m_nRoleId = 0;
    int32_t m_nType = 0;
};

// Kind 16: the permission catalogue. Permissions are no entities.
class IPermissionFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = ePermissionFactory;
    IPermissionFactory() : IFactory(kKind) {}

    // Every permission with mask 0, else those that share a bit with the mask; appended.
    virtual void GetPermissions(std::vector<SPermissionEntry>& permissions, int mask) = 0;
    virtual void GetServicePerms(QVFC::LString service, std::vector<SPermissionEntry>& permissions) = 0;
    // A catalogue row of the entry's service, permission and name, stored with state 0.
    virtual bool Add(const SPermissionEntry& entry) = 0;
};

// Kind 17.
class IRoleFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eRoleFactory;
    IRoleFactory() : IFactory(kKind) {}

    // The user types (type 0), or every role; appended.
    virtual void GetRoles(std::vector<SRoleEntry>& roles) = 0;
    virtual void GetAllRoles(std::vector<SRoleEntry>& roles) = 0;
    // Empty when no role has the number.
    virtual QVFC::TPtr<IRole> FindByUID(int number) = 0;
    // Stores a new role row from the role's name and type; answers the number the server gave
    // it (also set on the role), or -1.
    virtual int Add(const QVFC::TPtr<IRole>& role) = 0;
};

} // namespace QVDB
