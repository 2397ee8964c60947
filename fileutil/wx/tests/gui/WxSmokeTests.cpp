// Opens real windows on a private X server (Xvfb) started by the test itself.
#include "fileutil/CGlobalWaitCursor.h"
#include "fileutil/wx/DibPaint.h"
#include "fileutil/wx/WxUIServices.h"
#include "fileutil/wx/WxWindowHelpers.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <string>

namespace {
// An X server of its own on a display number it chooses (-displayfd), stopped at the end.
class PrivateXServer {
public:
    // Xvfb can lose the race for a display number to another server starting at the same
    // moment and then exits without naming one: such a start is tried again.
    PrivateXServer()
    {
        for (int attempt = 0; attempt < 5 && m_display.empty(); ++attempt)
            Start();
    }
    ~PrivateXServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    void Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                              nullptr};
        // The server dies with the test even when the test does not end normally.
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            execvp("Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        char buf[32];
        while (pid > 0 && line.find('\n') == std::string::npos) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (pid <= 0)
            return;
        const size_t end = line.find('\n');
        if (end == std::string::npos || end == 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        m_pid = pid;
        m_display = ":" + line.substr(0, end);
    }

    pid_t m_pid = -1;
    std::string m_display;
};
} // namespace

TEST(WxHelpersGui, WindowsPlacementCursorClipboardAndPainting)
{
    TempHome home;
    PrivateXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    int argc = 1;
    char name[] = "wx_smoke";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    CWxUIServices services;
    SetUIServices(&services);
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(50, 60), wxSize(400, 300));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        PumpWaitingMessages(frame);

        // Placement saved from one window comes back on another.
        frame->SetSize(100, 120, 420, 310);
        PumpWaitingMessages(frame);
        ASSERT_TRUE(SaveWindowPlacement(frame, "SmokeFrame"));
        CWindowPositions stored("SmokeFrame");
        int right = 0;
        stored.ReadInt("NormalRight", right, 0);
        EXPECT_GT(right, 0);
        auto* second = new wxFrame(nullptr, wxID_ANY, "second", wxDefaultPosition, wxSize(200, 200));
        ASSERT_TRUE(RestoreWindowPlacement(second, "SmokeFrame"));
        EXPECT_EQ(second->GetSize().x, 420);
        second->Destroy();

        // A dialog that does not remember its place leaves the store alone.
        auto* dialog = new XDlg("SmokeDialog", frame, "dialog");
        dialog->m_bRememberPlacement = false;
        new wxButton(dialog, wxID_OK, "OK");
        dialog->InitDialog();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
        dialog->Destroy();
        CWindowPositions dialogPlace("SmokeDialog");
        int dialogRight = -1;
        dialogPlace.ReadInt("NormalRight", dialogRight, 0);
        EXPECT_EQ(dialogRight, 0);

        CenterWindowOnScreen(frame);
        PumpWaitingMessages(frame);
        RECT r;
        ASSERT_TRUE(GetWindowRectInParent(frame, r));

        // The wait cursor goes up on the main window and comes down again.
        {
            CGlobalWaitCursor wait;
            EXPECT_TRUE(wait.Active());
        }
        EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 0);

        EXPECT_TRUE(CopyTextToClipboard(frame, "copied text"));

        // A DIB painted stretched onto a memory context.
        const unsigned char px[] = {255, 0, 0, 0, 0, 0, 255, 0};
        HDIB dib = CreateDIB(2, 1, px, sizeof px);
        wxBitmap target(40, 20, 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            EXPECT_TRUE(PaintDIB(dc, wxRect(0, 0, 40, 20), dib, wxRect(0, 0, 2, 1), nullptr));
            EXPECT_FALSE(PaintDIB(dc, wxRect(0, 0, 40, 20), nullptr, wxRect(0, 0, 2, 1), nullptr));
        }
        const wxImage painted = target.ConvertToImage();
        EXPECT_EQ(painted.GetRed(5, 10), 255);
        EXPECT_EQ(painted.GetBlue(5, 10), 0);
        EXPECT_EQ(painted.GetBlue(35, 10), 255);
        HDIB back = DibFromBitmap(target);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(DibToImage(back).GetRed(5, 10), 255);
        GlobalFree(back);
        GlobalFree(dib);
        frame->Destroy();
        PumpWaitingMessages(wxTheApp->GetTopWindow() ? wxTheApp->GetTopWindow() : frame);
    }
    SetUIServices(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
}
