#pragma once
// The window of one open repository, a page of the main frame: on the left the tab view with
// the cases, users and groups lists, on the right the report column (a heading row of 28
// pixels over the report of the entity last chosen, whose view follows the entity's kind). It
// runs the auto-refresh timer and carries the repository commands that are not the
// document's: close, refresh, rename, the imports, the list exports and the repository report.
#include "qvadmin/commands/CAdminDocCommands.h"
#include "qvadmin/shell/CChildWndLogic.h"
#include "qvadmin/base/IAdminView.h"

#include <wx/splitter.h>
#include <wx/timer.h>

#include <memory>

class CAdminDoc;
class CAdminView;
class CCasesListView;
class QVSplitterWnd;

// What the repository window asks of the frame it sits in.
class IChildWndHost {
public:
    virtual ~IChildWndHost() = default;
    // Closes the document with its window; the window goes after the call has returned.
    virtual void CloseDocument(CAdminDoc& doc) = 0;
    // The repository got another name: the tab and the title follow.
    virtual void DocumentRenamed(CAdminDoc& doc) = 0;
};

class CChildWnd : public wxSplitterWindow, public IEntityFrame {
public:
    static constexpr int kLeftWidth = 600, kHeadingHeight = 28;

    // Builds the panes and registers its views with the document; starts the refresh timer
    // when the settings switch it on.
    CChildWnd(wxWindow* parent, CAdminDoc& doc, IChildWndHost& host, const wxSize& size = wxDefaultSize);
    // Lets the document go: its views are unregistered before they are destroyed.
    ~CChildWnd() override;

    CAdminDoc* GetDocument() const { return m_pDoc; }
    CAdminView* GetTabView() const { return m_tabs; }
    wxWindow* GetReportView() const { return m_report; }
    wxWindow* GetHeadingView() const { return m_heading; }
    CChildWndLogic& Logic() { return m_logic; }

    // IEntityFrame
    CEntity& GetCurrentEntity() override { return m_entity; }
    void ShowEntity(const CEntity& entity) override;

    // The window's own commands: whether it answers the command, its state, running it.
    bool HandlesCommand(unsigned command) const;
    SAdminCommandState UpdateCommand(unsigned command) const;
    void OnCommand(unsigned command);

    // The report view by entity kind (1 case, 2 user, 3 group); null: the pane stays empty.
    using ReportMaker = wxWindow* (*)(wxWindow* parent, CAdminDoc& doc);
    static ReportMaker ReportViewOf(int kind);

private:
    // Replaces the report pane by the view of the kind; false when it already shows it.
    bool ReplaceReportView(int kind);
    void Register(wxWindow* view);
    void Unregister(wxWindow* view);
    void OnImportRepository8();
    void OnImportRepository910();
    void OnChangeReposName();

    CAdminDoc* m_pDoc;
    IChildWndHost& m_host;
    QVSplitterWnd* m_right = nullptr;
    CAdminView* m_tabs = nullptr;
    CCasesListView* m_cases = nullptr;
    wxWindow* m_heading = nullptr;
    wxWindow* m_report = nullptr;
    int m_nReportKind = 0; // the kind whose view the report pane shows; 0: empty
    CEntity m_entity;
    wxTimer m_refreshTimer;
    CChildWndLogic m_logic;
    std::unique_ptr<class CCaseSelectionOfList> m_caseSelection;
};
