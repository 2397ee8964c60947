// The repository window over a seeded repository on a private X server: the three lists with
// the repository's rows, the report of a chosen user, and groups dropped on the report's
// "Groups" folder written to the repository; a screenshot of the filled window.
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/shell/CChildWnd.h"
#include "qvadmin/wx/reports/CCaseReportView.h"
#include "qvadmin/wx/reports/CQuarrelReportView.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CDropTarget.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/CUsersListView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// The initializer runs for its side effect while the program's statics are set up, ahead of the
// tests. SetUp asks WxEnvironment::Ok() before it opens a window.
auto* const g_wx = guitest::WxEnvironment::Register();

// Both callbacks do nothing, so a request to close the document never reaches the fixture's m_doc,
// which is released only in TearDown.
class CNoHost : public IChildWndHost {
public:
    void CloseDocument(CAdminDoc&) override {}
    void DocumentRenamed(CAdminDoc&) override {}
};

using guitest::WaitFor;

// A set makes the comparison independent of the list's sort order. It also merges equal texts: two
// rows named "alice" would give one entry, so a test that cares about duplicates must check
// GetItemCount() as well.
std::set<std::string> Column(wxListCtrl& list, int column)
{
    std::set<std::string> texts;
    for (long row = 0; row < list.GetItemCount(); ++row)
        texts.insert(list.GetItemText(row, column).utf8_string());
    return texts;
}

// SetUp fills the document's caches on the calling thread, builds the window over them and then
// sends the load hints. The tests drive the reports and compare two sides: the tree, which reloads
// later and needs WaitFor, and the repository, which is read directly through Group().
class AdminMainWindowGui : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. gtest then leaves out the test body but still calls TearDown, which
        // is why TearDown must cope with a null frame.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_ui);
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        // The caches as the load thread fills them from the repository.
        std::vector<QVDB::SCaseEntry> cases;
        m_doc->GetCaseFactory()->GetCases(cases);
        for (const auto& entry : cases)
            m_doc->m_mapCases[entry.m_ident] = entry;
        std::vector<QVDB::SUserEntryEx> users;
        m_doc->GetUserFactory()->GetUsersEx(users, &m_business);
        for (const auto& entry : users)
            m_doc->m_mapUsers[entry.m_ident] = entry;
        std::vector<QVDB::SQuarrelEntry> groups;
        m_doc->GetQuarrelFactory()->GetQuarrels(groups);
        for (const auto& entry : groups)
            m_doc->m_mapQuarrels[entry.m_ident] = entry;
        std::vector<QVDB::SRoleEntry> roles;
        m_doc->GetRoleFactory()->GetRoles(roles);
        // Roles carry a numeric id where the other entries carry an m_ident, so it is wrapped in
        // an LIdent to key the map.
        for (const auto& role : roles)
            m_doc->m_mapRoles[LIdent(role.m_nId)] = role;

        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(1100, 620));
        wxTheApp->SetTopWindow(m_frame);
        // Neither the frame nor this window is deleted by hand: the frame is the parent and
        // TearDown destroys it. m_window is only a borrowed pointer.
        m_window = new CChildWnd(m_frame, *m_doc, m_host);
        // Each hint tells the views that one cache is ready. The caches must be full and the
        // window built before this loop, or the lists would have nothing to show or not be there
        // to hear it.
        for (long hint : {eHintCasesLoaded, eHintUsersLoaded, eHintGroupsLoaded, eHintUserTypesLoaded})
            m_doc->UpdateAllViews(nullptr, hint);
        m_frame->Show();
        guitest::Settle();
    }
    // The order matters: the window goes first, then the document it refers to, then the UI
    // services, and the repository last.
    void TearDown() override
    {
        // The drag selection is shared by the whole program, so entries left here would leak into
        // the next test.
        GetDragSelection().clear();
        if (m_frame)
            m_frame->Destroy();
        if (wxTheApp)
            wxTheApp->SetTopWindow(nullptr);
        // Destroy() on a top-level window only schedules its deletion. Running the event loop here
        // lets the views go while m_doc is still alive.
        guitest::Settle(50);
        m_doc.reset();
        SetUIServices(nullptr);
        SeededRepositoryTest::TearDown();
    }

    TempHome m_home;
    CAdminUIServices m_ui; // the report's load posts its result to the window
    std::unique_ptr<CAdminDoc> m_doc;
    CNoHost m_host;
    wxFrame* m_frame = nullptr;
    CChildWnd* m_window = nullptr;
};

} // namespace

