#pragma once
// What the repository window decides without a window: the entity whose report it shows (and
// whether the report pane's kind changes), the auto-refresh timer with its settings
// "DefaultAutoRefreshKey" and "DefaultAutoRefreshTimerKey", which of the menu's commands are the
// window's own and when each is enabled, and what a failed import of an older repository does.
#include "qvadmin/commands/CAdminDocCommands.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"

#include <functional>

class CAdminDoc;

class CChildWndLogic {
public:
    static constexpr int kMinSeconds = 5, kMaxSeconds = 36000, kDefaultSeconds = 120;
    // Starts (milliseconds > 0) or stops (0) the window's refresh timer.
    using TimerFn = std::function<void(int milliseconds)>;

    // startLoad starts the document's background load (CAdminDoc::StartUpdateThread).
    CChildWndLogic(CAdminDoc* doc, TimerFn timer, std::function<void()> startLoad)
        : m_pDoc(doc), m_timer(std::move(timer)), m_startLoad(std::move(startLoad))
    {
    }

    // Seconds outside 5..36000 are read as 120. Always true.
    static bool ReadRefreshSettings(bool& on, int& seconds);
    // Stores the switch as 1 or 0 and the seconds limited to 5..36000. Always true.
    static bool SaveRefreshSettings(bool on, int seconds);
    static int LimitSeconds(int seconds);

    // Replaces a running timer; answers the seconds used.
    int SetRefreshTimer(bool on, int seconds);
    bool IsTimerRunning() const { return m_nTimerSeconds != 0; }
    // The window's creation: the timer when the settings switch it on.
    void StartFromSettings();
    // The timer went off: a background load (nothing when one runs already).
    void OnTimer();

    // The entity chosen in a list: true when the report pane must change to the entity's kind.
    // Every choice tells the document's views with hint 21.
    bool OnShowEntity(const CEntity& entity);
    const CEntity& GetCurrentEntity() const { return m_entity; }

    // The window's own commands: Refresh, Close, the exports, the list import, the imports of older repositories, the
    // repository report and the rename.
    static bool HandlesCommand(unsigned command);
    // The imports and the rename need repository management (the version 9/10 import also the
    // older program's list), the report the report services; nothing without a document.
    SAdminCommandState UpdateCommand(unsigned command) const;
    // The imports of older repositories through repository management. A repository exception
    // of the version 8 import is logged and closes the document (the main frame reports the
    // lost connection); any failure of the version 9/10 import is logged and goes no further.
    void ImportVersion8();
    void ImportVersion9or10();

private:
    CAdminDoc* m_pDoc;
    TimerFn m_timer;
    std::function<void()> m_startLoad;
    int m_nTimerSeconds = 0;
    CEntity m_entity;
};

// The repository window's refresh settings and timer, as its child-frame logic keeps them.
class CChildWndRefreshSettings : public IRefreshSettingsHost {
public:
    explicit CChildWndRefreshSettings(CChildWndLogic& child) : m_child(child) {}
    void GetRefreshSettings(bool& autoRefresh, int& period) override;
    void SaveRefreshSettings(bool autoRefresh, int period) override;
    int SetRefreshTimer(bool autoRefresh, int period) override;

private:
    CChildWndLogic& m_child;
};
