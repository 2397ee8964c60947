#include "legacyimport/firebird/LFactoryBuilderImpl.h"

#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LAnnotationFactoryImpl.h"
#include "legacyimport/firebird/LBusinessFactoryImpl.h"
#include "legacyimport/firebird/LCaseFactoryImpl.h"
#include "legacyimport/firebird/LDocTypeFactoryImpl.h"
#include "legacyimport/firebird/LDocumentFactoryImpl.h"
#include "legacyimport/firebird/LGroupFactoryImpl.h"
#include "legacyimport/firebird/LIdentFactoryImpl.h"
#include "legacyimport/firebird/LIssueFactoryImpl.h"
#include "legacyimport/firebird/LIssueMarkFactoryImpl.h"
#include "legacyimport/firebird/LLogFactoryImpl.h"
#include "legacyimport/firebird/LPermissionFactoryImpl.h"
#include "legacyimport/firebird/LQuarrelFactoryImpl.h"
#include "legacyimport/firebird/LRepositoryImpl.h"
#include "legacyimport/firebird/LRoleFactoryImpl.h"
#include "legacyimport/firebird/LSearchFactoryImpl.h"
#include "legacyimport/firebird/LServiceFactoryImpl.h"
#include "legacyimport/firebird/LSessionFactoryImpl.h"
#include "legacyimport/firebird/LTranscriptFactoryImpl.h"
#include "legacyimport/firebird/LUserFactoryImpl.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

LFactoryBuilderImpl::LFactoryBuilderImpl(const QVDB::SConnect* connect) : DBImpl(nullptr)
{
    if (connect)
        m_connect.Copy(connect);
    m_handle = new IDatabase(this);
}

LFactoryBuilderImpl::~LFactoryBuilderImpl()
{
    QVFC::LTrace trace("IFactoryBuilder", "~IFactoryBuilderImpl");
    trace.Test("Destroying builder implementation @ 0x%08lx", reinterpret_cast<unsigned long>(this));
    m_factories.clear();
    m_repository.Reset();
    m_handle->DetachBuilder();
    m_handle.Reset();
}

bool LFactoryBuilderImpl::Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char* iniPath, bool)
{
    QVFC::LTrace trace("IFactoryBuilder", "Init");
    trace.Info("Loading QVDB configuration from '%s'", iniPath ? iniPath : "");
    try {
        if (iniPath) {
            m_iniFile.Open(iniPath, false);
            if (m_connect.m_strDBName.empty() || m_connect.m_strUserName.empty()) {
                m_connect.m_strHost = m_iniFile.GetString("DB", "Host", "localhost");
                m_connect.m_nPort = static_cast<uint16_t>(m_iniFile.GetInt("DB", "Port", QVDB::SConnect::kFirebirdPort));
            }
        }
        if (!ConnectAs(nullptr, "IFactoryBuilder::Init"))
            return false;
        QVFC::LScopedLock lock(m_handle->GetLock());
        if (!m_repository) {
            QVFC::TPtr<LRepositoryImpl> repository(new LRepositoryImpl(m_handle));
            m_repository = repository;
            repository->Init(nullptr);
        }
        return true;
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        ThrowIBPPEx("IFactoryBuilder::Init", e);
    } catch (...) {
        QVDB::ThrowUnknownEx("IFactoryBuilder::Init");
    }
}

bool LFactoryBuilderImpl::Connect(const QVDB::SConnect* connect)
{
    return ConnectAs(connect, "IFactoryBuilder::Connect");
}

