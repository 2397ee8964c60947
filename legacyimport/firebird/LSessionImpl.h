#pragma once
// A session of a version 9 or 10 repository (a row of QVSession): its users through the
// repository's procedures and its groups (QVSessionQuarrel). The record is never written back.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbListEntries.h"

namespace FBDB {

class LSessionImpl : public QVDB::ISession, public DBImpl {
public:
    explicit LSessionImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}
    ~LSessionImpl() override;

    bool Store() override { return false; }
    bool Delete() override;
    bool AddUser(const QVFC::LIdent& user);
    bool RemoveUser(const QVFC::LIdent& user);
    // The session's groups of type 0, each with type 0.
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list);
    bool AddQuarrel(const QVFC::LIdent& group);
    // True also when the group was not linked.
    bool RemoveQuarrel(const QVFC::LIdent& group);
    // The further identifier of the record: never kept here.
    QVFC::LIdent GetFurtherIdent() const { return {}; }
};

} // namespace FBDB
