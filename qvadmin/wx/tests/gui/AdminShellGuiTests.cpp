// The repository window on a private X server over a document whose caches hold a small firm:
// its three tabs, the report pane that follows the kind of the chosen entity, the document's
// hints, and the document let go when the window goes. The file chooser's filter and
// extension rules sit beside it.
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/shell/CChildWnd.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/CUsersListView.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
static auto* const env = guitest::WxEnvironment::Register();

class CRecordingHost : public IChildWndHost {
public:
    void CloseDocument(CAdminDoc&) override { ++m_closes; }
    void DocumentRenamed(CAdminDoc&) override {}
    int m_closes = 0;
};

class AdminShellGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_services);
        for (auto [id, name] : {std::pair{101u, "admin"}, std::pair{102u, "alice"}}) {
            QVDB::SUserEntryEx& user = m_doc.m_mapUsers[LIdent(id)];
            user.m_ident = LIdent(id);
            user.m_strUserName = name;
            user.m_strFirstName = name;
            user.m_strLastName = "Tester";
            user.m_cState = 'A';
        }
        QVDB::SQuarrelEntry& group = m_doc.m_mapQuarrels[LIdent(201u)];
        group.m_ident = LIdent(201u);
        group.m_strName = "Review";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(1000, 560));
        wxTheApp->SetTopWindow(m_frame);
        m_window = new CChildWnd(m_frame, m_doc, m_host);
        m_doc.AddView(&m_recorder);
        m_doc.UpdateAllViews(nullptr, eHintUsersLoaded);
        m_doc.UpdateAllViews(nullptr, eHintGroupsLoaded);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        m_doc.RemoveView(&m_recorder);
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        SetUIServices(nullptr);
    }
    int ShownEntityHints() const
    {
        int count = 0;
        for (long hint : m_recorder.Hints())
            count += hint == eHintShownEntity;
        return count;
    }

    TempHome m_home;
    CAdminUIServices m_services;
    CAdminDoc m_doc;
    CRecordingHost m_host;
    admintest::CRecordingView m_recorder;
    wxFrame* m_frame = nullptr;
    CChildWnd* m_window = nullptr;
};

TEST_F(AdminShellGui, TheReportPaneFollowsTheKindOfTheChosenEntity)
{
    EXPECT_EQ(&m_doc.GetChildFrame()->GetCurrentEntity(), &m_window->GetCurrentEntity());
    ASSERT_EQ(3u, m_window->GetTabView()->GetPageCount());
    EXPECT_EQ(CChildWnd::kHeadingHeight, m_window->GetHeadingView()->GetSize().y);
    EXPECT_EQ(nullptr, dynamic_cast<CUserReportView*>(m_window->GetReportView())) << "no case report yet";

    // A user after the start replaces the pane; another user keeps the view object.
    m_window->ShowEntity(CEntity(CEntity::eUser, LIdent(101u), "admin"));
    wxWindow* userReport = m_window->GetReportView();
    EXPECT_NE(nullptr, dynamic_cast<CUserReportView*>(userReport));
    m_window->ShowEntity(CEntity(CEntity::eUser, LIdent(102u), "alice"));
    EXPECT_EQ(userReport, m_window->GetReportView());
    EXPECT_EQ(LIdent(102u), m_window->GetCurrentEntity().m_id);
    // The same entity again changes nothing but is told to the views all the same.
    m_window->ShowEntity(CEntity(CEntity::eUser, LIdent(102u), "alice"));
    EXPECT_EQ(userReport, m_window->GetReportView());
    EXPECT_EQ(3, ShownEntityHints());
    m_window->GetTabView()->SetActiveView(1);
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "repository-window").empty());

    // A group: its report is not there yet, so the pane is empty, and the user report is gone
    // from the document's views.
    m_window->ShowEntity(CEntity(CEntity::eQuarrel, LIdent(201u), "Review"));
    EXPECT_EQ(nullptr, dynamic_cast<CUserReportView*>(m_window->GetReportView()));
    for (IAdminView* view : m_doc.GetViews())
        EXPECT_EQ(nullptr, dynamic_cast<CUserReportView*>(view));
    EXPECT_EQ(4, ShownEntityHints());
}

TEST_F(AdminShellGui, CommandsOfTheWindowAndTheDocumentLetGo)
{
    EXPECT_TRUE(m_window->HandlesCommand(AdminCmd::CloseRepository));
    EXPECT_FALSE(m_window->HandlesCommand(AdminCmd::NewUser)); // the document's
    EXPECT_FALSE(m_window->HandlesCommand(AdminCmd::Open)); // the program's: another repository beside this one
    EXPECT_TRUE(m_window->UpdateCommand(AdminCmd::ImportList).enabled);
    EXPECT_TRUE(m_window->UpdateCommand(AdminCmd::Refresh).enabled);
    m_window->OnCommand(AdminCmd::CloseRepository);
    EXPECT_EQ(1, m_host.m_closes);

    ASSERT_NE(nullptr, m_doc.GetCaseSelectionSource());
    m_window->Destroy();
    m_window = nullptr;
    EXPECT_EQ(nullptr, m_doc.GetChildFrame());
    EXPECT_EQ(nullptr, m_doc.GetCaseSelectionSource());
    ASSERT_EQ(1u, m_doc.GetViews().size());
    EXPECT_EQ(&m_recorder, m_doc.GetViews()[0]);
}

} // namespace
