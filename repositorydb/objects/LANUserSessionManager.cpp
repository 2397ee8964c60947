#include "repositorydb/objects/LANUserSessionManager.h"

#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/CGuid.h"
#include "repositorydb/model/QvdbUser.h"

using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

namespace {
constexpr int kDefaultTimeout = 600;
} // namespace

LLANUserSessionManager::LLANUserSessionManager(const TPtr<QVDB::IFactoryBuilder>& builder) : m_pBuilder(builder) {}

TPtr<QVDB::IWebSessionFactory> LLANUserSessionManager::GetFactory()
{
    TPtr<QVDB::IWebSessionFactory> sessions = m_pBuilder->GetFactoryOf<QVDB::IWebSessionFactory>();
    if (!sessions)
        CXLogPPError("Failed to get WebSessionFactory.");
    return sessions;
}

bool LLANUserSessionManager::Create(unsigned long user, const QVDB::SLoginRequirements& requirements)
{
    if (!m_pBuilder) {
        CXLogPPError("Unexpected NULL FactoryBuilder.");
        return false;
    }
    TPtr<QVDB::IWebSessionFactory> factory = GetFactory();
    if (!factory)
        return false;
    TPtr<QVDB::IEntity> entity = factory->CreateEntity();
    TPtr<QVDB::IWebSession> session(dynamic_cast<QVDB::IWebSession*>(entity.Get()));
    if (!session) {
        CXLogPPError("Failed to create new WebSession.");
        return false;
    }
    session->GetUserId() = user;
    session->GetCaseId() = 0;
    session->GetLastUpdated() = QVFC::LDate();
    session->GetCaseDbConnection().clear();
    session->GetCaseFolder().clear();
    session->GetClientApplication() = requirements.m_strApplication;
    session->GetAccessToken() = requirements.m_strText;
    session->GetClientMachine() = requirements.m_strClientMachine;
    const QVFC::LIdent id = factory->Add(session);
    if (id.IsEmpty()) {
        CXLogPPError("Failed to add new session to the repository.");
        return false;
    }
    m_strSessionId = LString(std::string(id.GetData(), static_cast<size_t>(id.GetLength())));
    return true;
}

TPtr<QVDB::IWebSession> LLANUserSessionManager::LoadSession()
{
    if (!m_pBuilder) {
        CXLogPPError("Unexpected NULL FactoryBuilder.");
        return {};
    }
    TPtr<QVDB::IWebSessionFactory> factory = GetFactory();
    if (!factory)
        return {};
    TPtr<QVDB::IWebSession> session = factory->FindByID(m_strSessionId);
    if (!session)
        CXLogPPError("Invalid session ID.");
    return session;
}

bool LLANUserSessionManager::Delete()
{
    TPtr<QVDB::IWebSession> session = LoadSession();
    if (!session) {
        CXLogPPError("Failed to load user session.");
        return false;
    }
    session->Delete();
    return true;
}

bool LLANUserSessionManager::SetCase(unsigned long caseNumber, const char* caseDbConnection, const char* caseFolder)
{
    TPtr<QVDB::IWebSession> session = LoadSession();
    if (!session) {
        CXLogPPError("Failed to load user session.");
        return false;
    }
    session->GetCaseId() = caseNumber;
    session->GetCaseDbConnection() = caseDbConnection ? caseDbConnection : "";
    session->GetCaseFolder() = caseFolder ? caseFolder : "";
    return session->Store();
}

bool LLANUserSessionManager::Touch()
{
    TPtr<QVDB::IWebSession> session = LoadSession();
    if (!session) {
        CXLogPPError("Failed to load user session.");
        return false;
    }
    session->GetLastUpdated() = QVFC::LDate();
    if (!session->Store()) {
        CXLogPPError("Failed to Store() user session.");
        return false;
    }
    return RemoveStaleSessions();
}

bool LLANUserSessionManager::RemoveStaleSessions()
{
    if (!m_pBuilder) {
        CXLogPPError("Unexpected NULL FactoryBuilder.");
        return false;
    }
    TPtr<QVDB::IWebSessionFactory> factory = GetFactory();
    if (!factory)
        return false;
    const CGuid guid;
    const LString expiry(guid.GetText());
    factory->ExpireSessions(expiry, GetSessionTimeoutInSecs(), false);
    factory->DeleteExpiredSessions(expiry);
    return true;
}

int LLANUserSessionManager::GetSessionTimeoutInSecs()
{
    if (!m_pBuilder) {
        CXLogPPError("Unable to acquire builder");
        return kDefaultTimeout;
    }
    TPtr<QVDB::IRepository> repository = m_pBuilder->GetRepository();
    if (!repository) {
        CXLogPPError("Unable to acquire repository");
        return kDefaultTimeout;
    }
    return repository->GetSessionTimeout();
}

LString LLANUserSessionManager::GetServerName()
{
    if (!m_pBuilder)
        return {};
    const QVDB::SConnect& connect = m_pBuilder->GetConnection();
    return connect.m_strHost + "\\" + connect.m_strServer;
}

bool LLANUserSessionManager::FindSession(const char* sessionId, unsigned long& user, unsigned long& caseNumber)
{
    if (!m_pBuilder) {
        CXLogPPError("Unexpected NULL FactoryBuilder.");
        return false;
    }
    TPtr<QVDB::IWebSessionFactory> factory = GetFactory();
    if (!factory)
        return false;
    TPtr<QVDB::IWebSession> session = factory->FindByID(LString(sessionId ? sessionId : ""));
    if (!session)
        return false;
    user = session->GetUserId();
    caseNumber = session->GetCaseId();
    return true;
}

} // namespace NGDB
