/*
 * Builds the frame and links three flows that meet in it. Menu and update-UI events both end in
 * RouteCommand, once to run a command and once only to learn its state, so the two cannot disagree
 * on who takes it. Messages of the documents go to m_logic, which calls back through the window
 * interface for the status window, its hide timer and the document list. Closing a repository
 * takes two steps: CloseDocument removes the page at once and DestroyPageAndDocument, queued
 * behind the running event, destroys window and document. m_closing holds the documents between
 * those steps. UpdateFrameState follows each change of page, so that menu bar and title fit the
 * active one.
 */
#include "qvadmin/wx/shell/CMainFrame.h"

#include "fileutil/wx/WxWindowHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/shell/CAdminStartup.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/AdminMenuBar.h"
#include "qvadmin/wx/base/CProgressDlg.h"
#include "qvadmin/wx/base/CSplashDlg.h"
#include "qvadmin/wx/shell/CAboutDlg.h"

#include <wx/control.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

constexpr const char* kPdfPrinter = "Varnholt Software Suite PDF Printer";
constexpr const char* kPdfProfile = "ZH Nova Pdf Print Profile";

// Items that show a check mark: the bars' switches and the document's inactive-users option.
bool IsCheckCommand(unsigned command)
{
    return command == AdminCmd::ViewToolbar || command == AdminCmd::ViewStatusBar ||
           command == AdminCmd::InactiveUsers;
}

// Calls itself for each nested popup. The menu belongs to whatever it is appended to, so the
// caller must append it or delete it.
wxMenu* MakeFrameMenu(const CMenuPopup& items)
{
    auto* menu = new wxMenu;
    for (const CMenuItem& item : items) {
        switch (item.kind) {
        case CMenuItem::Kind::Separator: menu->AppendSeparator(); break;
        case CMenuItem::Kind::Command:
            // An item has to be made as a check item here, because OnUpdateUI gives marks only to
            // checkable items.
            if (IsCheckCommand(item.id))
                menu->AppendCheckItem(ToolkitCommandId(item.id), wxString::FromUTF8(item.text));
            else
                menu->Append(ToolkitCommandId(item.id), wxString::FromUTF8(item.text));
            break;
        case CMenuItem::Kind::Popup: menu->AppendSubMenu(MakeFrameMenu(item.items), wxString::FromUTF8(item.text)); break;
        }
    }
    return menu;
}

// Stores toolkit ids, the form in which events carry them, so the handlers can look an event up
// before converting it.
void CollectIds(const CMenuPopup& items, std::set<int>& ids)
{
    for (const CMenuItem& item : items) {
        if (item.kind == CMenuItem::Kind::Command)
            ids.insert(ToolkitCommandId(item.id));
        CollectIds(item.items, ids);
    }
}

} // namespace

wxString CMainFrame::TabLabel(const std::string& name)
{
    // The toolkit reads "&" in a tab label as the mark of a mnemonic and drops it.
    return wxControl::EscapeMnemonics(wxString::FromUTF8(name));
}

