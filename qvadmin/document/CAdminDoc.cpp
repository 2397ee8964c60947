/*
 * Carries the document from taking over a builder to closing: it holds the factories, tells the
 * views of changes, owns the lease thread and collects close requests. A repository exception only
 * raises a flag; the closing itself is posted later, for instance when a bulk command's span ends.
 * OnCloseDocument ends the load before it shuts the connection down, and the lease thread runs on
 * until the destructor.
 */
#include "qvadmin/document/CAdminDoc.h"

#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "repositorydb/objects/LBGThread.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbException.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <algorithm>

using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr const char* kShowInactiveValue = "UserListShowInactive";
constexpr unsigned kLeaseIntervalSeconds = 15;

} // namespace

CAdminDoc::CAdminDoc()
{
    // A failing read gives the default: the user list then shows inactive users.
    LRegKey key(HKEY_CURRENT_USER, kSettingsKey, false, false, true);
    m_bShowInactiveUsers = key.ReadInt(kShowInactiveValue, 1) == 1;
}

CAdminDoc::~CAdminDoc()
{
    {
        LRegKey key(HKEY_CURRENT_USER, kSettingsKey, false, true);
        key.WriteInt(kShowInactiveValue, m_bShowInactiveUsers ? 1 : 0);
    }
    CXLogPPInfo("CAdminDoc::~CAdminDoc - Done!");
    // Readers still held elsewhere outlive the manager; their last release deletes them.
    CTXSessionMgr::DeleteInstance();

    // The thread is moved out under the lock but waited for outside it, so a GetLeaseThread call
    // on another thread is not blocked for the length of the wait.
    std::unique_ptr<LBGThread> thread;
    {
        std::lock_guard<std::mutex> lock(m_mtxLeaseThread);
        thread = std::move(m_pLeaseThread);
    }
    if (thread && thread->IsRunning()) {
        thread->Stop();
        thread->Wait(INFINITE);
    }
}

void CAdminDoc::OnCloseDocument()
{
    CXLogPPDebug("CAdminDoc::OnCloseDocument");
    m_bOpen = false;
    // Cleared before the lock is requested: the load polls this flag, and clearing it afterwards
    // would mean waiting for the whole load.
    m_bLoadWanted = false;
    // A running load holds the load lock to its end and stops at its next step.
    m_mtxLoad.Lock();
    // The lock guards nothing here; getting it once proves that the load has ended, so the builder
    // can be shut down without cutting off a load in progress.
    m_mtxLoad.Unlock();

    CAuditLoggerInstance::Stop();
    if (m_pFactoryBuilder)
        m_pFactoryBuilder->Shutdown();
    PostToAdminMainWindow(AdminIds::kMsgLoadStatus, AdminIds::kStrByeBye);
    // The window layer destroys the views and then the document; none is told anything more.
    m_views.clear();
    m_pCaseSelection = nullptr;
}

bool CAdminDoc::UseFactoryBuilder(const TPtr<QVDB::IFactoryBuilder>& builder)
{
    m_pFactoryBuilder = builder;
    if (!builder)
        return false;
    m_pCaseFactory = builder->GetFactoryOf<QVDB::ICaseFactory>();
    m_pUserFactory = builder->GetFactoryOf<QVDB::IUserFactory>();
    m_pQuarrelFactory = builder->GetFactoryOf<QVDB::IQuarrelFactory>();
    m_pPermissionFactory = builder->GetFactoryOf<QVDB::IPermissionFactory>();
    m_pRoleFactory = builder->GetFactoryOf<QVDB::IRoleFactory>();
    // All five or none: a partial set would let some commands run against a builder that is
    // already shut down.
    if (!m_pCaseFactory || !m_pUserFactory || !m_pQuarrelFactory || !m_pPermissionFactory || !m_pRoleFactory) {
        CXLOG_REPORT(CXLOG_ERROR, "Some of the factories could not be obtained");
        builder->Shutdown();
        m_pCaseFactory.Reset();
        m_pUserFactory.Reset();
        m_pQuarrelFactory.Reset();
        m_pPermissionFactory.Reset();
        m_pRoleFactory.Reset();
        return false;
    }
    m_pRepository = builder->GetRepository();
    // An identifier left from an earlier login must not count as the administrator of this
    // repository.
    m_adminUserId.Clear();
    return true;
}

