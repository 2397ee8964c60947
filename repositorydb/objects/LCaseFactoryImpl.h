#pragma once
// The case factory of a repository connection: new case entities, one case by id, the case
// lists by name, matter, number, user and location, additions, and the counts of cases.
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LCaseFactoryImpl : public QVDB::ICaseFactory, public CRepDBSimpleQuerySet {
public:
    explicit LCaseFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override;
    QVFC::TPtr<QVDB::ICase> FindByUID(const QVFC::LIdent& caseIdent) override;
    void FindByName(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByMatter(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByNumber(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByLocation(QVFC::LString& location, std::vector<QVDB::SCaseEntry>& list) override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ICase>& theCase, const QVFC::LIdent* existing = nullptr) override;
    void GetCases(std::vector<QVDB::SCaseEntry>& list) override;
    size_t ReadCases(const std::function<void(QVDB::SCaseEntry&)>& take) override;
    int CountAssociated() override;
    int CountWithState(int32_t mask) override;

private:
    void ReadList(const CString& sql, std::vector<QVDB::SCaseEntry>& list, const char* origin,
                  const std::vector<_variant_t>& params = {});
    // Each row of the text to `take`, after `opened` with the number of rows; the number of rows.
    size_t ReadEach(const CString& sql, const char* origin, const std::vector<_variant_t>& params,
                    const std::function<void(size_t)>& opened, const std::function<void(QVDB::SCaseEntry&)>& take);
    void FindByPattern(const char* column, QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list,
                       const char* origin);
    int ReadCount(const CString& sql, const char* column, const char* origin);
};

} // namespace NGDB
