#include "qvadmin/views/CUserReportLoader.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/qvdb/QvdbException.h"

CUserReportLoader::CUserReportLoader(LoadFn load, DeliverFn deliver, PostFn post,
                                     std::function<void()> onConnectionLost)
    : m_load(std::move(load)), m_deliver(std::move(deliver)), m_post(std::move(post)),
      m_onConnectionLost(std::move(onConnectionLost)), m_self(std::make_shared<CUserReportLoader*>(this))
{
}

CUserReportLoader::~CUserReportLoader()
{
    StopAndWait();
    JoinFinished();
    m_self.reset();
}

void CUserReportLoader::SetEntity(const CEntity& entity)
{
    std::lock_guard<std::mutex> lock(m_entityLock);
    m_entityToLoad = entity;
}

void CUserReportLoader::JoinFinished()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CUserReportLoader::Start()
{
    std::unique_lock<std::mutex> probe(m_loadLock, std::try_to_lock);
    if (!probe.owns_lock())
        return; // a load runs
    probe.unlock();
    JoinFinished();
    m_bKeepLoading = true;
    {
        std::lock_guard<std::mutex> lock(m_startedMutex);
        m_started = false;
    }
    m_thread = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> wait(m_startedMutex);
    m_startedCv.wait(wait, [this] { return m_started; });
}

void CUserReportLoader::StopAndWait()
{
    m_bKeepLoading = false;
    std::lock_guard<std::mutex> wait(m_loadLock);
}

void CUserReportLoader::ReloadAndWait()
{
    StopAndWait();
    Start();
    std::lock_guard<std::mutex> wait(m_loadLock);
}

void CUserReportLoader::Run()
{
    std::lock_guard<std::mutex> hold(m_loadLock);
    {
        std::lock_guard<std::mutex> lock(m_startedMutex);
        m_started = true;
    }
    m_startedCv.notify_all();
    CXLogPPDebug("LoadUR Begin\n");
    try {
        CEntity entity;
        {
            std::lock_guard<std::mutex> lock(m_entityLock);
            entity = m_entityToLoad;
        }
        if (entity.m_nType != CEntity::eUser)
            m_loaded.user.m_ident = QVFC::LIdent();
        else if (!m_load || !m_load(entity.m_id, m_bKeepLoading, m_loaded)) {
            CXLogPPDebug("LoadUR End\n");
            return;
        }
        if (!m_bUpdatePosted.exchange(true)) {
            std::weak_ptr<CUserReportLoader*> weak = m_self;
            const bool posted = m_post && m_post([weak] {
                if (auto self = weak.lock())
                    (*self)->Delivered();
            });
            if (!posted)
                m_bUpdatePosted = false;
        }
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        if (m_onConnectionLost)
            m_onConnectionLost();
        m_bKeepLoading = false;
    }
    CXLogPPDebug("LoadUR End\n");
}

void CUserReportLoader::Delivered()
{
    std::lock_guard<std::mutex> hold(m_loadLock);
    m_bUpdatePosted = false;
    if (m_deliver)
        m_deliver(m_loaded);
}