bool CAdminDoc::LoadBusinessId()
{
    TPtr<QVDB::IBusinessFactory> businesses =
        m_pFactoryBuilder ? m_pFactoryBuilder->GetFactoryOf<QVDB::IBusinessFactory>() : TPtr<QVDB::IBusinessFactory>();
    std::vector<QVDB::SBusinessEntry> list;
    if (businesses)
        businesses->GetBusinesses(list);
    // No builder, no business factory and an empty list all end here. The builder is shut down as
    // well, so after false the connection is of no further use to the caller.
    if (list.empty()) {
        if (m_pFactoryBuilder)
            m_pFactoryBuilder->Shutdown();
        return false;
    }
    m_businessId = list.front().m_ident;
    return true;
}

TPtr<QVDB::IWebSessionFactory> CAdminDoc::GetWebSessionFactory()
{
    if (!m_pFactoryBuilder)
        return {};
    return m_pFactoryBuilder->GetFactoryOf<QVDB::IWebSessionFactory>();
}

// The pointer leads into the builder's own record, so it must not be kept beyond the builder's
// life.
QVDB::SConnect* CAdminDoc::GetSConnect()
{
    return m_pFactoryBuilder ? &m_pFactoryBuilder->GetConnection() : nullptr;
}

void CAdminDoc::AddView(IAdminView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CAdminDoc::RemoveView(IAdminView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CAdminDoc::UpdateAllViews(IAdminView* sender, long hint, const void* object)
{
    // A view may close itself (and unregister) while it is told: walk a copy and skip the
    // views that went meanwhile.
    const std::vector<IAdminView*> views = m_views;
    // A view registered during the walk is not in the copy and hears only of later updates.
    for (IAdminView* view : views) {
        if (view == sender || std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            continue;
        view->OnUpdate(sender, hint, object);
    }
}

LBGThread* CAdminDoc::GetLeaseThread()
{
    std::lock_guard<std::mutex> lock(m_mtxLeaseThread);
    if (!m_pLeaseThread) {
        m_pLeaseThread = std::make_unique<LBGThread>();
        // The object is kept even when the start fails, so later calls return the same idle thread
        // and do not try again; the destructor therefore asks IsRunning before it stops and waits.
        if (m_pLeaseThread->Start()) {
            m_pLeaseThread->Init(kLeaseIntervalSeconds);
            CXLogPPInfo("Background thread started OK - 15 sec interval");
        } else {
            CXLOG_REPORT(CXLOG_ERROR, "Background thread could not be started");
        }
    }
    return m_pLeaseThread.get();
}

void CAdminDoc::OnRepositoryException(const QVDB::Exception& e)
{
    QVDB::LogException(e);
    // Setting the flag again changes nothing, so a run of failures still amounts to one close
    // request.
    m_bCloseRequested = true;
}

// The bulk commands' hooks into the document; the walk itself needs nothing of it.
namespace AdminBulk {

void OnLookupException(CAdminDoc& doc, const QVDB::Exception& e)
{
    doc.OnRepositoryException(e);
}

// Spans may nest: two of them take the depth through 1, 2, 1 and 0, and deferred merges wait for
// the 0.
CCommandSpan::CCommandSpan(CAdminDoc& doc) : m_doc(doc)
{
    m_doc.BeginCommand();
}

CCommandSpan::~CCommandSpan()
{
    // Runs on an exception's way out too, so the depth cannot stay raised. It drops before the
    // close check, which picks up a request made by a failed lookup during the command.
    m_doc.EndCommand();
    m_doc.PostCloseIfRequested();
}

} // namespace AdminBulk
