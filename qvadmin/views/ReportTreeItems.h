#pragma once
// What the user, case and group report trees say of their items alike: the hover texts of a
// case and of a user, a user's entity as the trees name it, and the one entity a selection acts
// on.
#include "qvadmin/document/CEntity.h"

#include <string>
#include <vector>

namespace reporttree {

inline std::string CaseTip(const QVDB::SCaseEntry& c)
{
    return "Case: " + c.m_strName + "\nPath: " + c.m_strLocation + "\nClient-Matter: " + c.m_strClientRef;
}

inline std::string UserTip(const QVDB::SUserEntryEx& u)
{
    return "User: " + u.m_strDisplayName + "\nUsername: " + u.m_strUserName + "\nUser Type: " + u.m_strRoleName;
}

// A user item stands for the user by the display name it shows.
inline CEntity UserEntity(const QVDB::SUserEntryEx& u)
{
    return CEntity(CEntity::eUser, u.m_ident, u.m_strDisplayName.c_str());
}

// The first selected item that stands for an entity (folders stand for none).
template <class Item, class EntityOfFn>
CEntity FirstEntity(const std::vector<Item>& selected, EntityOfFn entityOf)
{
    for (Item item : selected) {
        const CEntity entity = entityOf(item);
        if (entity.m_nType != CEntity::eNone)
            return entity;
    }
    return {};
}

} // namespace reporttree
