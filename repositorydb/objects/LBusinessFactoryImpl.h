#pragma once
// The business factory of a repository connection (kind 1): counts, finds, adds, lists and
// rewrites the businesses of table QVBusinessEntity.
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

class CBusinessEntityQuerySet;

namespace NGDB {

class LBusinessFactoryImpl : public QVDB::IBusinessFactory, public CRepDBSimpleQuerySet {
public:
    explicit LBusinessFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    // A new business, not stored.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the businesses cannot be counted.
    int Count() override;
    QVFC::TPtr<QVDB::IBusiness> FindByUID(const QVFC::LIdent& business) override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IBusiness>& business, const QVFC::LIdent* wanted = nullptr) override;
    void GetBusinesses(std::vector<QVDB::SBusinessEntry>& list) override;
    void UpdateBusiness(const QVFC::LIdent& first, const QVFC::LIdent& second,
                        const QVFC::TPtr<QVDB::IBusiness>& business) override;

private:
    // The columns of the row as the business has them: a display name falls back to the name,
    // billable unless 'N', the legacy identifier as upper-case hex.
    static void SetRow(CBusinessEntityQuerySet& set, QVDB::IBusiness& business);
};

} // namespace NGDB