CMainFrame::CMainFrame(IAdminApplication* app)
    : wxFrame(nullptr, wxID_ANY, kTitle, wxDefaultPosition, wxSize(1024, 720)), m_app(app), m_docs({}, &CAdminStartup::LoadDocument),
      m_hideTimer(this)
{
    if (wxIcon icon = AdminImages::ProgramIcon(); icon.IsOk())
        SetIcon(icon);
    // Both bars are collected, unpruned, because the handlers stay bound while the bar changes
    // between 128 and 129. A command missing here would be skipped by OnMenu and never reach
    // RouteCommand.
    for (unsigned id : {128u, 129u})
        CollectIds(AdminMenuBar(id), m_knownIds);
    for (const SAccelerator& key : AdminAccelerators())
        m_knownIds.insert(ToolkitCommandId(key.command));
    for (const SToolButton& button : AdminToolbar())
        m_knownIds.insert(ToolkitCommandId(button.command));

    wxToolBar* toolbar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    FillToolbar(toolbar);
    const SMenuPruning pruning = SMenuPruning::Current();
    // The toolbar is filled completely and then thinned out. This comes before Realize, which lays
    // out the tools that are left.
    for (const SToolButton& button : AdminToolbar())
        if (!CMainFrameLogic::ShowsToolButton(button.command, pruning))
            toolbar->DeleteTool(ToolkitCommandId(button.command));
    toolbar->Realize();

    CreateStatusBar(4);
    // The first pane takes the width left over; the three fixed ones of 48 pixels show the lock
    // keys that OnIdle reads.
    const int widths[] = {-1, 48, 48, 48};
    GetStatusBar()->SetStatusWidths(4, widths);
    GetStatusBar()->SetStatusText("Ready", 0);

    m_book = new wxNotebook(this, wxID_ANY);
    BuildMenuBar(128);
    // Keys of table 128 only where their command is taken; the others stay with text boxes.
    SetAcceleratorTable(MakeAcceleratorTable([this](unsigned command) {
        return command == AdminCmd::New || command == AdminCmd::Open || (m_app && m_app->IsAppCommand(command));
    }));

    m_status = new CSplashDlg(this);
    Centre();

    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    // The frame owns the timer, so its events arrive here; the id keeps other timers' events out.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_logic.OnHideTimer(); }, m_hideTimer.GetId());
    // Skip leaves the event to the notebook's own handling as well. Menu bar and title then follow
    // the newly chosen page.
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        UpdateFrameState();
    });
    // Its client size set as its last size before it is shown: wx then shows the first window
    // of the process at once, at that size. Otherwise it waits for the window manager's frame
    // extents and shows the window realized at 2x1 pixels, which GTK lays the toolbar and the
    // notebook out in first (its "gtk_distribute_natural_allocation" complaint at each start).
    SetClientSize(GetClientSize());
    // Comes last: from here on the documents can reach the frame, and by now the notebook and the
    // status window exist.
    SetAdminMainWindow(this);
}

CMainFrame::~CMainFrame()
{
    // Taken out before the documents close, so that nothing finds a half-destroyed frame through
    // the global pointer. Another window installed meanwhile stays in place.
    if (GetAdminMainWindow() == this)
        SetAdminMainWindow(nullptr);
    m_hideTimer.Stop();
    // Must happen in this body. The members, m_docs among them, are destroyed before the base
    // class deletes the child windows, and a page still alive then would hold a pointer to a dead
    // document. After OnClose there is normally nothing left to do.
    CloseAllDocuments();
}

// ---- documents and pages ----

CAdminDoc* CMainFrame::OpenDocument(bool startup)
{
    // The list opens the document and calls back for its window; the result tells it whether the
    // document got one. The page is added as the selected one, so the new repository becomes the
    // active one.
    CAdminDoc* doc = m_docs.OpenDocument(startup, [this](CAdminDoc& opened) {
        auto* page = new CChildWnd(m_book, opened, *this, m_book->GetClientSize());
        if (!m_book->AddPage(page, TabLabel(opened.GetTitle()), true)) {
            page->Destroy();
            return false;
        }
        return true;
    });
    UpdateFrameState();
    return doc;
}

// Null without pages, and also when the selected page is not a repository window.
CChildWnd* CMainFrame::ActivePage() const
{
    const int selection = m_book ? m_book->GetSelection() : wxNOT_FOUND;
    return selection == wxNOT_FOUND ? nullptr : dynamic_cast<CChildWnd*>(m_book->GetPage(selection));
}

// Finds only pages still in the notebook; one that CloseDocument has taken out gives wxNOT_FOUND
// although its window still exists.
int CMainFrame::PageOf(const CAdminDoc* doc) const
{
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CChildWnd*>(m_book->GetPage(i)); page && page->GetDocument() == doc)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

// A document waiting for its queued destruction is still in the list but already counts as gone.
bool CMainFrame::HasDocument(const CAdminDoc* doc)
{
    return m_docs.Contains(doc) && !m_closing.count(doc);
}

void CMainFrame::MergeDocument(CAdminDoc& doc)
{
    doc.UpdateEntities();
}

