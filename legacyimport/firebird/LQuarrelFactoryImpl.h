#pragma once
// The groups of a version 9 or 10 repository (QVQuarrel): counted (type 0), found by number,
// by exact name and by member, listed and added. The lists leave out the groups of type 1, each
// of which stands for one case.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbQuarrel.h"

namespace FBDB {

class LQuarrelFactoryImpl : public QVDB::IQuarrelFactory, public DBImpl {
public:
    explicit LQuarrelFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LQuarrelImpl on this factory's handle; the caller sets its type.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // The groups of type 0; -1 when the count gave no row.
    int Count() override;
    QVFC::TPtr<QVDB::IQuarrel> FindByUID(const QVFC::LIdent& group) override;
    void FindByName(const QVFC::LString& name, std::vector<QVDB::SQuarrelEntry>& groups) override;
    void FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SQuarrelEntry>& groups) override;
    // With a wanted identifier: that number unless a group has it (then nothing is written);
    // without: the next QUARREL_UID_GEN number. Gives the identifier of the number written,
    // empty when none could be drawn. The group object is not changed and no name is checked.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IQuarrel>& group, const QVFC::LIdent* wanted = nullptr) override;
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& groups) override;

private:
    void List(const char* origin, const char* sql, const QVFC::LString* text, std::vector<QVDB::SQuarrelEntry>& groups);
};

} // namespace FBDB
