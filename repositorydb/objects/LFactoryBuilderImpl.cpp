#include "repositorydb/objects/LFactoryBuilderImpl.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/LBusinessFactoryImpl.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LContentFactories.h"
#include "repositorydb/objects/LPermissionFactoryImpl.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/objects/LReportFactoryImpl.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/objects/LRoleFactoryImpl.h"
#include "repositorydb/objects/LSmallFactories.h"
#include "repositorydb/objects/LUpgradeFactoryImpl.h"
#include "repositorydb/objects/LUserFactoryImpl.h"
#include "repositorydb/objects/LWebSessionFactoryImpl.h"
#include "repositorydb/objects/LWebSessionReportFactoryImpl.h"

#include <new>

using QVFC::LScopedLock;
using QVFC::TPtr;

namespace NGDB {

namespace {
using FactoryMaker = TPtr<QVDB::IFactory> (*)(const TPtr<IDatabase>&);

template <class Factory>
TPtr<QVDB::IFactory> Make(const TPtr<IDatabase>& database)
{
    return TPtr<QVDB::IFactory>(new Factory(database));
}

// The factories by kind. Each factory joins this table with its own code; a kind without an
// entry has no factory in this back end.
FactoryMaker MakerOf(int kind)
{
    switch (kind) {
    case QVDB::eIdentFactory: return &Make<LIdentFactoryImpl>;
    case QVDB::eBusinessFactory: return &Make<LBusinessFactoryImpl>;
    case QVDB::eUserFactory: return &Make<LUserFactoryImpl>;
    case QVDB::eCaseFactory: return &Make<LCaseFactoryImpl>;
    case QVDB::eTranscriptFactory: return &Make<LTranscriptFactoryImpl>;
    case QVDB::eDocumentFactory: return &Make<LDocumentFactoryImpl>;
    case QVDB::eQuarrelFactory: return &Make<LQuarrelFactoryImpl>;
    case QVDB::eIssueFactory: return &Make<LIssueFactoryImpl>;
    case QVDB::eAnnotationFactory: return &Make<LAnnotationFactoryImpl>;
    case QVDB::eIssueMarkFactory: return &Make<LIssueMarkFactoryImpl>;
    case QVDB::eSessionFactory: return &Make<LSessionFactoryImpl>;
    case QVDB::eServiceFactory: return &Make<LServiceFactoryImpl>;
    case QVDB::eSearchFactory: return &Make<LSearchFactoryImpl>;
    case QVDB::eGroupFactory: return &Make<LGroupFactoryImpl>;
    case QVDB::eLogFactory: return &Make<LLogFactoryImpl>;
    case QVDB::ePermissionFactory: return &Make<LPermissionFactoryImpl>;
    case QVDB::eRoleFactory: return &Make<LRoleFactoryImpl>;
    case QVDB::eDocTypeFactory: return &Make<LDocTypeFactoryImpl>;
    case QVDB::eUpgradeFactory: return &Make<LUpgradeFactoryImpl>;
    case QVDB::eWebSessionFactory: return &Make<LWebSessionFactoryImpl>;
    case QVDB::eWebSessionReportFactory: return &Make<LWebSessionReportFactoryImpl>;
    case QVDB::eReportFactory: return &Make<LReportFactoryImpl>;
    default: return nullptr;
    }
}
} // namespace

QVDB::IFactoryBuilder* NewFactoryBuilder(const SFactoryBuilderCreate* create)
{
    const SFactoryBuilderCreate none;
    return new (std::nothrow) LFactoryBuilderImpl(create ? *create : none);
}

LFactoryBuilderImpl::LFactoryBuilderImpl(const SFactoryBuilderCreate& create)
    : m_bEnsureDatabase(create.bEnsureDatabase != 0)
{
    if (create.pConnect)
        m_connect.Copy(create.pConnect);
    m_pDatabase = new IDatabase(this);
}

LFactoryBuilderImpl::~LFactoryBuilderImpl()
{
    CXLogPPDebugF("Destroying builder implementation @ 0x%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
    m_factories.clear();
    m_pRepository.Reset();
    if (m_pDatabase)
        m_pDatabase->DetachBuilder();
    m_pDatabase.Reset();
}

bool LFactoryBuilderImpl::Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback, const char* iniPath, bool)
{
    if (iniPath) {
        CXLogPPDebugF("Loading QVDB configuration from '%s'", iniPath);
        m_iniFile.Open(iniPath, false);
    } else {
        CXLogPPDebug("LFactoryBuilderImpl::Init - Not using ini");
    }

    // The login stored for the server replaces whatever the caller gave.
    CSqlServerPasswordReader reader;
    const std::string host = m_connect.GetFormattedHost(true, true);
    m_connect.m_strUserName = reader.GetLoginName(host);
    m_connect.m_Password.SetClearText(reader.GetPassword(host).c_str());

    if ((m_connect.m_strDBName.empty() || m_connect.m_strUserName.empty()) && iniPath) {
        m_connect.m_strHost = m_iniFile.GetString("DB", "Host", "localhost");
        m_connect.m_nPort = static_cast<uint16_t>(m_iniFile.GetInt("DB", "Port", QVDB::SConnectBase::kFirebirdPort));
    }

    CXLogPPDebug("LFactoryBuilderImpl::Init - attempting connection");
    if (!Connect(nullptr)) {
        CXLogPPDebug("LFactoryBuilderImpl::Init - connection failed");
        return false;
    }

    LScopedLock lock(m_lock);
    try {
        CXLogPPDebug("LFactoryBuilderImpl::Init - attempting load repository");
        const bool loaded = LoadRepository(callback);
        if (!loaded)
            CXLogPPDebug("LFactoryBuilderImpl::Init - load repository failed");
        // A connected builder without a readable repository row has no repository to work on.
        return loaded;
    } catch (...) {
        lock.Unlock();
        ConvertCurrentException("IFactoryBuilder::Init");
    }
}

bool LFactoryBuilderImpl::Connect(const QVDB::SConnect* connect)
{
    return TestSConnect(connect) && ConnectLocal();
}

bool LFactoryBuilderImpl::TestSConnect(const QVDB::SConnect* connect)
{
    if (connect) {
        CXLogPPDebug("LFactoryBuilderImpl::Connect - pConnect is not NULL");
        m_connect.Copy(connect);
    }
    if (!m_connect.m_strDBName.empty() && !m_connect.m_strUserName.empty())
        return true;
    CXLogPPErrorF("LFactoryBuilderImpl::Connect - DBName = %s", m_connect.m_strDBName.c_str());
    return false;
}

bool LFactoryBuilderImpl::ConnectLocal()
{
    LScopedLock lock(m_pDatabase->GetLock());
    try {
        Shutdown();
        m_pDatabase->SetRepositoryDB(new CRepositoryDB());
        CRepositoryDB* db = m_pDatabase->GetRepositoryDB();
        const std::string host = m_connect.GetFormattedHost(true, true);
        const std::string user = m_connect.m_strUserName;
        const std::string password = m_connect.m_Password.GetClearText();
        // The repository is made and opened under the name it is given, on every engine: a name
        // that a server would not keep whole is refused before anything is made or opened.
        if (m_connect.m_strDBName.size() > IDbEngineAdmin::kMaxCatalogBytes) {
            CXLogPPErrorF("LFactoryBuilderImpl::ConnectLocal - the repository name %s is longer than %zu bytes",
                          m_connect.m_strDBName.c_str(), IDbEngineAdmin::kMaxCatalogBytes);
            return false;
        }
        CString catalog(m_connect.m_strDBName.c_str());
        if (m_bEnsureDatabase) {
            if (db->EnsureDB(user.c_str(), password.c_str(), catalog, host.c_str()) == CRepositoryDB::eEnsureFailed)
                return false;
            m_connect.m_strDBName = catalog.str();
        }
        if (db->OpenDB(user.c_str(), password.c_str(), catalog.GetString(), host.c_str(), nullptr))
            return true;
        CXLogPPDebug("Failed to open Repository DB");
        return false;
    } catch (...) {
        lock.Unlock();
        ConvertCurrentException("LFactoryBuilderImpl::ConnectLocal");
    }
}

bool LFactoryBuilderImpl::LoadRepository(std::shared_ptr<IDatabaseUpgradeCallBack> callback)
{
    if (m_pRepository)
        return true;
    TPtr<LRepositoryImpl> repository(new LRepositoryImpl(m_pDatabase));
    m_pRepository = repository.Get();
    return repository->Init(std::move(callback));
}

TPtr<QVDB::IFactory> LFactoryBuilderImpl::GetFactory(int kind)
{
    TPtr<QVDB::IFactory>& entry = m_factories[kind];
    if (entry)
        return entry;
    if (FactoryMaker make = MakerOf(kind))
        entry = make(m_pDatabase);
    return entry;
}

bool LFactoryBuilderImpl::Shutdown()
{
    m_factories.clear();
    LScopedLock lock(m_pDatabase->GetLock());
    if (CRepositoryDB* db = m_pDatabase->GetRepositoryDB()) {
        try {
            db->Close();
        } catch (...) {
        }
    }
    return true;
}

bool LFactoryBuilderImpl::BeginTransaction()
{
    LScopedLock lock(m_pDatabase->GetLock());
    if (CRepositoryDB* db = m_pDatabase->GetRepositoryDB())
        db->BeginTransaction();
    return true;
}

bool LFactoryBuilderImpl::CommitTransaction()
{
    LScopedLock lock(m_pDatabase->GetLock());
    // A commit the database refused is not reported as made: the writes under it are gone.
    if (CRepositoryDB* db = m_pDatabase->GetRepositoryDB())
        return db->CommitTransaction();
    return true;
}

bool LFactoryBuilderImpl::RollbackTransaction()
{
    LScopedLock lock(m_pDatabase->GetLock());
    if (CRepositoryDB* db = m_pDatabase->GetRepositoryDB())
        db->RollbackTransaction();
    return true;
}

} // namespace NGDB
