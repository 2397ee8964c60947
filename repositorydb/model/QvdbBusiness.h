#pragma once
// The repository interfaces of businesses (the firms users belong to): the business entity
// with its members, and the business factory (kind 1).
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <vector>

namespace QVDB {

class IBusiness : public INamedEntity {
public:
    // Appends the members (identifier and display name, number -1).
    virtual void GetUsers(std::vector<SUserEntry>& list) = 0;
    // Appends the members whose business role grants the permission of the scope; a member
    // granted it by several role rows is listed once per row.
    virtual void GetUsersWithPerm(const QVFC::LString& scope, const QVFC::LString& permission,
                                  std::vector<SUserEntry>& list) = 0;
    // Whether that member, or any member, is among those GetUsersWithPerm lists; the repository
    // answers from one member's rows or from the first match, not from the whole list.
    virtual bool UserHasPerm(const QVFC::LIdent& user, const QVFC::LString& scope, const QVFC::LString& permission)
    {
        std::vector<SUserEntry> list;
        GetUsersWithPerm(scope, permission, list);
        for (const SUserEntry& entry : list)
            if (entry.m_ident == user)
                return true;
        return false;
    }
    virtual bool AnyUserHasPerm(const QVFC::LString& scope, const QVFC::LString& permission)
    {
        std::vector<SUserEntry> list;
        GetUsersWithPerm(scope, permission, list);
        return !list.empty();
    }
    // A member already counts as added.
    virtual bool AddUser(const QVFC::LIdent& user) = 0;
    virtual bool RemoveUser(const QVFC::LIdent& user) = 0;

    QVFC::LString& GetAddress1() { return m_strAddress1; }       // BE_ADDRESS1
    QVFC::LString& GetAddress2() { return m_strAddress2; }       // BE_ADDRESS2
    QVFC::LString& GetSuburb() { return m_strSuburb; }           // BE_SUBURB
    QVFC::LString& GetCity() { return m_strCity; }               // BE_CITY
    QVFC::LString& GetPostcode() { return m_strPostcode; }       // BE_POSTCODE
    QVFC::LString& GetCountry() { return m_strCountry; }         // BE_COUNTRY
    QVFC::LString& GetPhone() { return m_strPhone; }             // BE_PHONE
    QVFC::LString& GetFax() { return m_strFax; }                 // BE_FAX
    QVFC::LString& GetDisplayName() { return m_strDisplayName; } // BE_DISPLAYNAME
    char& GetType() { return m_cType; }                          // BE_TYPE, one character
    char& GetBillable() { return m_cBillable; }                  // BE_BILLABLE: 'N' not billable
    QVFC::LIdent& GetLegacyIdent() { return m_legacyIdent; }     // BE_QVC_BEUID, upper-case hex

protected:
    QVFC::LString m_strAddress1, m_strAddress2, m_strSuburb, m_strCity, m_strPostcode, m_strCountry, m_strPhone,
        m_strFax, m_strDisplayName;
    char m_cType = 0;
    char m_cBillable = 'Y';
    QVFC::LIdent m_legacyIdent;
};

class IBusinessFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eBusinessFactory;
    IBusinessFactory() : IFactory(kKind) {}

    // Empty when there is no row.
    virtual QVFC::TPtr<IBusiness> FindByUID(const QVFC::LIdent& business) = 0;
    // With a wanted identifier: that identifier when its row exists, else empty; nothing is
    // written either way. Without: the new row's identifier, empty on failure.
    virtual QVFC::LIdent Add(const QVFC::TPtr<IBusiness>& business, const QVFC::LIdent* wanted = nullptr) = 0;
    // Appends every business, in table order.
    virtual void GetBusinesses(std::vector<SBusinessEntry>& list) = 0;
    // Rewrites the business's row; the two identifiers are not used.
    virtual void UpdateBusiness(const QVFC::LIdent& first, const QVFC::LIdent& second,
                                const QVFC::TPtr<IBusiness>& business) = 0;
};

} // namespace QVDB
