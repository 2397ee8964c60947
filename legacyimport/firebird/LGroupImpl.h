#pragma once
// A simple group of the Firebird back end: a record only, never stored or deleted here.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LGroupImpl : public QVDB::IGroup, public DBImpl {
public:
    explicit LGroupImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
};

} // namespace FBDB
