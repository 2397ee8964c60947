#pragma once
// The report factory (kind 25): administrator audit rows of the case-moving client.
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbUser.h"

namespace QVDB {

class IReportFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eReportFactory;
    IReportFactory() : IFactory(kKind) {}
    QVFC::TPtr<IEntity> CreateEntity() override { return {}; }
    int Count() override { return 0; }

    // Adds a row and remembers its identifier; true when the statement ran.
    virtual bool AddAdminAudit(SAdminAuditEntry entry) = 0;
    // Sets the affected item of the row this factory added last.
    virtual bool UpdateAdminAuditItemName(SAdminAuditEntry entry) = 0;
};

} // namespace QVDB
