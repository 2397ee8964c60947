#pragma once
// The report factory of a repository connection (kind 25): writes the administrator audit rows
// of the case-moving client, which carry the comment "Ferrowin", and renames the affected item
// of the row it added last.
#include "repositorydb/model/QvdbReport.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <cstdint>

namespace NGDB {

class LReportFactoryImpl : public QVDB::IReportFactory, public CRepDBSimpleQuerySet {
public:
    explicit LReportFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    // The entry's event names the category by its number; any other text is refused.
    bool AddAdminAudit(QVDB::SAdminAuditEntry entry) override;
    bool UpdateAdminAuditItemName(QVDB::SAdminAuditEntry entry) override;

    uint32_t GetLastAddedId() const { return m_nLastAdded; }

private:
    // 0 matches no row: AA_UID is the table's key.
    uint32_t m_nLastAdded = 0;
};

} // namespace NGDB
