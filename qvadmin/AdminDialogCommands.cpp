/*
 * Supplies the process-wide command table and the default functions it starts with. Callers go
 * through the table's members, and the defaults reach the repository through the document's
 * factories. Both creating functions take a factory, make an entity, cast it to its interface,
 * fill in its fields and add it.
 */
#include "qvadmin/AdminDialogCommands.h"

#include "qvadmin/CAdminDoc.h"
#include "qvadmin/CAutoTransaction.h"
#include "qvadmin/CEntity.h"
#include "repositorydb/QvdbQuarrel.h"
#include "repositorydb/QvdbUser.h"

using QVFC::LIdent;
using QVFC::TPtr;

SAdminDialogCommands& AdminDialogCommands()
{
    // Handed out by reference, so a member that is replaced stays replaced for later callers until
    // it is put back.
    static SAdminDialogCommands commands{AdminDialogDefaults::CreateUser, AdminDialogDefaults::CreateQuarrel,
                                         AdminDialogDefaults::SelectEntity};
    return commands;
}

namespace AdminDialogDefaults {

LIdent CreateUser(CAdminDoc& doc, const QVDB::SUserEntryEx& entry, const char* password, int role,
                  const std::vector<QVDB::SPermissionEntry>& permissions, const QVFC::LString&)
{
    TPtr<QVDB::IUserFactory> users = doc.GetUserFactory();
    if (!users)
        return {};
    CAutoTransaction transaction(doc.GetFactoryBuilder());
    // The cast gives null for an entity of another type as well as for a missing one, so one check
    // covers both.
    TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
    if (!user)
        return {};
    user->GetFirstName() = entry.m_strFirstName;
    user->GetLastName() = entry.m_strLastName;
    user->GetUserName() = entry.m_strUserName;
    user->GetEmail() = entry.m_strEmail;
    user->GetState() = entry.m_cState;
    // A null password becomes an empty one here, whereas the document's UpdateUser takes null as
    // leaving the password alone.
    user->GetPassword().SetClearText(password ? password : "");
    // A step that answers false leaves the transaction to roll back: no user without its
    // business, role or permissions.
    const LIdent id = users->Add(user, nullptr);
    if (id.IsEmpty() || !user->AddBusiness(doc.m_businessId))
        return {};
    // Role 0 is a real value and is written; only a negative role, such as -1, skips this call.
    if (role >= 0 && !user->SetBusinessRole(doc.m_businessId, role))
        return {};
    if (!user->SetBusinessPerms(doc.m_businessId, permissions))
        return {};
    // The identifier is given out only once the commit has succeeded.
    return transaction.Commit() ? id : LIdent();
}

LIdent CreateQuarrel(CAdminDoc& doc, const QVDB::SQuarrelEntry& entry)
{
    TPtr<QVDB::IQuarrelFactory> groups = doc.GetQuarrelFactory();
    if (!groups)
        return {};
    TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups->CreateEntity().Get()));
    if (!group)
        return {};
    group->GetName() = entry.m_strName;
    group->GetType() = entry.m_nType;
    return groups->Add(group);
}

void SelectEntity(CAdminDoc& doc, const CEntity& entity)
{
    doc.SelectEntity(entity);
}

} // namespace AdminDialogDefaults
