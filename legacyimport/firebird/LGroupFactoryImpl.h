#pragma once
// The simple groups of the Firebird back end: empty entities only; the repository keeps none.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LGroupImpl.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

class LGroupFactoryImpl : public QVDB::IGroupFactory, public DBImpl {
public:
    explicit LGroupFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return QVFC::TPtr<QVDB::IEntity>(new LGroupImpl(m_database)); }
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IGroup> FindByUID(const QVFC::LIdent&) override { return {}; }
    // Not implemented in this back end: raises.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IGroup>&, const QVFC::LIdent*) override
    {
        QVDB::ThrowNotImplEx("IGroupFactory::Add");
    }
};

} // namespace FBDB
