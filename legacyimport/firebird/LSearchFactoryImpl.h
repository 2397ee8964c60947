#pragma once
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

// The search factory of the Firebird back end: no searches are kept in the repository.
class LSearchFactoryImpl : public QVDB::ISearchFactory, public DBImpl {
public:
    explicit LSearchFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
};

} // namespace FBDB