bool LFactoryBuilderImpl::ConnectAs(const QVDB::SConnect* connect, const char* origin)
{
    QVFC::LTrace trace("FactoryBuilder", "Connect");
    if (connect)
        m_connect.Copy(connect);
    if (m_connect.m_strDBName.empty() || m_connect.m_strUserName.empty())
        return false;
    try {
        QVFC::LScopedLock lock(m_handle->GetLock());
        // The old transaction goes first: a database with an active one does not detach.
        m_handle->SetTransaction(nullptr);
        if (const ibpp::DatabasePtr& old = m_handle->GetDatabase())
            old->Disconnect();
        m_handle->SetDatabase(nullptr);
        const QVFC::LString server = m_connect.GetFormattedHost(false, true);
        auto database = ibpp::DatabaseFactory(server, m_connect.m_strDBName, m_connect.m_strUserName,
                                              m_connect.m_Password.GetClearText());
        database->Connect();
        m_handle->SetDatabase(database);
        m_handle->SetTransaction(ibpp::TransactionFactory(database, ibpp::AccessMode::ReadWrite,
                                                          ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait));
        trace.Info("Connected to %s%s%s OK", server.c_str(), server.empty() ? "" : ":",
                   m_connect.m_strDBName.c_str());
        return true;
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        ThrowIBPPEx(origin, e);
    } catch (...) {
        QVDB::ThrowUnknownEx(origin);
    }
}

bool LFactoryBuilderImpl::Shutdown()
{
    m_factories.clear();
    try {
        QVFC::LScopedLock lock(m_handle->GetLock());
        m_handle->SetTransaction(nullptr);
        if (const ibpp::DatabasePtr& database = m_handle->GetDatabase())
            database->Disconnect();
    } catch (...) {
        // Shutting down never fails: the database object detaches when it goes.
    }
    return true;
}

QVFC::TPtr<QVDB::IFactory> LFactoryBuilderImpl::GetFactory(int kind)
{
    auto found = m_factories.find(kind);
    if (found != m_factories.end() && found->second)
        return found->second;
    QVFC::TPtr<QVDB::IFactory> factory = MakeFirebirdFactory(kind, m_handle);
    if (factory)
        m_factories[kind] = factory;
    return factory;
}

bool LFactoryBuilderImpl::BeginTransaction()
{
    m_handle->Start();
    return true;
}

bool LFactoryBuilderImpl::CommitTransaction()
{
    m_handle->Commit();
    return true;
}

bool LFactoryBuilderImpl::RollbackTransaction()
{
    m_handle->Rollback();
    return true;
}

QVFC::TPtr<QVDB::IFactory> MakeFirebirdFactory(int kind, const QVFC::TPtr<IDatabase>& handle)
{
    switch (kind) {
    case QVDB::eIdentFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LIdentFactoryImpl(handle));
    case QVDB::eUserFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LUserFactoryImpl(handle));
    case QVDB::eBusinessFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LBusinessFactoryImpl(handle));
    case QVDB::eCaseFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LCaseFactoryImpl(handle));
    case QVDB::eQuarrelFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LQuarrelFactoryImpl(handle));
    case QVDB::eTranscriptFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LTranscriptFactoryImpl(handle));
    case QVDB::ePermissionFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LPermissionFactoryImpl(handle));
    case QVDB::eRoleFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LRoleFactoryImpl(handle));
    case QVDB::eDocTypeFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LDocTypeFactoryImpl(handle));
    case QVDB::eSessionFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LSessionFactoryImpl(handle));
    case QVDB::eServiceFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LServiceFactoryImpl(handle));
    case QVDB::eSearchFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LSearchFactoryImpl(handle));
    case QVDB::eDocumentFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LDocumentFactoryImpl(handle));
    case QVDB::eIssueFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LIssueFactoryImpl(handle));
    case QVDB::eAnnotationFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LAnnotationFactoryImpl(handle));
    case QVDB::eIssueMarkFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LIssueMarkFactoryImpl(handle));
    case QVDB::eGroupFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LGroupFactoryImpl(handle));
    case QVDB::eLogFactory:
        return QVFC::TPtr<QVDB::IFactory>(new LLogFactoryImpl(handle));
    default:
        return {};
    }
}

} // namespace FBDB
