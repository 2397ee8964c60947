// The drop target over a real tree and list on a private X server: which item a drag of users
// or groups highlights in the tree of one case, the refusal by a case that is not managed and
// by a list, the hand-over of a drop, and the scrolling near the tree's edge.
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/CDropTarget.h"
#include "qvadmin/wx/views/QVTreeView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>
#include <vector>

using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// Records what the target hands over instead of acting on it, so the tests can check the number of
// entities and the receiving item.
class DroppingTree : public QVTreeView {
public:
    using QVTreeView::QVTreeView;
    void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) override
    {
        m_dropped = selection.size();
        m_target = target;
    }
    size_t m_dropped = 0;
    wxTreeItemId m_target;
};

// Replaces the keyboard query by a flag, so a test can choose between copy and move without a real
// key press.
class ShiftableTarget : public CDropTarget {
public:
    using CDropTarget::CDropTarget;
    bool m_shift = false;

protected:
    bool IsShiftDown() const override { return m_shift; }
};

// Gives each test its own document with one case, a visible tree of that case and a drop target
// over the tree.
class AdminDropTargetGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        QVDB::SCaseEntry& entry = m_doc.m_mapCases[LIdent(4u)];
        entry.m_ident = LIdent(4u);
        entry.m_strName = "Managed One";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Drop", wxPoint(0, 0), wxSize(320, 240));
        m_tree = new DroppingTree(m_frame);
        // The tree of one case: its users and groups folders.
        m_root = m_tree->InsertItem(m_tree->GetRootItem(), "Managed One", 1);
        m_tree->SetItemData(m_root, new QVTreeItemData(CEntity(CEntity::eCase, LIdent(4u), "Managed One")));
        m_users = m_tree->InsertItem(m_root, "Users", 6);
        m_groups = m_tree->InsertItem(m_root, "Groups", 13);
        // Forty users make the tree taller than its 240 pixel frame, which the scrolling test
        // needs.
        for (int i = 0; i < 40; ++i)
            m_lastUser = m_tree->InsertItem(m_users, wxString::Format("user %02d", i), 7);
        m_group = m_tree->InsertItem(m_groups, "Litigation", 14);
        m_tree->ExpandAll();
        m_target = new ShiftableTarget(m_tree, &m_doc);
        // The window owns its drop target from here on, so TearDown does not delete it.
        m_tree->SetDropTarget(m_target);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        // The drag selection is shared by the whole program and would carry over into the next
        // test.
        GetDragSelection().clear();
        if (m_frame)
            m_frame->Destroy();
        // Destroy is carried out later by the event loop. The wait gives it time while m_doc, to
        // which the target points, is still alive.
        guitest::Settle(50);
    }
    // Stands in for the start of a drag by filling the shared selection with two entities of one
    // kind; hence the 2u in the checks of a drop.
    void Drag(int kind)
    {
        GetDragSelection().clear();
        GetDragSelection().emplace(LIdent(900u), CEntity(kind, LIdent(900u), "dragged"));
        GetDragSelection().emplace(LIdent(901u), CEntity(kind, LIdent(901u), "dragged too"));
    }
    // The item is scrolled into view first, as one out of sight has no rectangle. This may move
    // the tree, so a point holds only until the next call for another item.
    wxPoint Centre(const wxTreeItemId& item)
    {
        m_tree->EnsureVisible(item);
        guitest::Settle(50);
        wxRect rect;
        EXPECT_TRUE(m_tree->GetBoundingRect(item, rect, true));
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }

    CAdminDoc m_doc;
    wxFrame* m_frame = nullptr;
    DroppingTree* m_tree = nullptr;
    ShiftableTarget* m_target = nullptr;
    wxTreeItemId m_root, m_users, m_groups, m_lastUser, m_group;
};

} // namespace

TEST_F(AdminDropTargetGui, UsersOnAUserHighlightTheFolderAndAreHandedToTheTree)
{
    Drag(CEntity::eUser);
    const wxPoint user = Centre(m_group);
    EXPECT_EQ(wxDragNone, m_target->OnDragOver(user.x, user.y, wxDragCopy)) << "users do not go into groups";
    // Asked for only after the check on the group, because it scrolls that point away.
    const wxPoint over = Centre(m_lastUser);
    EXPECT_EQ(wxDragCopy, m_target->OnDragOver(over.x, over.y, wxDragCopy));
    EXPECT_EQ(m_users, m_target->GetHighlighted()) << "the user hands the drop to its folder";
    m_target->m_shift = true;
    // The suggested result is still copy; the answer changes to move because of Shift alone.
    EXPECT_EQ(wxDragMove, m_target->OnDragOver(over.x, over.y, wxDragCopy));
    ASSERT_TRUE(m_target->OnDrop(over.x, over.y));
    EXPECT_EQ(wxDragMove, m_target->OnData(over.x, over.y, wxDragMove));
    EXPECT_EQ(2u, m_tree->m_dropped);
    EXPECT_EQ(m_users, m_tree->m_target);
    // A finished drop also takes the highlight away.
    EXPECT_FALSE(m_target->GetHighlighted().IsOk());
}