void CMainFrame::CloseDocument(CAdminDoc& doc)
{
    // A second close of the same document before the queued step has run ends here, so the step is
    // queued once.
    if (!m_docs.Contains(&doc) || m_closing.count(&doc))
        return;
    m_logic.OnDocumentClosed(&doc);
    m_closing.insert(&doc);
    // The page goes out of the notebook now and is destroyed after the command that closed it
    // has returned; its report view waits for its load, which reads the document, so the
    // document closes after its window.
    if (const int page = PageOf(&doc); page != wxNOT_FOUND) {
        // RemovePage, unlike DeletePage, leaves the window alive. The close may have been started
        // by that very window, whose methods are then still on the call stack.
        wxWindow* window = m_book->GetPage(page);
        m_book->RemovePage(page);
        window->Hide();
    }
    UpdateFrameState();
    CAdminDoc* closing = &doc;
    CallAfter([this, closing] { DestroyPageAndDocument(closing); });
}

void CMainFrame::DestroyPageAndDocument(CAdminDoc* doc)
{
    // CloseAllDocuments may have done this work before the queued call arrives. The pointer may
    // then be stale, so it serves only as a key until the erase has succeeded.
    if (!m_closing.erase(doc))
        return;
    // A page out of the notebook can no longer be found by index, so it is looked for among the
    // children of the frame and of the notebook. Each loop stops right after the delete, which
    // changes the list it walks.
    for (wxWindow* child : GetChildren())
        if (auto* page = dynamic_cast<CChildWnd*>(child); page && page->GetDocument() == doc) {
            delete page;
            break;
        }
    for (wxWindow* child : m_book->GetChildren())
        if (auto* page = dynamic_cast<CChildWnd*>(child); page && page->GetDocument() == doc) {
            delete page;
            break;
        }
    m_docs.CloseDocument(doc);
    UpdateFrameState();
}

// Does not defer anything, so it must not be called from inside a page's own command. Each window
// goes before its document, as in the queued close.
void CMainFrame::CloseAllDocuments()
{
    while (m_book && m_book->GetPageCount() > 0) {
        auto* page = dynamic_cast<CChildWnd*>(m_book->GetPage(0));
        // Read before DeletePage destroys the page that knows it.
        CAdminDoc* doc = page ? page->GetDocument() : nullptr;
        m_book->DeletePage(0);
        if (doc) {
            m_logic.OnDocumentClosed(doc);
            m_docs.CloseDocument(doc);
        }
    }
    // Walks a copy, because DestroyPageAndDocument erases from m_closing.
    for (const CAdminDoc* doc : std::set<const CAdminDoc*>(m_closing))
        DestroyPageAndDocument(const_cast<CAdminDoc*>(doc));
    // Takes the documents that had no page.
    m_docs.CloseAll();
}

void CMainFrame::DocumentRenamed(CAdminDoc& doc)
{
    if (const int page = PageOf(&doc); page != wxNOT_FOUND)
        m_book->SetPageText(page, TabLabel(doc.GetTitle()));
    UpdateFrameState();
}

// With a repository "Alpha" active this is kTitle followed by " - Alpha", without one kTitle
// alone. Nothing is escaped, since only labels treat "&" specially.
std::string CMainFrame::TitleText() const
{
    std::string title = kTitle;
    if (CChildWnd* page = ActivePage(); page && page->GetDocument())
        title += " - " + std::string(page->GetDocument()->GetTitle());
    return title;
}

void CMainFrame::UpdateFrameState()
{
    // The bar is rebuilt only when the first repository comes or the last one goes: with a second
    // one opened the wanted bar is still 129 and the menus stay.
    const unsigned wanted = ActivePage() ? 129 : 128;
    if (wanted != m_nMenuBar)
        BuildMenuBar(wanted);
    const wxString title = wxString::FromUTF8(TitleText());
    if (GetTitle() != title)
        SetTitle(title);
}

void CMainFrame::BuildMenuBar(unsigned id)
{
    CMenuPopup bar = AdminMenuBar(id);
    const SMenuPruning pruning = SMenuPruning::Current();
    // Pruning goes by the popup's position in the full bar, so the index counts all entries,
    // including any that the next loop leaves out. It changes the local copy.
    for (size_t index = 0; index < bar.size(); ++index)
        CMainFrameLogic::PrunePopup(bar[index].items, static_cast<int>(index), pruning);
    auto* menus = new wxMenuBar;
    for (const CMenuItem& popup : bar)
        if (popup.kind == CMenuItem::Kind::Popup)
            menus->Append(MakeFrameMenu(popup.items), wxString::FromUTF8(popup.text));
    // SetMenuBar does not delete the bar it replaces. The new one is set first, so the frame never
    // points to a deleted bar; on the first call the old one is null and the delete does nothing.
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(menus);
    delete old;
    m_nMenuBar = id;
}

