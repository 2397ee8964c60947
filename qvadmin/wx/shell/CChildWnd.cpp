/*
 * Lays out one repository's window and ties it to its document: the tabs with the three lists on
 * the left, a report heading over a report pane on the right. The views are registered with the
 * document for its updates, and the report pane is exchanged when an entity of another kind is
 * shown. Commands go to the document, the host or m_logic, which also drives the refresh timer
 * through callbacks. The document holds plain pointers to this window and its views, so the
 * destructor has to withdraw them all.
 */
#include "qvadmin/wx/shell/CChildWnd.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CAdminDocList.h"
#include "qvadmin/document/ICaseSelectionSource.h"
#include "qvadmin/lists/CAdminDocExport.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/wx/base/QVSplitterWnd.h"
#include "qvadmin/wx/lists/CListImportWizardDlg.h"
#include "qvadmin/wx/reports/CCaseReportView.h"
#include "qvadmin/wx/reports/CQuarrelReportView.h"
#include "qvadmin/wx/reports/CReportHeadingView.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/CUsersListView.h"
#include "repositorydb/model/QvdbException.h"

#include <wx/panel.h>
#include <wx/settings.h>

// The cases list as the document's commands ask it for the selected cases.
class CCaseSelectionOfList : public ICaseSelectionSource {
public:
    // Holds references only, so the document must drop this source before the two windows are
    // gone; the destructor of CChildWnd sees to that.
    CCaseSelectionOfList(CAdminView& tabs, CCasesListView& cases) : m_tabs(tabs), m_cases(cases) {}
    // True only while the cases list is the tab in front; a selection left in a hidden cases list
    // does not make it active.
    bool IsActiveView() override { return m_tabs.GetActiveView() == &m_cases; }
    void GetSelection(CEntitySelection& selection) override
    {
        selection = m_cases.Model().Selection(adminlist::SelectedRows(m_cases), false);
    }

private:
    CAdminView& m_tabs;
    CCasesListView& m_cases;
};

namespace {

wxWindow* MakeCaseReport(wxWindow* parent, CAdminDoc& doc)
{
    CAdminDoc* document = &doc;
    // The loader captures the document pointer by value, because the view can keep it after this
    // function has returned. The keep-loading flag is not passed on: LoadCaseReport takes none,
    // unlike the loaders of the other two reports.
    return new CCaseReportView(parent, document,
                               [document](const CEntity& entity, const std::atomic<bool>&, SCaseReportData& data) {
                                   return LoadCaseReport(*document, entity, data);
                               },
                               &doc.GetListCommands());
}

wxWindow* MakeQuarrelReport(wxWindow* parent, CAdminDoc& doc)
{
    CAdminDoc* document = &doc;
    return new CQuarrelReportView(
        parent, document,
        [document](const CEntity& entity, const std::atomic<bool>& keepLoading, SQuarrelReportData& data) {
            return LoadQuarrelReport(*document, entity, keepLoading, data);
        },
        &doc.GetListCommands());
}

wxWindow* MakeUserReport(wxWindow* parent, CAdminDoc& doc)
{
    CAdminDoc* document = &doc;
    // The report's drops and removals are the document's commands.
    return new CUserReportView(parent, document,
                               [document](const QVFC::LIdent& user, const std::atomic<bool>& keepLoading,
                                          SUserReportData& data) {
                                   return document->LoadUR(user, keepLoading, data.user, data.groups, data.cases,
                                                           data.offlineCases, data.openCases);
                               },
                               &doc.GetListCommands());
}

// An empty pane where a report view does not exist yet.
wxWindow* EmptyPane(wxWindow* parent)
{
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    return panel;
}


} // namespace

// Looks the kind up in a small table. A null result is a valid answer, and both callers then fall
// back to EmptyPane; a new kind of report needs a row here.
CChildWnd::ReportMaker CChildWnd::ReportViewOf(int kind)
{
    struct SRow {
        int kind;
        ReportMaker make;
    };
    static const SRow kRows[] = {
        {CEntity::eCase, &MakeCaseReport},
        {CEntity::eUser, &MakeUserReport},
        {CEntity::eQuarrel, &MakeQuarrelReport},
    };
    for (const SRow& row : kRows)
        if (row.kind == kind)
            return row.make;
    return nullptr;
}

