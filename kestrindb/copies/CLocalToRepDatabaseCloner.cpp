/*
 * Makes a copy with kept ids belong to a single user. The constructor installs a sub-field handler
 * built from that user's id, and CloneRelation leaves each relation to the base class except the
 * user table, for which it inserts one row filled from m_user.
 */
#include "kestrindb/copies/CLocalToRepDatabaseCloner.h"

#include "kestrindb/content/CGuidAndUserSubFieldHandler.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>

CLocalToRepDatabaseCloner::CLocalToRepDatabaseCloner(const CKestrinUserBase& user)
    : CKestrinDBCloner(true), m_user(user)
{
    m_pHandler = std::make_unique<CGuidAndUserSubFieldHandler>(user.GetUserId());
}

void CLocalToRepDatabaseCloner::CloneRelation(CCorvantisDB* source, CCorvantisDB* target,
                                              const CTableIdRelation& relation, ICXCloneProgress* progress)
{
    if (relation.GetFirst() != KestrinSchema::QVUSER) {
        CKestrinDBCloner::CloneRelation(source, target, relation, progress);
        return;
    }
    // A case without its user would name a user it does not hold in every row it copied: the
    // copy fails instead.
    CUserQuerySet users(m_pTarget, nullptr);
    // The set stands on m_pTarget, not on the target argument, so the base class must have set
    // that pointer before this relation is reached. The source argument is not read here.
    if (!users.Open(true)) {
        const char* text = "CLocalToRepDatabaseCloner:: Unable to open user table.";
        CXLogPPError(text);
        ThrowCXExceptionFn(3, text, __FILE__, __LINE__, "%s", "");
    }
    users.SetFromUser(m_user);
    if (!users.AddNew()) {
        char text[512];
        std::snprintf(text, sizeof text, "CLocalToRepDatabaseCloner:: Unable to save repository user. ID(%d) UserName(%s)",
                      m_user.GetUserId(), m_user.GetUserName().c_str());
        CXLogPPError(text);
        ThrowCXExceptionFn(3, text, __FILE__, __LINE__, "%s", "");
    }
}
