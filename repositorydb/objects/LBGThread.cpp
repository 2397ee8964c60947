#include "repositorydb/objects/LBGThread.h"

#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {
// A counted pointer carried by a message holds one reference that the handler takes over.
template <class T>
void* Posted(const TPtr<T>& object)
{
    if (object)
        object->AddRef();
    return object.Get();
}

template <class T>
TPtr<T> Taken(void* posted)
{
    T* object = static_cast<T*>(posted);
    TPtr<T> held(object);
    if (object)
        object->Release();
    return held;
}

unsigned TouchDelay(QVDB::IUserSessionManager& manager)
{
    const int seconds = manager.GetSessionTimeoutInSecs();
    return seconds > 0 ? static_cast<unsigned>(seconds) * 750u : 0u;
}
} // namespace

const QVFC::LMsgMapEntry LBGThread::s_entries[] = {
    {kInit, static_cast<QVFC::LMsgHandler>(&LBGThread::OnInit)},
    {kExit, static_cast<QVFC::LMsgHandler>(&LBGThread::OnExit)},
    {kTimer, static_cast<QVFC::LMsgHandler>(&LBGThread::OnTimer)},
    {kOpenCase, static_cast<QVFC::LMsgHandler>(&LBGThread::OnOpenCase)},
    {kCloseCase, static_cast<QVFC::LMsgHandler>(&LBGThread::OnCloseCase)},
    {kStartTouch, static_cast<QVFC::LMsgHandler>(&LBGThread::OnStartTouch)},
    {kTouch, static_cast<QVFC::LMsgHandler>(&LBGThread::OnTouch)},
    {kStopTouch, static_cast<QVFC::LMsgHandler>(&LBGThread::OnStopTouch)},
    {0, nullptr}};
const QVFC::LMsgMap LBGThread::s_map = {QVFC::LMsgThread::BaseMessageMap(), LBGThread::s_entries};

const QVFC::LMsgMap* LBGThread::GetMessageMap() const
{
    return &s_map;
}

LBGThread::SUserSessionTimer::SUserSessionTimer(LBGThread* thread, const TPtr<QVDB::IUserSessionManager>& manager,
                                                IUserSessionNotify* sink)
    : m_timer(thread, kTouch, this), m_pManager(manager), m_pSink(sink)
{
    Arm();
}

LBGThread::SUserSessionTimer::~SUserSessionTimer()
{
    m_timer.Stop();
}

void LBGThread::SUserSessionTimer::Arm()
{
    if (const unsigned delay = m_pManager ? TouchDelay(*m_pManager) : 0)
        m_timer.StartOnce(delay);
}

LBGThread::LBGThread() : QVFC::LMsgThread("LBGThread") {}

LBGThread::~LBGThread()
{
    // The base stops the loop only after this object's lists are gone: it is stopped here,
    // while the handlers still have what they work on.
    if (IsRunning()) {
        Stop();
        Wait(INFINITE);
    }
    m_leaseTimer.Stop();
    for (auto& entry : m_sessionTimers)
        delete entry.second;
    m_sessionTimers.clear();
    // Messages posted after the loop ended still carry their references.
    QVFC::LMsg message;
    while (GetQueue().Get(message, false)) {
        if (message.number == kOpenCase || message.number == kCloseCase) {
            Taken<QVDB::ICase>(message.first);
            Taken<QVDB::IUser>(message.second);
        } else if (message.number == kStartTouch || message.number == kStopTouch) {
            delete static_cast<TPtr<QVDB::IUserSessionManager>*>(message.first);
        }
    }
}

void LBGThread::Stop()
{
    PostMessage(kExit);
}

void LBGThread::Init(unsigned seconds)
{
    PostMessage(kInit, reinterpret_cast<void*>(static_cast<uintptr_t>(seconds)));
}

