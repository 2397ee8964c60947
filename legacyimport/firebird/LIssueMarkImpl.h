#pragma once
// An issue mark of the Firebird back end: a record whose lock question is answered from its
// owner's flags in the case, as for annotations. It neither stores nor deletes itself.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LIssueMarkImpl : public QVDB::IIssueMark, public DBImpl {
public:
    explicit LIssueMarkImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    bool Store() override { return false; }
    bool Delete() override { return false; }
    // 1 when the owner has the case offline, else 0; the user passed is not looked at.
    int Lock(QVFC::LIdent& user) override;
    bool Unlock(QVFC::LIdent&) override { return true; }
};

} // namespace FBDB
