#pragma once
// The program's main window: menus, toolbar, status bar and the status window of loads, over a
// notebook with one page per open repository (wx's multi-document frame on GTK is such a
// notebook already, and every repository window is shown maximised). It shows menu 128 while
// no repository is open and menu 129 while one is, routes menu and update-UI events to the
// active repository window, then to its document's command table, then takes its own; no
// command runs while a progress dialog is up. It receives the messages the documents and
// their load threads post.
#include "qvadmin/commands/CAdminDocCommands.h"
#include "qvadmin/document/CAdminDocList.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/shell/CMainFrameLogic.h"
#include "qvadmin/wx/shell/CChildWnd.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <set>
#include <string>

class wxNotebook;
class wxMenuBar;
class CSplashDlg;
class IPdfPrintJob;

// What the frame asks of the application object: its commands (New, Open, Install SQL
// Server Repository...) and its help entry.
class IAdminApplication {
public:
    virtual ~IAdminApplication() = default;
    virtual bool IsAppCommand(unsigned command) const = 0;
    virtual void OnAppCommand(unsigned command) = 0;
    // command 1: the topic `data`; 11: the help's contents; others nothing.
    virtual void WinHelp(unsigned data, unsigned command) = 0;
};

class CMainFrame : public wxFrame, public IMainFrameWindow, public IAdminMainWindow, public IChildWndHost {
public:
    // The label of a repository's tab: its name as typed ("R&D Matters").
    static wxString TabLabel(const std::string& name);
    static constexpr const char* kTitle = "Vorbex Tavrel Administration";

    // Installs itself as the documents' main window.
    explicit CMainFrame(IAdminApplication* app);
    ~CMainFrame() override;

    // Opens a repository in a new page (the start-up document opens the default without
    // asking); null when none was opened.
    CAdminDoc* OpenDocument(bool startup);
    CAdminDocList& Documents() { return m_docs; }
    CChildWnd* ActivePage() const;
    wxNotebook* Pages() const { return m_book; }
    CSplashDlg* StatusWindow() const { return m_status; }
    // 128 without a repository window, 129 with one.
    unsigned MenuBarId() const { return m_nMenuBar; }
    // The title: the program's, with the active repository's name.
    std::string TitleText() const;

    // A command as the menus and keys give it: false when it is disabled or nobody takes it.
    bool RunCommand(unsigned command);
    SAdminCommandState CommandState(unsigned command);

    // The report browser's PDF job, kept until the printer reports back; false when it could
    // not start (nothing is kept then).
    bool StartPdfPrint();
    void OnPdfPrintEnded();

    // IMainFrameWindow (ShowStatusWindow is IAdminMainWindow's as well)
    void SetStatusText(const std::string& text) override;
    void ShowStatusWindow(bool shown) override;
    void StartHideTimer(unsigned milliseconds) override;
    void StopHideTimer() override;
    bool HasDocument(const CAdminDoc* doc) override;
    void MergeDocument(CAdminDoc& doc) override;
    void CloseDocument(CAdminDoc& doc) override;
    // IAdminMainWindow
    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override;
    // IChildWndHost
    void DocumentRenamed(CAdminDoc& doc) override;

    // Closes every repository window with its document at once (the program's exit).
    void CloseAllDocuments();

private:
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Menu bar, title and tab labels after a page came, went or changed.
    void UpdateFrameState();
    void BuildMenuBar(unsigned id);
    bool RouteCommand(unsigned command, bool execute, SAdminCommandState& state);
    bool FrameCommand(unsigned command, bool execute, SAdminCommandState& state);
    int PageOf(const CAdminDoc* doc) const;
    void DestroyPageAndDocument(CAdminDoc* doc);

    IAdminApplication* m_app;
    wxNotebook* m_book = nullptr;
    CSplashDlg* m_status = nullptr;
    CMainFrameLogic m_logic{*this};
    CAdminDocList m_docs;
    std::set<const CAdminDoc*> m_closing;
    wxTimer m_hideTimer;
    unsigned m_nMenuBar = 0;
    std::set<int> m_knownIds; // toolkit ids of the commands of the menus, keys and toolbar
    std::unique_ptr<IPdfPrintJob> m_pPdfPrinter;
    bool m_capsOn = false, m_numOn = false, m_scrollOn = false, m_panesShown = false;
};
