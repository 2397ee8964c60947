// The case, user and group lists and the user report on a private X server, over a document
// whose caches hold a small firm: the rows, a sorted column, the flag cells, the report of a
// user after it was chosen and a drop of users onto its "Groups" folder. Each saves a screenshot.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/base/QVSplitterWnd.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CUsersListView.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <cstdlib>

using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// The toolkit and the X server are started once for this program, beside the other window tests.

// The document's caches as a load leaves them, and the relations a user report loads.
void Fill(CAdminDoc& doc)
{
    auto addCase = [&doc](uint32_t id, const char* name, int32_t state) {
        QVDB::SCaseEntry& c = doc.m_mapCases[LIdent(id)];
        c.m_ident = LIdent(id);
        c.m_strName = name;
        c.m_strLocation = std::string("/cases/") + name + "/case.tvp";
        c.m_strClientRef = std::string("CM-") + std::to_string(id);
        c.m_strComment = std::string("about ") + name;
        c.m_nState = state;
    };
    addCase(1, "Case 10", 16);
    addCase(2, "Case 9", 0);
    addCase(3, "Open Matter", 2);
    addCase(4, "Managed One", 16);
    auto addUser = [&doc](uint32_t id, const char* user, const char* first, const char* last, char state,
                          const char* role) {
        QVDB::SUserEntryEx& u = doc.m_mapUsers[LIdent(id + 100)];
        u.m_ident = LIdent(id + 100);
        u.m_strUserName = user;
        u.m_strFirstName = first;
        u.m_strLastName = last;
        u.m_strDisplayName = std::string(first) + " " + last;
        u.m_cState = state;
        u.m_strRoleName = role;
    };
    addUser(1, "Admin", "Ada", "Admin", 'A', "Case Manager");
    addUser(2, "alice", "Alice", "Archer", 'A', "Reader User");
    addUser(3, "ivan", "Ivan", "Idle", 'I', "Reader User");
    addUser(4, "paul", "Paul", "Pending", 'P', "Editor User");
    for (auto [id, name] : {std::pair{201u, "Review"}, std::pair{202u, "Litigation"}}) {
        QVDB::SQuarrelEntry& g = doc.m_mapQuarrels[LIdent(id)];
        g.m_ident = LIdent(id);
        g.m_strName = name;
    }
}

class AdminListViewsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_services);
        Fill(m_doc);
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(1000, 560));
        wxTheApp->SetTopWindow(m_frame);
        auto* splitter = new QVSplitterWnd(m_frame);
        m_tabs = new CAdminView(splitter);
        m_tabs->OnInitialUpdate(
            [this](wxWindow* parent) { return m_cases = new CCasesListView(parent, &m_doc); },
            [this](wxWindow* parent) { return m_users = new CUsersListView(parent, &m_doc); },
            [this](wxWindow* parent) { return m_groups = new CQuarrelsListView(parent, &m_doc); });
        m_report = new CUserReportView(splitter, &m_doc, [this](const LIdent& user, const std::atomic<bool>&,
                                                                SUserReportData& data) { return Load(user, data); });
        splitter->SplitVertically(m_tabs, m_report, 620);
        for (IAdminView* view : std::initializer_list<IAdminView*>{m_cases, m_users, m_groups, m_report})
            m_doc.AddView(view);
        m_cases->OnInitialUpdate();
        m_users->OnInitialUpdate();
        m_groups->OnInitialUpdate();
        m_doc.UpdateAllViews(nullptr, eHintCasesLoaded);
        m_doc.UpdateAllViews(nullptr, eHintUsersLoaded);
        m_doc.UpdateAllViews(nullptr, eHintGroupsLoaded);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        for (IAdminView* view : std::initializer_list<IAdminView*>{m_cases, m_users, m_groups, m_report})
            m_doc.RemoveView(view);
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        SetUIServices(nullptr);
    }
    // alice: both groups, two cases, one of them offline.
    bool Load(const LIdent& user, SUserReportData& data)
    {
        data = SUserReportData();
        data.user = m_doc.m_mapUsers[user];
        if (user == LIdent(102u)) {
            for (const auto& [id, group] : m_doc.m_mapQuarrels)
                if (group.m_strName == "Review" || m_droppedGroups)
                    data.groups.emplace(id, group);
            data.cases.emplace(LIdent(4u), m_doc.m_mapCases[LIdent(4u)]);
            data.cases.emplace(LIdent(3u), m_doc.m_mapCases[LIdent(3u)]);
            data.offlineCases.emplace(LIdent(2u), m_doc.m_mapCases[LIdent(2u)]);
        }
        return true;
    }
    std::vector<std::string> Column(QVListView* list, int column)
    {
        std::vector<std::string> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column).utf8_string());
        return texts;
    }

    TempHome m_home;
    CAdminUIServices m_services;
    CAdminDoc m_doc;
    wxFrame* m_frame = nullptr;
    CAdminView* m_tabs = nullptr;
    CCasesListView* m_cases = nullptr;
    CUsersListView* m_users = nullptr;
    CQuarrelsListView* m_groups = nullptr;
    CUserReportView* m_report = nullptr;
    bool m_droppedGroups = false;
};

