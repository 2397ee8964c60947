#pragma once
// The background thread that keeps the leases of exclusively held cases alive: every interval
// after the end of its previous pass it renews the lease of each (case, user) pair it was told
// about, and forgets a pair when the case is closed or its renewal fails. It also keeps user
// sessions alive by touching them at three quarters of their time-out. Work reaches it only
// as posted messages; its lists are touched on its own thread only.
#include "foundation/threads/LMsgThread.h"
#include "foundation/threads/LMsgTimer.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbUser.h"

#include <map>

// Told the session key each time a session timer touched its session.
class IUserSessionNotify {
public:
    virtual ~IUserSessionNotify() = default;
    virtual void OnSessionTouched(const QVFC::LIdent& sessionKey) = 0;
};

class LBGThread : public QVFC::LMsgThread {
public:
    enum : int {
        kInit = 4097,
        kExit = 4098,
        kTimer = 4099,
        kOpenCase = 4100,
        kCloseCase = 4101,
        kStartTouch = 4102,
        kTouch = 4103,
        kStopTouch = 4104,
    };

    // A session's keep-alive timer: posts kTouch with itself and this record, armed at once
    // with three quarters of the session time-out.
    struct SUserSessionTimer {
        SUserSessionTimer(LBGThread* thread, const QVFC::TPtr<QVDB::IUserSessionManager>& manager,
                          IUserSessionNotify* sink);
        virtual ~SUserSessionTimer();
        void Arm();

        QVFC::LMsgTimer m_timer;
        QVFC::TPtr<QVDB::IUserSessionManager> m_pManager;
        IUserSessionNotify* m_pSink; // not owned
    };

    LBGThread();
    // Stops the thread and waits for its end before the lists it works on go.
    ~LBGThread() override;

    const QVFC::LMsgMap* GetMessageMap() const override;
    static const QVFC::LMsgMap* BaseMessageMap() { return &s_map; }

    // These only post: they may be called from any thread.
    // Ends the loop after the message being handled; later messages are not handled.
    void Stop() override;
    void Init(unsigned seconds);
    void OpenCase(QVFC::TPtr<QVDB::ICase> theCase, QVFC::TPtr<QVDB::IUser> user);
    void CloseCase(QVFC::TPtr<QVDB::ICase> theCase, QVFC::TPtr<QVDB::IUser> user);
    void StartTouch(QVFC::TPtr<QVDB::IUserSessionManager> manager, IUserSessionNotify* sink);
    void StopTouch(QVFC::TPtr<QVDB::IUserSessionManager> manager);

    // For the thread's owner: the lease timer's state (0 idle, 1 armed, 2 firing) and its
    // interval in milliseconds.
    int GetLeaseTimerState() { return m_leaseTimer.GetState(); }
    unsigned GetInterval() const { return m_nInterval; }

protected:
    int OnInit(void* seconds, void*);
    int OnExit(void*, void*);
    int OnTimer(void* timer, void*);
    int OnOpenCase(void* theCase, void* user);
    int OnCloseCase(void* theCase, void* user);
    int OnStartTouch(void* manager, void* sink);
    int OnTouch(void* timer, void* sessionTimer);
    int OnStopTouch(void* manager, void*);

private:
    struct CaseOrder {
        bool operator()(const QVFC::TPtr<QVDB::ICase>& a, const QVFC::TPtr<QVDB::ICase>& b) const
        {
            return a.Get() < b.Get();
        }
    };

    static const QVFC::LMsgMapEntry s_entries[];
    static const QVFC::LMsgMap s_map;

    std::multimap<QVFC::TPtr<QVDB::ICase>, QVFC::TPtr<QVDB::IUser>, CaseOrder> m_leases;
    QVFC::LMsgTimer m_leaseTimer;
    unsigned m_nInterval = 0; // milliseconds
    std::multimap<QVFC::LString, SUserSessionTimer*> m_sessionTimers;
};