TEST_P(AdminMainWindowGui, ListsShowTheRepositoryAndGroupsDroppedOnAUserReportAreKept)
{
    CAdminView* tabs = m_window->GetTabView();
    auto* cases = tabs->GetView<CCasesListView>();
    auto* users = tabs->GetView<CUsersListView>();
    auto* groups = tabs->GetView<CQuarrelsListView>();
    ASSERT_TRUE(cases && users && groups);
    // The rows may arrive through the event loop, so the count is awaited first. Five rows
    // together with the five names below also rule out duplicates.
    ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 5; })) << users->GetItemCount();
    EXPECT_EQ((std::set<std::string>{"Admin", "alice", "ivan", "paul", "xena"}), Column(*users, 0));
    // "Open Matter" is the unmanaged case: the case list shows it, while a group's report does
    // not.
    EXPECT_EQ((std::set<std::string>{"Managed One", "Open Matter"}), Column(*cases, 0));
    EXPECT_EQ((std::set<std::string>{"Litigation", "Review"}), Column(*groups, 0));

    // Choosing ivan, who is in no group, shows his report with its empty folders.
    tabs->SetActiveView(1);
    m_window->ShowEntity(CEntity(CEntity::eUser, m_ivan, "ivan"));
    auto* report = dynamic_cast<CUserReportView*>(m_window->GetReportView());
    ASSERT_NE(report, nullptr);
    // The report loads in the background, so its folders can be looked up only once the model
    // shows a user.
    ASSERT_TRUE(WaitFor([&] { return report->Model().ShowsUser(); }));
    const wxTreeItemId folder(reinterpret_cast<void*>(report->Model().FolderItem(CUserReportModel::eGroups)));
    ASSERT_TRUE(folder.IsOk());
    EXPECT_EQ("Groups", report->GetItemText(folder).utf8_string());
    // The false argument counts direct children only.
    EXPECT_EQ(0u, report->GetChildrenCount(folder, false));

    // Both groups dragged from the groups list and dropped on the folder, as the toolkit's drop
    // would call the target.
    GetDragSelection().clear();
    GetDragSelection().emplace(m_litigation, CEntity(CEntity::eQuarrel, m_litigation, "Litigation"));
    GetDragSelection().emplace(m_review, CEntity(CEntity::eQuarrel, m_review, "Review"));
    auto* target = dynamic_cast<CDropTarget*>(report->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // An item scrolled out of view has no bounding rectangle, so the folder is brought into view
    // and the loop is run before measuring.
    report->EnsureVisible(folder);
    guitest::Settle(50);
    wxRect rect;
    ASSERT_TRUE(report->GetBoundingRect(folder, rect, true));
    // The rectangle covers the label only, so its middle is a point on the folder's text: x 40 and
    // width 50 give 65.
    const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2);
    EXPECT_EQ(wxDragCopy, target->OnDragOver(at.x, at.y, wxDragCopy));
    EXPECT_EQ(folder, target->GetHighlighted());
    ASSERT_TRUE(target->OnDrop(at.x, at.y));
    // The steps follow a toolkit drop: OnDragOver marks the folder, OnDrop accepts, and OnData
    // carries the drop out and reports the copy.
    EXPECT_EQ(wxDragCopy, target->OnData(at.x, at.y, wxDragCopy));

    // Written to the repository, and the report reloads with them.
    for (const LIdent& group : {m_litigation, m_review}) {
        std::vector<QVDB::SUserEntry> members;
        // This reads the repository and not the tree, so it holds without waiting for the report
        // to reload.
        Group(group)->GetUsers(members);
        EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.m_ident == m_ivan; }));
    }
    ASSERT_TRUE(WaitFor([&] {
        // The folder is looked up afresh on each try, because a reload may replace the tree items
        // and leave the earlier id stale.
        const wxTreeItemId now(reinterpret_cast<void*>(report->Model().FolderItem(CUserReportModel::eGroups)));
        return now.IsOk() && report->GetChildrenCount(now, false) == 2;
    }));
    report->ExpandAll();
    guitest::Settle(300);
    // The screenshot has one fixed name, so a single engine's run writes it.
    if (GetParam() == "sqlite") {
        EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "admin-main-window-seeded").empty());
    }
}