TEST_F(AdminListViewsGui, TheThreeListsShowTheirRows)
{
    EXPECT_EQ(Column(m_cases, 0), (std::vector<std::string>{"Case 9", "Case 10", "Managed One", "Open Matter"}));
    EXPECT_EQ(m_cases->GetColumnCount(), 5);
    EXPECT_EQ(Column(m_users, 0).size(), 4u) << "inactive users shown while the option is on";
    EXPECT_EQ(Column(m_groups, 0).size(), 2u);
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "cases-list").empty());

    m_tabs->SetActiveView(1);
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "users-list").empty());
    m_tabs->SetActiveView(2);
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "groups-list").empty());
}

// The lists hold no rows of their own: they show the model's rows as they are drawn, and a
// selected entry stays selected wherever a new sort puts its row.
TEST_F(AdminListViewsGui, ASelectedEntryStaysSelectedWhenItsListIsSortedAgain)
{
    ASSERT_TRUE(m_cases->HasVirtualRows());
    const long row = m_cases->FindItemByData(reinterpret_cast<wxUIntPtr>(&m_doc.m_mapCases[LIdent(1u)]));
    ASSERT_EQ(row, 1);
    EXPECT_EQ(m_cases->GetItemText(row, 0).utf8_string(), "Case 10");
    m_cases->SelectOnly(row);
    wxListEvent click(wxEVT_LIST_COL_CLICK, m_cases->GetId());
    click.m_col = 0;
    m_cases->GetEventHandler()->ProcessEvent(click); // the same column again: descending
    EXPECT_EQ(Column(m_cases, 0), (std::vector<std::string>{"Open Matter", "Managed One", "Case 10", "Case 9"}));
    EXPECT_EQ(m_cases->GetSelectedItemCount(), 1);
    EXPECT_EQ(m_cases->GetFirstSelected(), 2);
}

// A drag with the real pointer, moved and released from the toolkit's own loop (the drag runs a
// loop of its own): the drag window under the pointer is saved as a screenshot on the way.
struct SPointerDrag {
    wxPoint from, to;
    int step = 0, steps = 24;
    bool done = false;
    wxSize icon;
    std::string screenshot;
};

gboolean MovePointer(gpointer data)
{
    auto* drag = static_cast<SPointerDrag*>(data);
    ++drag->step;
    const wxPoint at = drag->from + (drag->to - drag->from) * std::min(drag->step, drag->steps) / drag->steps;
    std::system(("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)).c_str());
    if (drag->step == drag->steps && drag->icon == wxSize()) {
        // The toolkit's drag window: a shown pop-up window that is no menu or tip.
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            GtkWindow* window = GTK_WINDOW(w->data);
            if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(GTK_WIDGET(window)))
                continue;
            gint x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
            drag->icon = wxSize(gtk_widget_get_allocated_width(GTK_WIDGET(window)),
                                gtk_widget_get_allocated_height(GTK_WIDGET(window)));
            drag->screenshot = guitest::SaveScreenArea(wxRect(wxPoint(x, y), drag->icon), kArtifacts, "users-drag-image");
        }
        g_list_free(windows);
    }
    if (drag->step < drag->steps + 4)
        return G_SOURCE_CONTINUE;
    std::system("xdotool mouseup 1");
    drag->done = true;
    return G_SOURCE_REMOVE;
}

