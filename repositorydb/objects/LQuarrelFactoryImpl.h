#pragma once
// The group factory of a repository connection (kind 6): new group entities, finds by
// identifier, name and user, the list of groups, adding a group with a unique name, and the
// count of named groups. A case's implicit groups (type 1) are never listed or matched.
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LQuarrelFactoryImpl : public QVDB::IQuarrelFactory, public CRepDBSimpleQuerySet {
public:
    explicit LQuarrelFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    // A new group of type 0, not stored.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // Groups of type 0 only; -1 when they cannot be counted.
    int Count() override;
    QVFC::TPtr<QVDB::IQuarrel> FindByUID(const QVFC::LIdent& group) override;
    void FindByName(const QVFC::LString& name, std::vector<QVDB::SQuarrelEntry>& groups) override;
    void FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SQuarrelEntry>& groups) override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IQuarrel>& group, const QVFC::LIdent* existing = nullptr) override;
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& groups) override;

private:
    void ReadEntries(const char* origin, const CString& sql, std::vector<QVDB::SQuarrelEntry>& groups,
                     const std::vector<_variant_t>& params = {});
};

} // namespace NGDB
