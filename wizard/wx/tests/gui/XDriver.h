#pragma once
// Drives the windows of a test as a person does: a window manager (openbox) on the test's X
// server, real key presses and mouse clicks through xdotool (the server's XTest extension),
// and the toolkit given time to handle them.
#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace xdriver {

// openbox on the display of the wx session, started once for the test program and ended with
// it.
inline bool StartWindowManager()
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

// Runs xdotool with the arguments, then lets the toolkit handle what it caused.
inline bool Xdo(const std::string& arguments, int settle = 300)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > std::chrono::seconds(2))
        std::printf("xdotool %s took %lld ms\n", arguments.c_str(),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    guitest::Settle(settle);
    return status == 0;
}

// The point of the window (its client coordinates) on the screen.
inline wxPoint OnScreen(wxWindow* window, const wxPoint& point) { return window->ClientToScreen(point); }

inline bool Click(wxWindow* window, const wxPoint& point, bool twice = false)
{
    const wxPoint at = OnScreen(window, point);
    // xdotool's --sync waits for the pointer to move: a pointer already there would keep it
    // waiting, so the pointer first steps beside the point.
    return Xdo("mousemove " + std::to_string(at.x + 1) + " " + std::to_string(at.y + 1) + " mousemove --sync " +
               std::to_string(at.x) + " " + std::to_string(at.y) + " click " + (twice ? "--repeat 2 --delay 80 " : "") +
               "1");
}

inline bool ClickCentre(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    return Click(window, wxPoint(size.x / 2, size.y / 2));
}

inline bool Key(const std::string& keys) { return Xdo("key --clearmodifiers " + keys); }
inline bool Type(const std::string& text) { return Xdo("type --delay 60 -- '" + text + "'", 400); }

// Makes the top-level window the active one, as a click on its caption would.
inline bool Activate(wxTopLevelWindow* window)
{
    window->Raise();
    guitest::Settle(200);
    // The title as a pattern: its special characters stand for themselves.
    std::string pattern;
    for (char c : window->GetTitle().utf8_string()) {
        if (std::strchr(".[]()*+?{}|^$\\", c))
            pattern += '\\';
        pattern += c;
    }
    return Xdo("search --name '^" + pattern + "$' windowactivate --sync", 400);
}

} // namespace xdriver