// The pointer carries the dragged user as the list shows it, its image and text on the
// selection's colours, not the toolkit's blank page; several rows show the first ones and how
// many more.
TEST_F(AdminListViewsGui, ADraggedUserShowsItselfUnderThePointer)
{
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    m_tabs->SetActiveView(1);
    guitest::Settle(300);
    const long row = 1;
    wxRect rect;
    ASSERT_TRUE(m_users->GetItemRect(row, rect));
    const wxBitmap expected = m_users->DragImage({static_cast<int>(row)});
    ASSERT_TRUE(expected.IsOk());
    EXPECT_GT(expected.GetWidth(), m_users->GetTextExtent(m_users->GetItemText(row, 0)).x);

    SPointerDrag drag;
    drag.from = m_users->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2));
    drag.to = drag.from + wxPoint(160, 220);
    std::system(("xdotool mousemove " + std::to_string(drag.from.x + 1) + " " + std::to_string(drag.from.y) +
                 " mousemove --sync " + std::to_string(drag.from.x) + " " + std::to_string(drag.from.y) + " mousedown 1")
                    .c_str());
    g_timeout_add(40, MovePointer, &drag);
    ASSERT_TRUE(guitest::WaitFor([&] { return drag.done; }, 20));
    guitest::Settle(600);
    EXPECT_EQ(GetDragSelection().size(), 1u) << "the user under the pointer is dragged";
    EXPECT_EQ(drag.icon, expected.GetSize()) << "the drag window is the rows' image";
    ASSERT_FALSE(drag.screenshot.empty());
    // What the screen showed there is the selection's colour around dark or light text, not a
    // white page.
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(drag.screenshot), wxBITMAP_TYPE_PNG));
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    int background = 0, other = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            const bool isBack = shot.GetRed(x, y) == back.Red() && shot.GetGreen(x, y) == back.Green() &&
                                shot.GetBlue(x, y) == back.Blue();
            (isBack ? background : other) += 1;
        }
    EXPECT_GT(background, shot.GetWidth() * shot.GetHeight() / 3);
    EXPECT_GT(other, 20) << "the row's text and image";

    // Seven rows: five of them and one line of how many more.
    std::vector<int> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back(i % m_users->GetItemCount());
    const wxBitmap several = m_users->DragImage(rows);
    EXPECT_GT(several.GetHeight(), expected.GetHeight() * 5);
    EXPECT_LT(several.GetHeight(), expected.GetHeight() * 7);
    EXPECT_FALSE(m_users->DragImage({}).IsOk());
}

// A right-click hits the row under the mouse: on the last row's lower half too (the rows are
// counted below the column header), and nothing below the last row.
TEST_F(AdminListViewsGui, ARightClickHitsTheRowUnderTheMouse)
{
    m_tabs->SetActiveView(1);
    guitest::Settle();
    const long last = m_users->GetItemCount() - 1;
    ASSERT_GE(last, 0);
    wxRect rect;
    ASSERT_TRUE(m_users->GetItemRect(last, rect));
    auto at = [&](int y) {
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, m_users->GetId(), m_users->ClientToScreen(wxPoint(rect.x + 8, y)));
        wxPoint point;
        return adminlist::ContextMenuPoint(*m_users, click, point);
    };
    EXPECT_TRUE(at(rect.y + rect.height / 4)) << "the last row's upper part";
    EXPECT_TRUE(at(rect.y + rect.height - 2)) << "the last row's lower part";
    EXPECT_FALSE(at(rect.y + rect.height * 3)) << "below the rows";
}

TEST_F(AdminListViewsGui, TheUserReportAfterChoosingAUserAndADropOfGroups)
{
    m_tabs->SetActiveView(1);
    const CEntity alice(CEntity::eUser, LIdent(102u), "alice");
    m_report->ShowReportOf(alice);
    for (int i = 0; i < 20 && !m_report->Model().ShowsUser(); ++i)
        guitest::Settle(50);
    ASSERT_TRUE(m_report->Model().ShowsUser());
    const auto groups = m_report->Model().FolderItem(CUserReportModel::eGroups);
    EXPECT_EQ(m_report->Children(groups).size(), 1u);
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "user-report").empty());

    // Users dragged onto "Groups": the report's drop hands them on and loads again.
    struct DropCommands : IAdminListCommands {
        bool* dropped;
        bool DeleteCases(CEntitySelection&) override { return false; }
        bool AddQuarrelCases(const LIdent&, CEntitySelection&) override { return false; }
        bool AddUserCases(const LIdent&, CEntitySelection&) override { return false; }
        bool DeleteQuarrels(CEntitySelection&) override { return false; }
        bool CopyQuarrels(CEntitySelection&) override { return false; }
        bool AddCaseQuarrels(const LIdent&, CEntitySelection&, bool) override { return false; }
        bool AddUserQuarrels(const LIdent&, CEntitySelection& s) override { return *dropped = !s.empty(); }
        bool SetUsersState(CEntitySelection&, char) override { return false; }
        bool DeleteUsers(CEntitySelection&) override { return false; }
        bool AddCaseUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
        bool AddQuarrelUsers(const LIdent&, CEntitySelection&, bool) override { return false; }
        bool SetUserRole(const LIdent&, int) override { return false; }
        bool RemoveUserQuarrels(const LIdent&, CEntitySelection&) override { return false; }
        bool RemoveUserCases(const LIdent&, CEntitySelection&) override { return false; }
        bool ForceCasesOnline(const LIdent&, CEntitySelection&) override { return false; }
        bool ForceCasesOffline(const LIdent&, CEntitySelection&) override { return false; }
    } commands;
    commands.dropped = &m_droppedGroups;
    CEntitySelection dropped = m_groups->Model().Selection({0, 1});
    EXPECT_TRUE(m_report->Model().Drop(dropped, groups, commands));
    m_report->ShowReportOf(alice);
    for (int i = 0; i < 20 && m_report->Children(groups).size() < 2; ++i)
        guitest::Settle(50);
    EXPECT_EQ(m_report->Children(groups).size(), 2u);
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "user-report-after-drop").empty());
}

} // namespace
