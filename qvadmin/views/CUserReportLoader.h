#pragma once
// The user report's load thread: one load at a time under the load lock, a flag that asks a
// running load to stop, and the completion posted to the user-interface thread. The posted
// call holds the loader only weakly, so a completion for a loader already destroyed is
// dropped; the worker never touches a window.
#include "qvadmin/views/CUserReportModel.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CUserReportLoader {
public:
    // Fills the data for the user; false when it did not finish (stopped, or nothing to show).
    using LoadFn = std::function<bool(const QVFC::LIdent& user, const std::atomic<bool>& keepLoading,
                                      SUserReportData& data)>;
    // Runs on the user-interface thread with the load lock held.
    using DeliverFn = std::function<void(SUserReportData& data)>;
    // Queues a call for the user-interface thread; false when it cannot.
    using PostFn = std::function<bool(std::function<void()>)>;

    CUserReportLoader(LoadFn load, DeliverFn deliver, PostFn post, std::function<void()> onConnectionLost = {});
    // Asks a running load to stop and waits for it.
    ~CUserReportLoader();
    CUserReportLoader(const CUserReportLoader&) = delete;
    CUserReportLoader& operator=(const CUserReportLoader&) = delete;

    void SetEntity(const CEntity& entity);
    // Starts a load unless one runs, and returns once it holds the load lock.
    void Start();
    // Stops the running load, starts a new one and waits for it to end.
    void ReloadAndWait();
    // Asks a running load to stop and waits for it.
    void StopAndWait();
    bool IsUpdatePosted() const { return m_bUpdatePosted.load(); }

private:
    void Run();
    void Delivered();
    void JoinFinished();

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
    CEntity m_entityToLoad;
    SUserReportData m_loaded;
    std::thread m_thread;
    std::shared_ptr<CUserReportLoader*> m_self;
};
