// The viewer's panel on a private X server with a window manager: a three-page document with a
// highlighted annotation, a selection made with the mouse (press, shift and press), the keys
// scrolling the view; its screenshot is saved as "viewer-window".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"
#include "viewertechctrl/wx/CViewerTechPanel.h"

namespace {

const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

bool StartWindowManager()
{
    static pid_t pid = -1;
    if (pid > 0)
        return true;
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return false;
    for (int i = 0; i < 100; ++i) {
        if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0)
            return true;
        guitest::Settle(50);
    }
    return false;
}

bool Xdo(const std::string& arguments)
{
    int status = std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    guitest::Settle(300);
    return status == 0;
}

// Presses the left button at a point of the window (client coordinates), with shift when asked.
bool ClickAt(wxWindow* window, const wxPoint& point, bool shift = false)
{
    wxPoint at = window->ClientToScreen(point);
    std::string move = "mousemove " + std::to_string(at.x + 1) + " " + std::to_string(at.y + 1) + " mousemove --sync " +
                       std::to_string(at.x) + " " + std::to_string(at.y);
    if (shift)
        return Xdo(move + " keydown shift click 1 keyup shift");
    return Xdo(move + " click 1");
}

}  // namespace

TEST(ViewerPanelGui, ThreePagesWithAnAnnotationAndASelection)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    ASSERT_TRUE(StartWindowManager());
    TempHome home;
    SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    std::filesystem::path doc = std::filesystem::path(home.Path()) / "three.txt";
    {
        std::ofstream out(doc);
        for (int i = 1; i <= 170; ++i)
            out << "Line " << i << " of the exhibit, with words to select and to highlight.\n";
    }
    {
        CViewerTechWnd viewer;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Viewer", wxPoint(0, 0), wxSize(900, 700));
        ASSERT_EQ(1, viewer.Create());
        viewer.ViewFile(doc.string());
        viewer.WaitUntilDocumentLoaded();
        viewer.AddAnnotation(1, 7, 0x000000, 0x00FFFF, 0, 27);  // yellow behind "Line 1 of the exhibit"
        auto* panel = new CViewerTechPanel(frame, viewer);
        viewer.PlaceWindow(TvrAx::TvrAxRect{0, 0, 900, 700});
        frame->Show();
        guitest::Settle(400);
        EXPECT_EQ(3, panel->PageCount());

        // A press at the start of the second line, shift and a press further on: a selection.
        int top = panel->PageTop(0) + 96;
        int left = CViewerTechPanel::kGap + 96;
        ASSERT_TRUE(ClickAt(panel, wxPoint(left + 1, top + 16 + 8)));
        ASSERT_TRUE(ClickAt(panel, wxPoint(left + 8 * 20, top + 2 * 16 + 8), true));
        uint32_t s = 0, e = 0;
        viewer.GetSelectionOffsetsRaw(s, e);
        EXPECT_LT(s, e);
        std::string selected = viewer.GetSelectedText();
        EXPECT_EQ(0u, selected.find("Line 2 of the exhibit")) << selected;
        guitest::Settle(300);
        std::string shot = guitest::SaveScreenshot(frame, kArtifacts, "viewer-window");
        EXPECT_FALSE(shot.empty());

        // The keys go to the panel: Page Down scrolls the view.
        int x = 0, before = 0, after = 0;
        panel->GetViewStart(&x, &before);
        ASSERT_TRUE(Xdo("key --clearmodifiers Next"));
        panel->GetViewStart(&x, &after);
        EXPECT_GT(after, before);
        frame->Destroy();
        guitest::Settle(200);
    }
    SetViewerTechFolder("");
}
