// The drawing surface's mouse logic over the real engine: clicks inside and outside the
// selection, right clicks keeping a selection they fall into, releases and the drag start.
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/tests/support/ViewerTestSupport.h"

using namespace vttest;

namespace {

// Records drag starts by point and menu or double click calls by name, in the order they arrive.
// Annotation entries carry the annotation's data number, which lets a test tell which annotation
// was hit. The remaining calls are ignored.
class CDragListener : public IViewerTechWndListener {
public:
    void OnAnnotationAdded(uint32_t, uint32_t) override {}
    void OnLinkClick(int32_t, int32_t, const std::string&) override {}
    void OnLinkRightClick(int32_t, int32_t, const std::string&, uint16_t, uint16_t) override {}
    void OnBookmarkClick(int32_t, int32_t, const std::string&) override {}
    void OnBookmarkRightClick(int32_t, int32_t, const std::string&, uint16_t, uint16_t) override {}
    void OnItemClick(int32_t, int32_t) override {}
    void OnAnnotationContextMenu(int32_t, int32_t d, int, int) override { menus.push_back("annotation " + std::to_string(d)); }
    void OnAnnotationDoubleClick(int32_t d) override { menus.push_back("double " + std::to_string(d)); }
    void OnItemEvent4(int32_t, int32_t) override {}
    void OnItemEvent8(int32_t, int32_t) override {}
    void OnSelectionContextMenu(int32_t, int32_t, int, int) override { menus.push_back("selection"); }
    void OnContextMenu(int, int) override { menus.push_back("menu"); }
    void OnSelectionChanged(uint32_t, uint32_t) override {}
    void OnDisplayChanged() override {}
    void OnDragStart(int x, int y) override { drags.push_back({x, y}); }
    std::vector<std::pair<int, int>> drags;
    std::vector<std::string> menus;
};

class SubclassedWnd : public ViewerTest {
protected:
    // The point over character `column` of the first line at 96 dpi (one inch margin, 8 pixels a
    // character).
    static SViewPoint Point(int column) { return SViewPoint{0, 96 + column * 8 + 1, 96 + 4, 96, 500, 600}; }
    // Reads the raw offsets, which are the engine's own and do not pass through a position map.
    void Selection(CViewerTechWnd& viewer, uint32_t& s, uint32_t& e) { viewer.GetSelectionOffsetsRaw(s, e); }
};

TEST_F(SubclassedWnd, LeftClicksInsideAndOutsideTheSelection)
{
    CViewerTechWnd viewer;
    CDragListener listener;
    viewer.AddListener(&listener);
    Open(viewer, "a.txt", "alpha beta gamma delta");
    CViewerTechSubclassedWnd* surface = viewer.GetDrawingWindow();
    ASSERT_TRUE(surface);
    viewer.SelectOffsets(6, 10);
    // A press inside the selection must leave it as it is, because it may be the start of a drag.
    // The surface just notes the drag as pending.
    surface->OnLButtonDown(0, Point(8));  // inside "beta"
    uint32_t s = 0, e = 0;
    Selection(viewer, s, e);
    EXPECT_EQ(6u, s);
    EXPECT_EQ(10u, e);
    EXPECT_TRUE(surface->IsDragPending());
    // The first move after such a press starts the drag at the point of the move, not of the
    // press: column 12 gives 96 + 12 * 8 + 1 = 193. It also clears the pending state, so further
    // moves do not start it again.
    surface->OnMouseMove(0, Point(12));
    ASSERT_EQ(1u, listener.drags.size());
    EXPECT_EQ(Point(12).x, listener.drags[0].first);
    EXPECT_FALSE(surface->IsDragPending());

    // Column 15 is in "gamma", beyond the end of the selection at 10, so the selection collapses
    // to 15 and no drag is armed. The move to column 16 afterwards must leave the count of drags
    // at one.
    surface->OnLButtonDown(0, Point(15));  // outside: the caret moves there
    surface->OnLButtonUp(0, Point(15));
    Selection(viewer, s, e);
    EXPECT_EQ(15u, s);
    EXPECT_EQ(15u, e);
    surface->OnMouseMove(0, Point(16));
    EXPECT_EQ(1u, listener.drags.size());
}

TEST_F(SubclassedWnd, RightClicksKeepASelectionTheyFallInto)
{
    CViewerTechWnd viewer;
    CDragListener listener;
    viewer.AddListener(&listener);
    Open(viewer, "a.txt", "alpha beta gamma delta");
    CViewerTechSubclassedWnd* surface = viewer.GetDrawingWindow();
    viewer.SelectOffsets(6, 10);
    // Column 7 falls into 6 to 10. The selection stays, while the surface keeps the clicked place
    // as its own caret position: the two are separate states and differ here.
    surface->OnRButtonDown(0, Point(7));
    uint32_t s = 0, e = 0;
    Selection(viewer, s, e);
    EXPECT_EQ(6u, s);
    EXPECT_EQ(10u, e);
    EXPECT_TRUE(surface->GetCaretFlag());
    EXPECT_EQ(7u, surface->GetCaretPosition().offset);
    // The menu comes with the release, not the press, and its kind depends on what lies under the
    // point.
    surface->OnRButtonUp(Point(7));
    EXPECT_EQ((std::vector<std::string>{"selection"}), listener.menus);

    // Column 18 is outside, so the selection and the surface's caret position agree again at 18
    // and the plain menu follows.
    surface->OnRButtonDown(0, Point(18));  // outside: the caret moves there
    Selection(viewer, s, e);
    EXPECT_EQ(18u, s);
    EXPECT_EQ(18u, e);
    EXPECT_EQ(18u, surface->GetCaretPosition().offset);
    surface->OnRButtonUp(Point(18));
    EXPECT_EQ("menu", listener.menus.back());

    // The annotation covers offsets 0 to 5, so column 2 hits it. Its data number 9 must come back
    // from both the right click and the double click.
    viewer.AddAnnotation(0, 9, 0, 0xFF, 0, 5);
    surface->OnRButtonDown(0, Point(2));
    surface->OnRButtonUp(Point(2));
    EXPECT_EQ("annotation 9", listener.menus.back());
    surface->OnLButtonDblClk(Point(2));
    EXPECT_EQ("double 9", listener.menus.back());
}

TEST_F(SubclassedWnd, ReleasesAtAnotherPointSetMoved)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "alpha beta gamma delta");
    CViewerTechSubclassedWnd* surface = viewer.GetDrawingWindow();
    // A release counts as moved when its point differs from that of the release before. The first
    // one has no earlier release to match and counts, the second at column 3 does not, and column
    // 4 does again. No press is needed for this.
    surface->OnLButtonUp(0, Point(3));
    EXPECT_TRUE(CViewerTechSubclassedWnd::TakeMoved(surface));
    surface->OnLButtonUp(0, Point(3));
    EXPECT_FALSE(CViewerTechSubclassedWnd::TakeMoved(surface));
    surface->OnLButtonUp(0, Point(4));
    EXPECT_TRUE(CViewerTechSubclassedWnd::TakeMoved(surface));
    // Without a surface the answer is false, so a caller may ask before there is one.
    EXPECT_FALSE(CViewerTechSubclassedWnd::TakeMoved(nullptr));
}

}  // namespace
