#pragma once
// The session-report factory of a repository connection (kind 24): the reports made in client
// sessions, each known by its GUID text and type number.
#include "repositorydb/model/QvdbWebSession.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LWebSessionReportFactoryImpl : public QVDB::IWebSessionReportFactory, public CRepDBSimpleQuerySet {
public:
    explicit LWebSessionReportFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IWebSessionReport>& report) override;
    void GetReportsOfType(std::vector<QVDB::SWebSessionReportEntry>& list, const QVFC::LString& sessionId,
                          int type) override;
    int GetReportType(const QVFC::LString& sessionId, const QVFC::LString& reportGuid) override;
    void GetReports(std::vector<QVDB::SWebSessionReportEntry>& list, const QVFC::LString& sessionId) override;
    void DeleteReports(const QVFC::LString& sessionId) override;

private:
    void ReadEntries(const char* origin, const CString& sql, const std::vector<_variant_t>& params,
                     std::vector<QVDB::SWebSessionReportEntry>& list);
};

} // namespace NGDB
