#pragma once
// One report made in a client session: a row of QVWebSessionReport.
#include "repositorydb/model/QvdbWebSession.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LWebSessionReportImpl : public QVDB::IWebSessionReport, public CRepDBSimpleQuerySet {
public:
    explicit LWebSessionReportImpl(const QVFC::TPtr<IDatabase>& database);

    // Rewrites the report's own row.
    bool Store() override;
    bool Delete() override;
};

} // namespace NGDB