CChildWnd::CChildWnd(wxWindow* parent, CAdminDoc& doc, IChildWndHost& host, const wxSize& size)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, size, wxSP_3D | wxSP_LIVE_UPDATE),
      m_pDoc(&doc), m_host(host), m_refreshTimer(this),
      m_logic(
          &doc, [this](int milliseconds) {
              // A positive interval starts the repeating timer, or restarts it if it is running;
              // zero or less stops it.
              if (milliseconds > 0)
                  m_refreshTimer.Start(milliseconds);
              else
                  m_refreshTimer.Stop();
          },
          [this] {
              if (m_pDoc)
                  m_pDoc->StartUpdateThread();
          })
{
    SetMinimumPaneSize(40);
    m_tabs = new CAdminView(this);
    // The makers run inside this call, so m_cases is set when it returns. Each one does its list's
    // initial update itself, since CAdminView does that only for its plain list.
    m_tabs->OnInitialUpdate(
        [this](wxWindow* p) -> wxWindow* {
            m_cases = new CCasesListView(p, m_pDoc, &m_pDoc->GetListCommands());
            m_cases->OnInitialUpdate();
            return m_cases;
        },
        [this](wxWindow* p) -> wxWindow* {
            auto* users = new CUsersListView(p, m_pDoc, &m_pDoc->GetListCommands());
            users->OnInitialUpdate();
            return users;
        },
        [this](wxWindow* p) -> wxWindow* {
            auto* groups = new CQuarrelsListView(p, m_pDoc, &m_pDoc->GetListCommands());
            groups->OnInitialUpdate();
            return groups;
        });
    m_tabs->SetRefresh([this] {
        if (m_pDoc)
            m_pDoc->UpdateNow();
    });

    m_right = new QVSplitterWnd(this);
    m_heading = new CReportHeadingView(m_right, &doc, this);
    m_heading->SetMinSize(wxSize(-1, kHeadingHeight));
    // The pane starts as the case report, empty until a case is shown.
    ReportMaker makeCase = ReportViewOf(CEntity::eCase);
    m_report = makeCase ? makeCase(m_right, doc) : EmptyPane(m_right);
    m_nReportKind = CEntity::eCase;
    m_right->SetMinimumPaneSize(kHeadingHeight);
    // With gravity 0 the upper pane keeps its height when the window is resized and the report
    // takes the whole difference. The outer splitter does the same for the tabs on the left.
    m_right->SetSashGravity(0.0);
    m_right->SplitHorizontally(m_heading, m_report, kHeadingHeight);
    SplitVertically(m_tabs, m_right, kLeftWidth);
    SetSashGravity(0.0);

    // The tab view passes the document's updates on to its three lists.
    Register(m_tabs);
    Register(m_heading);
    Register(m_report);
    if (m_cases) {
        m_caseSelection = std::make_unique<CCaseSelectionOfList>(*m_tabs, *m_cases);
        doc.SetCaseSelectionSource(m_caseSelection.get());
    }
    doc.SetChildFrame(this);
    // Bound to this timer's id, so events of other timers do not end up in the refresh logic.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_logic.OnTimer(); }, m_refreshTimer.GetId());
    // Comes last: a timer started from the settings then finds its handler bound and the views
    // registered.
    m_logic.StartFromSettings();
}

CChildWnd::~CChildWnd()
{
    // Stopped first, so no tick can ask for an update while the window is being taken apart.
    m_refreshTimer.Stop();
    if (!m_pDoc)
        return;
    // The child windows still exist here, as the base class destroys them after this body. They
    // leave the document now, before its pointers to them go stale.
    Unregister(m_report);
    Unregister(m_heading);
    Unregister(m_tabs);
    // Cleared only if it is still this window's own source; one that another window has set since
    // then stays. The child frame below is handled the same way.
    if (m_pDoc->GetCaseSelectionSource() == m_caseSelection.get())
        m_pDoc->SetCaseSelectionSource(nullptr);
    if (m_pDoc->GetChildFrame() == this)
        m_pDoc->SetChildFrame(nullptr);
    m_pDoc = nullptr;
}

