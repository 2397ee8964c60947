/*
 * Compares and copies identifiers and names, the named forms building on the plain ones.
 */
#include "repositorydb/model/QvdbEntity.h"

namespace QVDB {

bool IEntity::IsSame(const IEntity& other) const
{
    return m_ident == other.m_ident;
}

void IEntity::Assign(const IEntity& other)
{
    m_ident = other.m_ident;
}

bool INamedEntity::IsSame(const INamedEntity& other) const
{
    return IEntity::IsSame(other) && m_strName == other.m_strName;
}

void INamedEntity::Assign(const INamedEntity& other)
{
    m_strName = other.m_strName;
    // The cast picks the IEntity overload; without it this function would call itself endlessly.
    Assign(static_cast<const IEntity&>(other));
}

} // namespace QVDB
