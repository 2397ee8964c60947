#pragma once
// What the case and group report trees say of their items alike: the hover texts of a case and
// of a user, and the one entity a selection acts on.
#include "qvadmin/document/CAdminDoc.h"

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