// ---- commands ----

void CMainFrame::OnMenu(wxCommandEvent& event)
{
    // Ids outside the tables belong to other controls, whose handlers get the event through Skip.
    if (!m_knownIds.count(event.GetId())) {
        event.Skip();
        return;
    }
    RunCommand(CommandFromToolkitId(event.GetId()));
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (!m_knownIds.count(event.GetId())) {
        event.Skip();
        return;
    }
    const SAdminCommandState state = CommandState(CommandFromToolkitId(event.GetId()));
    event.Enable(state.enabled);
    // Only items made with a check mark may be given one.
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(event.GetId()); item && item->IsCheckable())
            event.Check(state.checkable && state.checked);
}

bool CMainFrame::RunCommand(unsigned command)
{
    SAdminCommandState state;
    // RouteCommand also answers true for a command that is taken but disabled, so the state has to
    // be asked as well.
    return RouteCommand(command, true, state) && state.enabled;
}

SAdminCommandState CMainFrame::CommandState(unsigned command)
{
    SAdminCommandState state;
    if (!RouteCommand(command, false, state))
        state.enabled = false; // nobody takes it
    return state;
}

// The result tells whether someone takes the command, the state whether it may run. The first
// taker decides: a command that the window answers but disables is not offered to the document
// table, the frame or the application.
bool CMainFrame::RouteCommand(unsigned command, bool execute, SAdminCommandState& state)
{
    // While a progress dialog pumps, nothing may start again from inside it.
    if (!CMainFrameLogic::IsCommandEnabled(command, CProgressDlg::IsBusy())) {
        // Answering true ends the search, so no later taker can enable the command again.
        state.enabled = false;
        return true;
    }
    if (CChildWnd* page = ActivePage(); page && page->GetDocument()) {
        if (page->HandlesCommand(command)) {
            state = page->UpdateCommand(command);
            // The state is fetched afresh just before running, so a key press cannot run what a
            // menu would show greyed. If the command closes the repository, the page outlives this
            // call because its destruction is queued.
            if (execute && state.enabled)
                page->OnCommand(command);
            return true;
        }
        CAdminDoc& doc = *page->GetDocument();
        if (AdminDocCommands::Handles(command)) {
            state = AdminDocCommands::Update(doc, command);
            if (execute && state.enabled)
                AdminDocCommands::Execute(doc, command);
            return true;
        }
    }
    if (FrameCommand(command, execute, state))
        return true;
    if (m_app && m_app->IsAppCommand(command)) {
        state = SAdminCommandState{};
        if (execute)
            m_app->OnAppCommand(command);
        return true;
    }
    return false;
}

// Answers true for its commands even when there is nothing to act on, such as help without an
// application object. Without execute it only fills in the state.
bool CMainFrame::FrameCommand(unsigned command, bool execute, SAdminCommandState& state)
{
    state = SAdminCommandState{};
    switch (command) {
    case AdminCmd::ManageRepositories:
        if (execute)
            if (IRepositoryManagementServices* services = GetRepositoryManagementServices()) {
                int chosen = -1;
                // Before any repository has reported there is no document to pass.
                services->ShowManageRepositories(m_logic.GetCurrentDoc(), 0, chosen);
            }
        return true;
    case AdminCmd::About:
        if (execute) {
            CChildWnd* page = ActivePage();
            ShowAdminAboutBox(this, page ? page->GetDocument() : nullptr);
        }
        return true;
    case AdminCmd::HelpTopics:
        if (execute && m_app)
            m_app->WinHelp(0, 11);
        return true;
    case AdminCmd::PrivacyStatement:
        if (execute)
            CLaunchPrivacyStatement().Launch();
        return true;
    case AdminCmd::Exit:
        // Goes through OnClose like the window's own close button.
        if (execute)
            Close();
        return true;
    case AdminCmd::ViewToolbar:
    case AdminCmd::ViewStatusBar: {
        wxWindow* bar = command == AdminCmd::ViewToolbar ? static_cast<wxWindow*>(GetToolBar())
                                                         : static_cast<wxWindow*>(GetStatusBar());
        state.checkable = true;
        // Taken before the switch below, so a command that runs reports the visibility from before
        // it.
        state.checked = bar && bar->IsShown();
        if (execute && bar) {
            bar->Show(!bar->IsShown());
            // Showing or hiding a bar does not lay the frame out again; the size event does, and
            // the notebook takes or gives up the space.
            SendSizeEvent();
        }
        return true;
    }
    default: return false;
    }
}

