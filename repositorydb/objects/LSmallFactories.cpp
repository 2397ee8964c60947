/*
 * Makes session, service, group and audit logger objects on the factory's database, while adding a
 * session or a group stores nothing.
 */
#include "repositorydb/objects/LSmallFactories.h"

#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/CAuditLogger.h"
#include "repositorydb/objects/LMinorEntities.h"
#include "repositorydb/model/QvdbException.h"

#include <new>

using QVFC::TPtr;

namespace NGDB {

TPtr<QVDB::IEntity> LSessionFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LSessionImpl(m_pDatabase));
}

// A null wanted identifier is caught first, as the lookup would dereference it.
QVFC::LIdent LSessionFactoryImpl::Add(const TPtr<QVDB::ISession>&, const QVFC::LIdent* wanted)
{
    if (!wanted || !FindByUID(*wanted))
        return {};
    return *wanted;
}

TPtr<QVDB::IEntity> LServiceFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LServiceImpl(m_pDatabase));
}

TPtr<QVDB::IEntity> LGroupFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LGroupImpl(m_pDatabase));
}

QVFC::LIdent LGroupFactoryImpl::Add(const TPtr<QVDB::IGroup>&, const QVFC::LIdent*)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "groupfact", __LINE__);
    QVDB::ThrowNotImplEx("IGroupFactory::Add");
}

IAuditLogger* LLogFactoryImpl::CreateAuditLogger(const QVFC::LIdent& user)
{
    // The nothrow form gives null when memory runs out, so the caller has to test the pointer
    // before use.
    return new (std::nothrow) CAuditLogger(m_pDatabase, user);
}

} // namespace NGDB