TEST_P(AdminMainWindowGui, GroupReportShowsMembersTakesDropsOnBothFoldersAndNeverListsUnmanagedCases)
{
    // The group pane is the group's report tree, loaded in the background.
    m_window->ShowEntity(CEntity(CEntity::eQuarrel, m_litigation, "Litigation"));
    auto* report = dynamic_cast<CQuarrelReportView*>(m_window->GetReportView());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitFor([&] { return report->Model().ShowsGroup(); }));
    using M = CQuarrelReportModel;
    // Looked up on each call and never kept, so the helpers below still work after the tree has
    // been reloaded.
    auto folder = [&](M::Folder which) { return wxTreeItemId(reinterpret_cast<void*>(report->Model().FolderItem(which))); };
    auto texts = [&](M::Folder which) {
        std::vector<std::string> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = report->GetFirstChild(folder(which), cookie); c.IsOk();
             c = report->GetNextChild(folder(which), cookie))
            out.push_back(report->GetItemText(c).utf8_string());
        return out;
    };
    EXPECT_EQ("Litigation", report->GetItemText(wxTreeItemId(reinterpret_cast<void*>(report->Model().Root()))).utf8_string());
    EXPECT_EQ(std::vector<std::string>{"Managed One"}, texts(M::eCases));
    EXPECT_EQ(2u, texts(M::eUsers).size());

    // The unmanaged case dropped on "Cases" and xena on "Users", as the toolkit's drop calls the
    // target: both written, the unmanaged case still not listed.
    auto drop = [&](M::Folder which, const LIdent& id, int kind, const char* name) {
        GetDragSelection().clear();
        GetDragSelection().emplace(id, CEntity(kind, id, name));
        auto* target = dynamic_cast<CDropTarget*>(report->GetDropTarget());
        ASSERT_NE(target, nullptr);
        report->EnsureVisible(folder(which));
        guitest::Settle(50);
        wxRect rect;
        ASSERT_TRUE(report->GetBoundingRect(folder(which), rect, true));
        const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2);
        EXPECT_EQ(wxDragCopy, target->OnDragOver(at.x, at.y, wxDragCopy));
        ASSERT_TRUE(target->OnDrop(at.x, at.y));
        EXPECT_EQ(wxDragCopy, target->OnData(at.x, at.y, wxDragCopy));
    };
    drop(M::eCases, m_unmanaged, CEntity::eCase, "Open Matter");
    drop(M::eUsers, m_xena, CEntity::eUser, "xena");
    std::vector<QVDB::SUserEntry> members;
    Group(m_litigation)->GetUsers(members);
    EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.m_ident == m_xena; }));
    // Two users plus xena make three. Waiting for her also shows that the tree was reloaded after
    // the drops, so the check of the cases that follows does not look at the old tree.
    ASSERT_TRUE(WaitFor([&] { return texts(M::eUsers).size() == 3; }));
    EXPECT_EQ(std::vector<std::string>{"Managed One"}, texts(M::eCases)) << "an unmanaged case is never under a group";
    report->ExpandAll();
    guitest::Settle(300);
    if (GetParam() == "sqlite") {
        EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "admin-group-report").empty());
    }

    // Selected and removed (the Delete key's command): out of the group and the tree.
    wxTreeItemIdValue cookie;
    wxTreeItemId xena;
    for (wxTreeItemId c = report->GetFirstChild(folder(M::eUsers), cookie); c.IsOk();
         c = report->GetNextChild(folder(M::eUsers), cookie))
        if (report->Model().EntityOf(reinterpret_cast<IReportTree::Item>(c.GetID())).m_id == m_xena)
            xena = c;
    ASSERT_TRUE(xena.IsOk());
    // RemoveSelected acts on the whole selection, so it is emptied first and the count of one is
    // checked before anything is removed.
    report->ClearSelection();
    report->SelectOnClick(xena, false, false);
    ASSERT_EQ(1, report->GetSelectedCount());
    report->RemoveSelected();
    // The vector still holds the list read after the drop, with xena in it; emptying it keeps that
    // result out of the next check.
    members.clear();
    Group(m_litigation)->GetUsers(members);
    EXPECT_FALSE(std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.m_ident == m_xena; }));
    ASSERT_TRUE(WaitFor([&] { return texts(M::eUsers).size() == 2; }));

    // A user shown in the window takes the pane back to the user report.
    m_window->ShowEntity(CEntity(CEntity::eUser, m_alice, "alice"));
    EXPECT_NE(nullptr, dynamic_cast<CUserReportView*>(m_window->GetReportView()));
}

TEST_P(AdminMainWindowGui, DeleteOnTheCaseTreeTakesTheSelectedGroupOutOfTheCase)
{
    m_window->ShowEntity(CEntity(CEntity::eCase, m_managed, "Managed One"));
    auto* report = dynamic_cast<CCaseReportView*>(m_window->GetReportView());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitFor([&] { return report->Model().ShowsCase(); }));
    const wxTreeItemId groups(reinterpret_cast<void*>(report->Model().FolderItem(CCaseReportModel::eGroups)));
    wxTreeItemId litigation;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = report->GetFirstChild(groups, cookie); c.IsOk(); c = report->GetNextChild(groups, cookie))
        if (report->GetItemText(c) == "Litigation")
            litigation = c;
    ASSERT_TRUE(litigation.IsOk());
    report->ClearSelection();
    report->SelectOnClick(litigation, false, false);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(report);
    // The key goes straight to the view's handler, so the test depends neither on keyboard focus
    // nor on the X server delivering it.
    report->GetEventHandler()->ProcessEvent(key);
    std::vector<QVDB::SCaseEntry> cases;
    // Checked from the group's side: the managed case must be gone from Litigation's cases, not
    // just the group from the case's tree.
    Group(m_litigation)->GetCases(cases);
    EXPECT_TRUE(std::none_of(cases.begin(), cases.end(), [&](const auto& c) { return c.m_ident == m_managed; }));
    // Only the tree needs waiting for. One group is left under the folder, and the next line makes
    // sure it is the other one.
    ASSERT_TRUE(WaitFor([&] { return report->GetChildrenCount(groups, false) == 1; }));
    EXPECT_EQ("Review", report->GetItemText(report->GetFirstChild(groups, cookie)).utf8_string());
}

// TEST_P bodies run only for a suite that is instantiated with parameters; GetParam() above gives
// the engine's name.
TAVREL_ENGINE_SUITE(AdminMainWindowGui);
