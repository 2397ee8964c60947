#pragma once
// The issues of the Firebird back end: empty entities only; the repository keeps none.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LIssueImpl.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

class LIssueFactoryImpl : public QVDB::IIssueFactory, public DBImpl {
public:
    explicit LIssueFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return QVFC::TPtr<QVDB::IEntity>(new LIssueImpl(m_database)); }
    int Count() override { return -1; }
    // Not implemented in this back end: both raise.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IIssue>&, const QVFC::LIdent*) override
    {
        QVDB::ThrowNotImplEx("IIssueFactory::Add");
    }
    QVFC::TPtr<QVDB::IIssue> FindByUID(const QVFC::LIdent&, const QVFC::LIdent&) override
    {
        QVDB::ThrowNotImplEx("IIssueFactory::FindByUID");
    }
};

} // namespace FBDB
