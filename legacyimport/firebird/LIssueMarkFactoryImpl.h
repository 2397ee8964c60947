#pragma once
// The issue marks of the Firebird back end: empty entities only; the repository keeps none.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LIssueMarkImpl.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

class LIssueMarkFactoryImpl : public QVDB::IIssueMarkFactory, public DBImpl {
public:
    explicit LIssueMarkFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override
    {
        return QVFC::TPtr<QVDB::IEntity>(new LIssueMarkImpl(m_database));
    }
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IIssueMark> FindMark(const QVFC::LIdent&, const QVFC::LIdent&, const QVFC::LIdent&) override
    {
        return {};
    }
    // Not implemented in this back end: raises.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IIssueMark>&) override { QVDB::ThrowNotImplEx("IIssueMarkFactory::Add"); }
};

} // namespace FBDB
