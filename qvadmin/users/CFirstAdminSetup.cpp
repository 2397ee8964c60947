/*
 * Sets up the first administrator of an empty repository. CFirstAdminDlgLogic::Accept tidies and
 * checks the typed fields, and AddAdminUser then writes the account, its membership of the
 * business, its rights and its user type before a single commit. AddBusiness has to come first
 * when the repository has no business; it returns only success, so the caller must find the new
 * identifier itself. AddAdminUser counts the users again and does not rely on an earlier
 * HasNoUsers, and it is the only function here that catches repository exceptions.
 */
#include "qvadmin/users/CFirstAdminSetup.h"

#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/users/PasswordRule.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"

#include <algorithm>
#include <vector>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// The overwrite has to come before clear(): afterwards begin() to end() is an empty range and the
// fill would touch nothing.
void Wipe(LString& text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// A null builder gives a null factory, so callers need to test only the result.
TPtr<QVDB::IUserFactory> UserFactory(const TPtr<QVDB::IFactoryBuilder>& builder)
{
    return builder ? builder->GetFactoryOf<QVDB::IUserFactory>()
                   : TPtr<QVDB::IUserFactory>();
}

// The user type an administrator is given: the one the version 8 import gives its
// administrators, whose role carries the annotation right that case replication needs. Joining
// the business alone would leave the default type, under which the user window clears the
// account's own "Replicate Case". -1 when the repository has no such type.
constexpr const char* kAdministratorType = "Case Manager";

// Needs a non-null builder; AddAdminUser calls it only after UserFactory has returned a factory,
// which proves that. The name must match exactly and the first match wins. A missing role factory
// also answers -1.
int AdministratorRole(const TPtr<QVDB::IFactoryBuilder>& builder)
{
    TPtr<QVDB::IRoleFactory> roles = builder->GetFactoryOf<QVDB::IRoleFactory>();
    if (!roles)
        return -1;
    std::vector<QVDB::SRoleEntry> types;
    roles->GetRoles(types);
    for (const QVDB::SRoleEntry& type : types)
        if (type.m_strName == kAdministratorType)
            return type.m_nId;
    return -1;
}

} // namespace

void SFirstAdminFields::ClearPasswords()
{
    Wipe(m_strPassword);
    Wipe(m_strConfirmation);
}

bool CFirstAdminDlgLogic::Accept()
{
    m_strError.clear();
    // The trimmed texts are written back, so the checks below and the later account use the same
    // values; a user name of blanks only becomes empty and is refused. The passwords are not
    // trimmed, because blanks in them count.
    m_fields.m_strUserName = Trimmed(m_fields.m_strUserName);
    m_fields.m_strFirstName = Trimmed(m_fields.m_strFirstName);
    m_fields.m_strLastName = Trimmed(m_fields.m_strLastName);
    // Only the first failing check is reported. One of the two names is enough, and the
    // confirmation is compared only once the length is allowed.
    if (m_fields.m_strUserName.empty())
        m_strError = "Please enter the administrator's user name.";
    else if (m_fields.m_strFirstName.empty() && m_fields.m_strLastName.empty())
        m_strError = "Please enter the administrator's first or last name.";
    else if (!PasswordRule::IsAllowedLength(m_fields.m_strPassword))
        m_strError = "The password must be 6 to 20 characters long.";
    else if (m_fields.m_strPassword != m_fields.m_strConfirmation)
        m_strError = "The password and its confirmation differ.";
    return m_strError.empty();
}

namespace FirstAdminSetup {

bool HasNoUsers(const TPtr<QVDB::IFactoryBuilder>& builder)
{
    const TPtr<QVDB::IUserFactory> users = UserFactory(builder);
    return users && users->Count() == 0;
}

bool AddBusiness(const TPtr<QVDB::IFactoryBuilder>& builder, const LString& name)
{
    TPtr<QVDB::IBusinessFactory> businesses = builder->GetFactoryOf<QVDB::IBusinessFactory>();
    if (!businesses)
        return false;
    // The cast gives null when the factory's entity is not a business, and that counts as failure.
    TPtr<QVDB::IBusiness> business(dynamic_cast<QVDB::IBusiness*>(businesses->CreateEntity().Get()));
    if (!business)
        return false;
    business->GetName() = name;
    business->GetDisplayName() = name;
    const LIdent added = businesses->Add(business);
    if (added.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "The business entity could not be added");
        return false;
    }
    CXLogPPInfoF("Business entity '%s' added", name.c_str());
    return true;
}

bool AddAdminUser(const TPtr<QVDB::IFactoryBuilder>& builder, const LIdent& business, const SFirstAdminFields& fields,
                  LIdent& user)
{
    // Emptied at the start and set only after the commit, so a false result leaves no identifier
    // behind.
    user = LIdent();
    const TPtr<QVDB::IUserFactory> users = UserFactory(builder);
    if (!users)
        return false;
    try {
        if (users->Count() != 0) {
            CXLogPPInfo("User ERROR - Repository has existing users.");
            return false;
        }
        TPtr<QVDB::IUser> account(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
        if (!account)
            return false;
        account->GetFirstName() = fields.m_strFirstName;
        account->GetLastName() = fields.m_strLastName;
        account->GetUserName() = fields.m_strUserName;
        account->GetPassword().SetClearText(fields.m_strPassword);
        account->GetState() = 'A';

        // Opened before the first write. Each failure below returns without reaching Commit().
        CAutoTransaction transaction(builder);
        const LIdent added = users->Add(account, nullptr);
        if (added.IsEmpty())
            return false;
        const std::vector<QVDB::SPermissionEntry> rights = {{"TM", "ADM", "", 3}, {"TM", "CXR", "", 3}};
        // The membership comes first: if it fails, the short circuit skips the rights that refer
        // to it.
        if (!account->AddBusiness(business) || !account->SetBusinessPerms(business, rights))
            return false;
        // A missing user type only logs a warning and the account is still made; a type that
        // exists but cannot be assigned ends the creation.
        if (const int role = AdministratorRole(builder); role < 0)
            CXLogPPWarnF("The repository has no user type '%s'; the first administrator keeps the default one",
                         kAdministratorType);
        else if (!account->SetBusinessRole(business, role))
            return false;
        if (!transaction.Commit())
            return false;
        user = added;
        CXLogPPInfoF("The first administrator '%s' was created", fields.m_strUserName.c_str());
        return true;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        return false;
    }
}

} // namespace FirstAdminSetup
