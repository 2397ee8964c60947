#pragma once
// The "Default Options" dialog (template 235) without its window: whether new cases are managed,
// directory authentication, the session time-out (repository options every administrator
// shares) and the views' automatic refresh of this computer. Turning directory authentication
// on is guarded: a repository that authenticates against a directory knowing no administrator
// locks its administrators out.
#include "foundation/text/LString.h"
#include "qvadmin/document/IAdminWindows.h"

class CAdminDoc;

// What the dialog asks of the computer's domain membership.
class IDomainInfo {
public:
    virtual ~IDomainInfo() = default;
    virtual QVFC::LString GetDnsDomainName() = 0;
    virtual QVFC::LString GetDomainSidString() = 0; // the current user's account domain SID
    virtual bool IsDirectoryAvailable() = 0;
    virtual bool CheckIfUserExists(const QVFC::LString& accountName) = 0;
};
// The computer's own (CActiveDirectory).
IDomainInfo& SystemDomainInfo();

// Where the views' refresh settings live: the repository window's child frame.
class IRefreshSettingsHost {
public:
    virtual ~IRefreshSettingsHost() = default;
    // The stored settings; the period falls back to 120 outside 5 to 36000.
    virtual void GetRefreshSettings(bool& autoRefresh, int& period) = 0;
    virtual void SaveRefreshSettings(bool autoRefresh, int period) = 0;
    // Sets the refresh timer; answers the period it took.
    virtual int SetRefreshTimer(bool autoRefresh, int period) = 0;
};

class CDefaultOptionsDlgLogic : public IAdminDialogLogic {
public:
    enum EResult { eStay, eOk, eCancel };
    static constexpr const char* kNoDomainTip = "Log in to a domain to enable this option.";
    // A session that times out at once (or before it starts) locks every user out of the
    // repository's web sessions: the time-out is a positive number of seconds.
    static constexpr int kMinTimeout = 1, kMaxTimeout = 2147483647;
    static constexpr const char* kTimeoutRange =
        "Please enter a session time-out of between 1 and 2,147,483,647 seconds.";

    // The refresh host may be null: the refresh settings are then neither shown nor saved.
    CDefaultOptionsDlgLogic(CAdminDoc* doc, IRefreshSettingsHost* refresh, IDomainInfo& domain, bool hosted);
    unsigned GetTemplateId() const override;

    // False (the dialog ends with Cancel) after a repository exception: the connection is
    // taken as lost.
    bool Init();
    // Clicking "Automatically Refresh".
    void OnClickAutoRefresh(bool checked);
    // shiftDown: the Shift key was held when OK was pressed.
    EResult OnOK(bool shiftDown);
    void OnHelp();
    QVFC::LString GetToolTip(int control) const;

    // ---- the controls ----
    bool m_bManaged = false;
    bool m_bAuthDomain = false;
    int m_nTimeout = 600;
    bool m_bAutoRefresh = false;
    int m_nRefreshPeriod = 0;
    bool m_bPeriodEnabled = false;
    bool m_bAuthDomainEnabled = true;
    bool m_bAuthDomainShown = true; // hidden in a hosted installation, the time-out line moved up
    // The box whose value OnOK refused (it gets the focus), 0 when none.
    int m_nRefusedControl = 0;

private:
    bool TurnDirectoryOn();

    CAdminDoc* m_pDoc;
    IRefreshSettingsHost* m_pRefresh;
    IDomainInfo& m_domain;
    bool m_bHosted;
    bool m_bDomainAvailable = false;
    bool m_bOldManaged = false, m_bOldAuthDomain = false, m_bOldAutoRefresh = false;
    int m_nOldPeriod = 0, m_nOldTimeout = 600;
};
