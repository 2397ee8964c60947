#pragma once
// The business entities of a version 9 or 10 repository (QVBusinessEntity): counted, found,
// added, listed, and one merged into another.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbBusiness.h"

namespace FBDB {

class LBusinessFactoryImpl : public QVDB::IBusinessFactory, public DBImpl {
public:
    explicit LBusinessFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LBusinessImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;
    // A row with an empty be_name is named by its display name.
    QVFC::TPtr<QVDB::IBusiness> FindByUID(const QVFC::LIdent& business) override;
    // Writes the row under the wanted identifier (the business's own when none is given) unless
    // a row has it already; gives that identifier, empty for an empty business pointer.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IBusiness>& business, const QVFC::LIdent* wanted = nullptr) override;
    void GetBusinesses(std::vector<QVDB::SBusinessEntry>& list) override;
    // Merges the source business into the target (made first when missing): members not yet in
    // the target, roles, cases, sessions and log rows move; then the source's rows go. One
    // transaction: all of it or nothing.
    void UpdateBusiness(const QVFC::LIdent& source, const QVFC::LIdent& target,
                        const QVFC::TPtr<QVDB::IBusiness>& business) override;
};

} // namespace FBDB