// GTK ends a drag with OnLeave and only then calls OnDrop and OnData: the drop still lands
// on the item under the mouse.
TEST_F(AdminDropTargetGui, ADropAfterTheToolkitsLeaveStillLands)
{
    Drag(CEntity::eUser);
    const wxPoint over = Centre(m_lastUser);
    EXPECT_EQ(wxDragCopy, m_target->OnEnter(over.x, over.y, wxDragCopy));
    EXPECT_EQ(wxDragCopy, m_target->OnDragOver(over.x, over.y, wxDragCopy));
    // Leaving clears the highlight, so the drop below has to find its item from the coordinates
    // again.
    m_target->OnLeave();
    EXPECT_FALSE(m_target->GetHighlighted().IsOk());
    ASSERT_TRUE(m_target->OnDrop(over.x, over.y));
    EXPECT_EQ(wxDragCopy, m_target->OnData(over.x, over.y, wxDragCopy));
    EXPECT_EQ(2u, m_tree->m_dropped);
    EXPECT_EQ(m_users, m_tree->m_target);
    // Over an item that takes nothing the drop is refused.
    const wxPoint group = Centre(m_group);
    m_target->OnLeave();
    EXPECT_FALSE(m_target->OnDrop(group.x, group.y));
}

TEST_F(AdminDropTargetGui, ACaseThatIsNotManagedAndAListTakeNothing)
{
    // The refusal and the later acceptance use the same drag and the same point, so only the state
    // of the case can make the difference.
    m_doc.m_mapCases[LIdent(4u)].m_nState = 2;
    Drag(CEntity::eQuarrel);
    const wxPoint folder = Centre(m_groups);
    EXPECT_EQ(wxDragNone, m_target->OnDragOver(folder.x, folder.y, wxDragCopy));
    EXPECT_FALSE(m_target->OnDrop(folder.x, folder.y));
    m_doc.m_mapCases[LIdent(4u)].m_nState = 0;
    EXPECT_EQ(wxDragCopy, m_target->OnDragOver(folder.x, folder.y, wxDragCopy));
    EXPECT_EQ(m_groups, m_target->GetHighlighted());
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "drop-target-highlight").empty());
    m_target->OnLeave();
    EXPECT_FALSE(m_target->GetHighlighted().IsOk());

    auto* list = new QVListView(m_frame);
    // Made on the stack and not set on the list, which would otherwise delete it. The list itself
    // goes with the frame.
    CDropTarget overList(list, &m_doc);
    Drag(CEntity::eCase);
    EXPECT_EQ(wxDragNone, overList.OnDragOver(10, 10, wxDragCopy));
    EXPECT_FALSE(overList.OnDrop(10, 10));
}

TEST_F(AdminDropTargetGui, ADragNearTheBottomScrollsOneLineEachTime)
{
    Drag(CEntity::eUser);
    // Starts at the top, so there is room below for two steps.
    m_tree->Scroll(0, 0);
    guitest::Settle(50);
    const wxSize client = m_tree->GetClientSize();
    int column = 0, first = 0;
    m_tree->GetViewStart(&column, &first);
    m_target->OnDragOver(client.x / 2, client.y - 5, wxDragCopy);
    int second = 0;
    m_tree->GetViewStart(&column, &second);
    EXPECT_EQ(first + 1, second);
    // The same point again: each call scrolls, even when the mouse has not moved.
    m_target->OnDragOver(client.x / 2, client.y - 5, wxDragCopy);
    int third = 0;
    m_tree->GetViewStart(&column, &third);
    EXPECT_EQ(second + 1, third);
    m_target->OnDragOver(client.x / 2, client.y / 2, wxDragCopy);
    int still = 0;
    m_tree->GetViewStart(&column, &still);
    EXPECT_EQ(third, still) << "away from the edges nothing scrolls";
}
