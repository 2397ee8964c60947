#pragma once
// The annotations of the Firebird back end: empty entities only; the repository keeps none.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LAnnotationImpl.h"
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

class LAnnotationFactoryImpl : public QVDB::IAnnotationFactory, public DBImpl {
public:
    explicit LAnnotationFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override
    {
        return QVFC::TPtr<QVDB::IEntity>(new LAnnotationImpl(m_database));
    }
    int Count() override { return -1; }
    // Not implemented in this back end: both raise.
    QVFC::TPtr<QVDB::IAnnotation> FindByUID(const QVFC::LIdent&) override
    {
        QVDB::ThrowNotImplEx("IAnnotationFactory::FindByUID");
    }
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IAnnotation>&, const QVFC::LIdent*) override
    {
        QVDB::ThrowNotImplEx("IAnnotationFactory::Add");
    }
};

} // namespace FBDB
