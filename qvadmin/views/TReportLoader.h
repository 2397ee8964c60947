#pragma once
// The load thread of a report view: one load at a time under the load lock, a flag that asks a
// running load to stop, and at most one completion posted to the user-interface thread. The
// posted call holds the loader only weakly, so a completion for a loader already destroyed
// (its view closed) is dropped; the worker never touches a window.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CEntity.h"
#include "repositorydb/model/QvdbException.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

template <class Data> class TReportLoader {
public:
    using LoadedData = Data;
    // Fills the data for the entity (of any kind: the function decides what a wrong kind
    // means); false when there is nothing to deliver (stopped, or the read failed).
    using LoadFn = std::function<bool(const CEntity& entity, const std::atomic<bool>& keepLoading, Data& data)>;
    // Runs on the user-interface thread with the load lock held.
    using DeliverFn = std::function<void(Data& data)>;
    using PostFn = std::function<bool(std::function<void()>)>;

    TReportLoader(LoadFn load, DeliverFn deliver, PostFn post, std::function<void()> onConnectionLost = {})
        : m_load(std::move(load)), m_deliver(std::move(deliver)), m_post(std::move(post)),
          m_onConnectionLost(std::move(onConnectionLost)), m_self(std::make_shared<TReportLoader*>(this))
    {
    }
    ~TReportLoader()
    {
        StopAndWait();
        if (m_thread.joinable())
            m_thread.join();
        m_self.reset();
    }
    TReportLoader(const TReportLoader&) = delete;
    TReportLoader& operator=(const TReportLoader&) = delete;

    void SetEntity(const CEntity& entity)
    {
        std::lock_guard<std::mutex> lock(m_entityLock);
        m_entity = entity;
    }
    // Starts a load unless one runs, and returns once it holds the load lock.
    void Start()
    {
        std::unique_lock<std::mutex> probe(m_loadLock, std::try_to_lock);
        if (!probe.owns_lock())
            return;
        probe.unlock();
        if (m_thread.joinable())
            m_thread.join();
        m_bKeepLoading = true;
        {
            std::lock_guard<std::mutex> lock(m_startedMutex);
            m_started = false;
        }
        m_thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> wait(m_startedMutex);
        m_startedCv.wait(wait, [this] { return m_started; });
    }
    // Asks a running load to stop and waits for it.
    void StopAndWait()
    {
        m_bKeepLoading = false;
        std::lock_guard<std::mutex> wait(m_loadLock);
    }
    // Waits for a running load, starts exactly one more and waits for it too.
    void ReloadAndWait()
    {
        StopAndWait();
        Start();
        std::lock_guard<std::mutex> wait(m_loadLock);
    }
    bool IsUpdatePosted() const { return m_bUpdatePosted.load(); }

private:
    void Run()
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        {
            std::lock_guard<std::mutex> lock(m_startedMutex);
            m_started = true;
        }
        m_startedCv.notify_all();
        try {
            CEntity entity;
            {
                std::lock_guard<std::mutex> lock(m_entityLock);
                entity = m_entity;
            }
            if (!m_load || !m_load(entity, m_bKeepLoading, m_loaded))
                return;
            if (!m_bUpdatePosted.exchange(true)) {
                std::weak_ptr<TReportLoader*> weak = m_self;
                const bool posted = m_post && m_post([weak] {
                    if (auto self = weak.lock())
                        (*self)->Delivered();
                });
                if (!posted)
                    m_bUpdatePosted = false;
            }
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
            if (m_onConnectionLost)
                m_onConnectionLost();
            m_bKeepLoading = false;
        }
    }
    void Delivered()
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_bUpdatePosted = false;
        if (m_deliver)
            m_deliver(m_loaded);
    }

    LoadFn m_load;
    DeliverFn m_deliver;
    PostFn m_post;
    std::function<void()> m_onConnectionLost;
    std::mutex m_loadLock;
    std::mutex m_startedMutex;
    std::condition_variable m_startedCv;
    bool m_started = false;
    std::atomic<bool> m_bKeepLoading{false};
    std::atomic<bool> m_bUpdatePosted{false};
    std::mutex m_entityLock;
    CEntity m_entity;
    Data m_loaded;
    std::thread m_thread;
    std::shared_ptr<TReportLoader*> m_self;
};