void LBGThread::OpenCase(TPtr<QVDB::ICase> theCase, TPtr<QVDB::IUser> user)
{
    if (!user)
        CXLogPPError("LBGThread::OpenCase = admin user is null");
    if (!theCase)
        CXLogPPError("LBGThread::OpenCase = admin case is null");
    PostMessage(kOpenCase, Posted(theCase), Posted(user));
}

void LBGThread::CloseCase(TPtr<QVDB::ICase> theCase, TPtr<QVDB::IUser> user)
{
    if (!theCase)
        CXLogPPError("LBGThread::CloseCase - admin case is null");
    PostMessage(kCloseCase, Posted(theCase), Posted(user));
}

void LBGThread::StartTouch(TPtr<QVDB::IUserSessionManager> manager, IUserSessionNotify* sink)
{
    PostMessage(kStartTouch, new TPtr<QVDB::IUserSessionManager>(manager), sink);
}

void LBGThread::StopTouch(TPtr<QVDB::IUserSessionManager> manager)
{
    PostMessage(kStopTouch, new TPtr<QVDB::IUserSessionManager>(manager));
}

int LBGThread::OnInit(void* seconds, void*)
{
    const auto interval = static_cast<unsigned>(reinterpret_cast<uintptr_t>(seconds));
    if (interval == 0)
        return 0;
    CXLogPPDebug("Enter LBGThread::OnInit");
    m_nInterval = interval * 1000;
    m_leaseTimer.SetTarget(this, kTimer, nullptr);
    m_leaseTimer.StartOnce(m_nInterval);
    CXLogPPDebug("Exit LBGThread::OnInit");
    return 0;
}

int LBGThread::OnExit(void*, void*)
{
    CXLogPPDebug("Enter LBGThread::OnExit");
    for (auto& entry : m_sessionTimers)
        delete entry.second;
    m_sessionTimers.clear();
    m_leaseTimer.Stop();
    CXLogPPDebug("Exit LBGThread::OnExit");
    QVFC::LMsgThread::Stop(); // on this thread it only ends the loop
    return 0;
}

int LBGThread::OnTimer(void*, void*)
{
    CXLogPPDebug("Enter LBGThread::OnTimer");
    // One pass at a time: a pass asked for while the timer is armed replaces its next one.
    m_leaseTimer.Stop();
    for (auto& [theCase, user] : m_leases) {
        if (!theCase || !user)
            continue;
        try {
            CXLogPPDebug("LBGThread::OnTimer - attempting renew case lease.");
            theCase->RenewLease(user->GetIdent());
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("QVDB Exception in %s: %s", e.Origin().c_str(), e.Info().c_str());
            CXLogPPInfoF("Removing lease maintenance for case %s", theCase->GetIdent().ToHexString().c_str());
            PostMessage(kCloseCase, Posted(theCase), Posted(user));
        }
    }
    // Measured from the end of this pass, so that passes never overlap.
    if (m_nInterval != 0)
        m_leaseTimer.StartOnce(m_nInterval);
    CXLogPPDebug("Exit LBGThread::OnTimer");
    return 0;
}

int LBGThread::OnOpenCase(void* caseArg, void* userArg)
{
    CXLogPPDebug("Enter LBGThread::OnOpenCase");
    TPtr<QVDB::ICase> theCase = Taken<QVDB::ICase>(caseArg);
    TPtr<QVDB::IUser> user = Taken<QVDB::IUser>(userArg);
    if (!theCase || !user) {
        CXLogPPDebug("No case or user - Exit LBGThread::OnOpenCase");
        return 0;
    }
    // A further pair of the same case goes after the ones there already.
    m_leases.emplace(theCase, user);
    CXLogPPDebug("Exit LBGThread::OnOpenCase");
    return 0;
}

