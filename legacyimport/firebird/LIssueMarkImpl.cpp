/*
 * Answers a mark's lock question by passing its case and owner identifiers to OwnerOfflineFlag.
 */
#include "legacyimport/firebird/LIssueMarkImpl.h"

#include "legacyimport/firebird/LAnnotationImpl.h"

namespace FBDB {

int LIssueMarkImpl::Lock(QVFC::LIdent&)
{
    return OwnerOfflineFlag(Handle("IIssueMark::Lock"), "IIssueMark::Lock", m_caseIdent, m_ownerIdent);
}

} // namespace FBDB
