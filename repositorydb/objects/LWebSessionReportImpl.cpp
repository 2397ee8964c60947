/*
 * Updates or deletes a single report row, found by the row number in m_ident, which therefore has
 * to be set before either call.
 */
#include "repositorydb/objects/LWebSessionReportImpl.h"

#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"

namespace NGDB {

LWebSessionReportImpl::LWebSessionReportImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

bool LWebSessionReportImpl::Store()
{
    // The session id is bound through SessionGuidText, the same conversion the report factory uses
    // when it searches by session.
    return Execute("UPDATE QVWebSessionReport SET WSR_SESSIONID = ?, WSR_REPORTGUID = ?, WSR_REPORTTYPE = ? WHERE "
                   "WSR_ID = ?;",
                   {_variant_t(SessionGuidText(m_strSessionId)),
                    _variant_t(static_cast<const std::string&>(m_strReportGuid)), _variant_t(m_nReportType),
                    _variant_t(RowNumber(m_ident))});
}

bool LWebSessionReportImpl::Delete()
{
    return Execute("DELETE FROM QVWebSessionReport WHERE WSR_ID = ?;", {_variant_t(RowNumber(m_ident))});
}

} // namespace NGDB
