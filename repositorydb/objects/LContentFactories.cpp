#include "repositorydb/objects/LContentFactories.h"

#include "repositorydb/objects/LMinorEntities.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::TPtr;

namespace NGDB {

TPtr<QVDB::IEntity> LTranscriptFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LTranscriptImpl(m_pDatabase));
}

TPtr<QVDB::IEntity> LDocumentFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LDocumentImpl(m_pDatabase));
}

TPtr<QVDB::IEntity> LIssueFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LIssueImpl(m_pDatabase));
}

QVFC::LIdent LIssueFactoryImpl::Add(const TPtr<QVDB::IIssue>&, const QVFC::LIdent*)
{
    QVDB::ThrowNotImplEx("IIssueFactory::Add");
}

TPtr<QVDB::IIssue> LIssueFactoryImpl::FindByUID(const QVFC::LIdent&, const QVFC::LIdent&)
{
    QVDB::ThrowNotImplEx("IIssueFactory::FindByUID");
}

TPtr<QVDB::IEntity> LAnnotationFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LAnnotationImpl(m_pDatabase));
}

TPtr<QVDB::IAnnotation> LAnnotationFactoryImpl::FindByUID(const QVFC::LIdent&)
{
    QVDB::ThrowNotImplEx("IAnnotationFactory::FindByUID");
}

QVFC::LIdent LAnnotationFactoryImpl::Add(const TPtr<QVDB::IAnnotation>&, const QVFC::LIdent*)
{
    QVDB::ThrowNotImplEx("IAnnotationFactory::Add");
}

TPtr<QVDB::IEntity> LIssueMarkFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LIssueMarkImpl(m_pDatabase));
}

QVFC::LIdent LIssueMarkFactoryImpl::Add(const TPtr<QVDB::IIssueMark>&)
{
    QVDB::ThrowNotImplEx("IIssueMarkFactory::Add");
}

} // namespace NGDB
