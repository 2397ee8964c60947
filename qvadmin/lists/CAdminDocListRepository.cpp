#include "qvadmin/lists/CAdminDocListRepository.h"

#include "qvadmin/document/CAdminDoc.h"

bool CAdminDocListRepository::FindUserByName(const QVFC::LString& name, QVFC::LIdent& user)
{
    const QVDB::SUserEntryEx* entry = m_doc.GetUserNameEntry(name);
    if (!entry)
        return false;
    user = entry->m_ident;
    return true;
}

bool CAdminDocListRepository::HasUser(const QVFC::LIdent& user)
{
    return m_doc.m_mapUsers.count(user) != 0;
}

bool CAdminDocListRepository::HasQuarrelNamed(const QVFC::LString& name)
{
    return m_doc.GetQuarrelNameEntry(name) != nullptr;
}

QVFC::LIdent CAdminDocListRepository::MapV8User(const QVFC::LString& legacyGuid)
{
    QVFC::TPtr<QVDB::IUserFactory> users = m_doc.GetUserFactory();
    return users ? users->MapToUID(legacyGuid) : QVFC::LIdent();
}

int CAdminDocListRepository::FindUserType(const QVFC::LString& name)
{
    return m_doc.GetRoleIdByName(name);
}
