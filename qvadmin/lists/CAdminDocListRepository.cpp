#include "qvadmin/lists/CAdminDocListRepository.h"

#include "qvadmin/document/CAdminDoc.h"

#include <cctype>

std::string CAdminDocListRepository::FoldedName(const QVFC::LString& name)
{
    // The whole text: a name cut at a NUL would be another user's.
    std::string folded;
    for (char c : name)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool CAdminDocListRepository::FindUserByName(const QVFC::LString& name, QVFC::LIdent& user)
{
    if (!m_bUsersIndexed) {
        m_bUsersIndexed = true;
        for (const auto& [ident, entry] : m_doc.m_mapUsers)
            m_users.emplace(FoldedName(entry.m_strUserName), entry.m_ident);
    }
    const auto found = m_users.find(FoldedName(name));
    if (found == m_users.end())
        return false;
    user = found->second;
    return true;
}

bool CAdminDocListRepository::HasUser(const QVFC::LIdent& user)
{
    return m_doc.m_mapUsers.count(user) != 0;
}

bool CAdminDocListRepository::HasQuarrelNamed(const QVFC::LString& name)
{
    if (!m_bQuarrelsIndexed) {
        m_bQuarrelsIndexed = true;
        for (const auto& [ident, entry] : m_doc.m_mapQuarrels)
            m_quarrels.insert(FoldedName(entry.m_strName));
    }
    return m_quarrels.count(FoldedName(name)) != 0;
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