int LBGThread::OnCloseCase(void* caseArg, void* userArg)
{
    CXLogPPDebug("Enter LBGThread::OnCloseCase");
    TPtr<QVDB::ICase> theCase = Taken<QVDB::ICase>(caseArg);
    TPtr<QVDB::IUser> user = Taken<QVDB::IUser>(userArg);
    if (!theCase) {
        CXLogPPDebug("No Case - Exit LBGThread::OnCloseCase");
        return 0;
    }
    if (!user) {
        CXLogPPDebug("No User - Exit LBGThread::OnCloseCase");
        return 0;
    }
    auto found = m_leases.find(theCase);
    if (found == m_leases.end()) {
        CXLogPPDebug("Case not found - Exit LBGThread::OnCloseCase");
        return 0;
    }
    // The first complete pair from the case on; the user of the message is not compared.
    for (auto it = found; it != m_leases.end(); ++it) {
        if (it->first && it->second) {
            m_leases.erase(it);
            break;
        }
    }
    CXLogPPDebug("Exit LBGThread::OnCloseCase");
    return 0;
}

int LBGThread::OnStartTouch(void* managerArg, void* sink)
{
    CXLogPPDebug("Enter LBGThread::OnStartTouch");
    auto* manager = static_cast<TPtr<QVDB::IUserSessionManager>*>(managerArg);
    if (!manager || !*manager) {
        CXLogPPError("Invalid parameter specified");
        delete manager;
        return 0;
    }
    const LString key = (*manager)->GetServerName();
    m_sessionTimers.emplace(key, new SUserSessionTimer(this, *manager, static_cast<IUserSessionNotify*>(sink)));
    delete manager;
    CXLogPPDebug("Exit LBGThread::OnStartTouch");
    return 0;
}

int LBGThread::OnTouch(void* timer, void* sessionTimer)
{
    CXLogPPDebug("Enter LBGThread::OnTouch");
    if (!timer) {
        CXLogPPError("There is no valid user session timer");
        return 0;
    }
    for (auto& [key, entry] : m_sessionTimers) {
        if (!entry || &entry->m_timer != timer)
            continue;
        // A session whose touch failed is left idle in the list.
        if (entry->m_pManager && entry->m_pManager->Touch())
            entry->Arm();
        if (entry->m_pSink)
            entry->m_pSink->OnSessionTouched(LIdent(key.c_str(), static_cast<int>(key.size())));
        break;
    }
    (void)sessionTimer;
    CXLogPPDebug("Exit LBGThread::OnTouch");
    return 0;
}

int LBGThread::OnStopTouch(void* managerArg, void*)
{
    CXLogPPDebug("Enter LBGThread::OnStopTouch");
    auto* manager = static_cast<TPtr<QVDB::IUserSessionManager>*>(managerArg);
    if (!manager || !*manager) {
        CXLogPPError("Invalid parameter specified");
        delete manager;
        return 0;
    }
    const LString key = (*manager)->GetServerName();
    auto it = m_sessionTimers.lower_bound(key);
    if (it == m_sessionTimers.end()) {
        CXLogPPErrorF("Unable to find session timer: %s", key.c_str());
        for (auto& [stored, entry] : m_sessionTimers) {
            if (entry && entry->m_pManager)
                CXLogPPInfoF("Existing server session: %s %s", stored.c_str(),
                             entry->m_pManager->GetServerName().c_str());
            else
                CXLogPPInfoF("Existing server session: %s", stored.c_str());
        }
    }
    for (; it != m_sessionTimers.end(); ++it) {
        SUserSessionTimer* entry = it->second;
        if (!entry) {
            CXLogPPError("timer not available");
            continue;
        }
        const LString entryKey = entry->m_pManager ? entry->m_pManager->GetServerName() : LString();
        if (entryKey == key) {
            CXLogPPInfoF("Session cleanup: %s", key.c_str());
            delete entry;
            m_sessionTimers.erase(it);
            break;
        }
        CXLogPPInfoF("Skip Session cleanup: %s", entryKey.c_str());
    }
    delete manager;
    CXLogPPDebug("Exit LBGThread::OnStopTouch");
    return 0;
}