// ---- messages of the documents ----

void CMainFrame::OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc)
{
    // For a load status wParam is the status number and the document is not needed. A finished
    // load without a document is dropped, and so are other messages.
    if (message == AdminIds::kMsgLoadStatus) {
        m_logic.OnLoadStatus(static_cast<unsigned>(wParam));
    } else if (message == AdminIds::kMsgDocument) {
        if (doc)
            m_logic.OnLoadDone(wParam, doc);
    }
}

void CMainFrame::SetStatusText(const std::string& text)
{
    // Writes to the status window, not to the status bar. The pointer is null once OnClose has
    // run, and later text is dropped.
    if (m_status)
        m_status->SetStatusText(text.c_str());
}

void CMainFrame::ShowStatusWindow(bool shown)
{
    if (!m_status)
        return;
    if (shown) {
        // Centred at each showing, as the frame may have been moved since the last one.
        m_status->CentreOnParent();
        m_status->Show();
        m_status->Raise();
    } else {
        m_status->Hide();
    }
}

void CMainFrame::StartHideTimer(unsigned milliseconds)
{
    // Starting a running timer restarts it, so there is at most one pending hide, counted from the
    // last call.
    m_hideTimer.StartOnce(static_cast<int>(milliseconds));
}

void CMainFrame::StopHideTimer()
{
    m_hideTimer.Stop();
}

// ---- PDF printing ----

bool CMainFrame::StartPdfPrint()
{
    IReportServices* reports = GetReportServices();
    // Replaces, and thereby destroys, a job still held from before.
    m_pPdfPrinter = reports ? reports->NewPdfPrintJob(kPdfPrinter, kPdfProfile) : nullptr;
    if (m_pPdfPrinter && m_pPdfPrinter->Start())
        return true;
    // A job that did not start is released, so the member is set only while a started job waits
    // for OnPdfPrintEnded.
    m_pPdfPrinter.reset();
    return false;
}

void CMainFrame::OnPdfPrintEnded()
{
    m_pPdfPrinter.reset();
}

// ---- frame ----

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // Closing now would destroy documents beneath the operation whose progress dialog is pumping
    // events. A close that cannot be vetoed goes ahead all the same.
    if (event.CanVeto() && CProgressDlg::IsBusy()) {
        event.Veto();
        return;
    }
    m_hideTimer.Stop();
    CloseAllDocuments();
    if (m_status) {
        m_status->Destroy();
        // Destroy of a top-level window is carried out later and messages may still arrive until
        // then, so the pointer is cleared for the checks in the status methods.
        m_status = nullptr;
    }
    Destroy();
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    const bool caps = wxGetKeyState(WXK_CAPITAL), num = wxGetKeyState(WXK_NUMLOCK), scroll = wxGetKeyState(WXK_SCROLL);
    // Idle events come often, so the panes are written only after a change. m_panesShown forces
    // the first write, since with all locks off the states equal their initial values.
    if (m_panesShown && caps == m_capsOn && num == m_numOn && scroll == m_scrollOn)
        return;
    m_panesShown = true;
    m_capsOn = caps;
    m_numOn = num;
    m_scrollOn = scroll;
    // With only Caps Lock on the panes read "CAP", empty, empty.
    bar->SetStatusText(caps ? "CAP" : "", 1);
    bar->SetStatusText(num ? "NUM" : "", 2);
    bar->SetStatusText(scroll ? "SCRL" : "", 3);
}