void CChildWnd::Register(wxWindow* view)
{
    // A window that is not an IAdminView, such as the empty pane, is passed over, so callers need
    // not know what kind of view they hold.
    if (auto* admin = dynamic_cast<IAdminView*>(view); admin && m_pDoc)
        m_pDoc->AddView(admin);
}

void CChildWnd::Unregister(wxWindow* view)
{
    if (auto* admin = dynamic_cast<IAdminView*>(view); admin && m_pDoc)
        m_pDoc->RemoveView(admin);
}

// The pane is exchanged only for a different entity whose kind differs from the one on display and
// lies between eCase and eQuarrel. Going from one case to another keeps the view, and a kind
// outside that range leaves the pane as it is.
void CChildWnd::ShowEntity(const CEntity& entity)
{
    // The pane changes before the views hear of the entity, so the new report view is told too.
    if (entity != m_entity && entity.m_nType != m_nReportKind && entity.m_nType >= CEntity::eCase &&
        entity.m_nType <= CEntity::eQuarrel)
        ReplaceReportView(entity.m_nType);
    m_logic.OnShowEntity(entity);
    // Taken back from the logic instead of from the argument, so the next comparison is made
    // against what the logic really holds.
    m_entity = m_logic.GetCurrentEntity();
}

// Returns false when the pane already shows this kind. Otherwise the new view is built first, so
// the splitter always has a window to put in the old one's place.
bool CChildWnd::ReplaceReportView(int kind)
{
    if (kind == m_nReportKind)
        return false;
    ReportMaker make = ReportViewOf(kind);
    wxWindow* view = make ? make(m_right, *m_pDoc) : nullptr;
    if (!view)
        view = EmptyPane(m_right);
    wxWindow* old = m_report;
    // The old view must leave the document before it is destroyed, or the next update would reach
    // a deleted window.
    Unregister(old);
    m_right->ReplaceWindow(old, view);
    m_report = view;
    m_nReportKind = kind;
    // ReplaceWindow only takes the old view out of the splitter and does not delete it, so it is
    // destroyed here.
    old->Destroy();
    Register(view);
    // Puts the sash back under the heading, which also undoes a position the user has dragged it
    // to.
    m_right->SetSashPosition(kHeadingHeight);
    view->Refresh();
    return true;
}

bool CChildWnd::HandlesCommand(unsigned command) const
{
    return CChildWndLogic::HandlesCommand(command);
}

SAdminCommandState CChildWnd::UpdateCommand(unsigned command) const
{
    return m_logic.UpdateCommand(command);
}

void CChildWnd::OnCommand(unsigned command)
{
    // The state is checked again at the moment of execution, so a command that is disabled by now
    // does nothing, however it was sent.
    if (!m_pDoc || !UpdateCommand(command).enabled)
        return;
    switch (command) {
    case AdminCmd::Refresh: m_pDoc->UpdateNow(); break;
    // No member is used after this call, which matters if the host destroys this window while
    // closing the document.
    case AdminCmd::CloseRepository: m_host.CloseDocument(*m_pDoc); break;
    case AdminCmd::ExportCaseList: OnExportCaseList(m_pDoc); break;
    case AdminCmd::ExportUserList: OnExportUserList(m_pDoc); break;
    case AdminCmd::ImportList: {
        // The creator lives on the stack and is valid only until the wizard call returns.
        CDocListImportCreator creator(*m_pDoc);
        RunListImportWizard(*m_pDoc, creator, wxGetTopLevelParent(this));
        break;
    }
    case AdminCmd::RepositoryReport: OnRepositoryReport(m_pDoc); break;
    case AdminCmd::ImportRepository8: m_logic.ImportVersion8(); break;
    case AdminCmd::ImportRepository910: m_logic.ImportVersion9or10(); break;
    case AdminCmd::ChangeRepositoryName: OnChangeReposName(); break;
    default: break;
    }
}

void CChildWnd::OnChangeReposName()
{
    // The document asks for the name and stores it; the tab and the title follow what it kept.
    m_pDoc->ChangeReposName();
    // Runs whenever ChangeReposName returns, even if the name stayed the same, so the host must
    // cope with an unchanged name.
    m_host.DocumentRenamed(*m_pDoc);
}
