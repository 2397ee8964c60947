#pragma once
// The application object of the administration program: the process's start-up (CAdminStartup:
// logger, path map, the windows' services; then help, the maximised main frame and the first
// repository document) and shut-down, and the application's commands: Open, New and "Install SQL Server
// Repository...", and the help entry.
#include "qvadmin/shell/CAdminStartup.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/shell/CMainFrame.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <string>

class CWxMessageBoxes;
class wxHtmlHelpController;

class CAdminApp : public wxApp, public IAdminApplication {
public:
    static constexpr const char* kHelpBook = "Vorbex-Tavrel-Administration";
    static constexpr const char* kHelpExtension = "htb";
    static constexpr const char* kWindowClass = "tavrel-admin";

    CAdminApp();
    ~CAdminApp() override;

    // The start-up; false ends the program.
    bool OnInit() override;
    int OnExit() override;
    // An exception that an event handler let through. In a modal window's loop it goes on to the
    // code that opened the window, which may handle it (the loop ends and hands it there); one
    // that reaches the main loop is logged and shown, and the program goes on.
    bool OnExceptionInMainLoop() override;

    // IAdminApplication
    bool IsAppCommand(unsigned command) const override;
    void OnAppCommand(unsigned command) override;
    void WinHelp(unsigned data, unsigned command) override;
    // The help book at path: command 1 its contents, 15 the topic data (the help launcher's
    // commands). False when it cannot be shown.
    bool ShowHelpBook(const std::string& path, unsigned command, unsigned data);

    void OnFileOpen();
    void OnInstallSqlServerRepository();
    // Opens the registry entry as a new document without asking which.
    void OpenRepository(int registryNumber);

    CMainFrame* GetMainFrame() const { return m_pFrame; }
    // Whether the first document has been opened (from the main loop, once the frame is up).
    bool FirstDocumentOpened() const { return m_firstOpened; }
    // Started by the automation system ("-Embedding", "-Automation"): no window, no document.
    bool IsAutomationLaunch() const { return m_startup.IsAutomation(); }
    // The help book beside the program; empty when the program's folder is not known.
    static std::string HelpFilePath();

    // The registry number the next Open opens without asking; -1 none.
    int m_nRepositoryToOpen = -1;

private:
    static constexpr int kFirstOpenWait = 1500; // ms without the frame's activation

    void OnFirstActivate(wxActivateEvent& event);
    void OpenFirstDocument();

    CAdminUIServices m_uiServices;
    // The file and print layers' message boxes while the services are installed.
    std::unique_ptr<CWxMessageBoxes> m_messageBoxes;
    CAdminWindows m_windows;
    CAdminStartup m_startup; // after the services it installs, so it goes first
    std::unique_ptr<wxHtmlHelpController> m_help;
    std::string m_helpBook; // the book the controller holds
    CMainFrame* m_pFrame = nullptr;
    wxTimer m_firstOpen;
    bool m_firstOpened = false;
};
