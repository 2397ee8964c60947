#pragma once
// What every test that opens real windows needs: an X server of its own (Xvfb), the toolkit
// started on it and stopped again, and screenshots of windows saved for a person to look at.
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace guitest {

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
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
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

// A home folder of the test program's own, empty at its start, with the desktop's folders
// (configuration, data, cache, state) below it: GTK keeps its settings, recent files and print
// settings there and the file choosers start from it, so that nothing the machine or an earlier
// test left in the real home changes what a test sees. CTest runs each test as a process of its
// own, so each gui test gets a home of its own.
class PrivateHome {
public:
    PrivateHome()
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::unsetenv(variable);
    }
    const std::string& Path() const { return m_home.Path(); }

private:
    TempEnvFolder m_home{"HOME", "tavrel-gui-home-"};
};

// The toolkit started on a private X server, with a plain application object
// unless one is given; Ok() tells whether it came up.
class WxSession {
public:
    explicit WxSession(wxApp* app = nullptr)
    {
        if (m_x.Display().empty())
            return;
        setenv("DISPLAY", m_x.Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        wxApp::SetInstance(app ? app : new wxApp);
        m_argv[0] = m_name;
        if (!wxEntryStart(m_argc, m_argv))
            return;
        m_started = true;
        m_ok = wxTheApp->CallOnInit();
    }
    ~WxSession()
    {
        if (!m_started)
            return;
        if (m_ok)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
    WxSession(const WxSession&) = delete;
    WxSession& operator=(const WxSession&) = delete;
    bool Ok() const { return m_ok; }
    const std::string& Display() const { return m_x.Display(); }

private:
    PrivateHome m_home;
    PrivateXServer m_x;
    int m_argc = 1;
    char m_name[16] = "gui_test";
    char* m_argv[2] = {nullptr, nullptr};
    bool m_started = false;
    bool m_ok = false;
};

// The toolkit cannot be started twice in one process: a test program with several window tests
// keeps one session for all of them. Each test file asks for it with
//   static auto* const env = guitest::WxEnvironment::Register();
// and the first ask registers it; later ones get the same environment.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Session() = std::make_unique<WxSession>(); }
    void TearDown() override { Session().reset(); }
    static bool Ok() { return Session() && Session()->Ok(); }
    static ::testing::Environment* Register()
    {
        static ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);
        return environment;
    }

private:
    static std::unique_ptr<WxSession>& Session()
    {
        static std::unique_ptr<WxSession> session;
        return session;
    }
};

// Handles the events waiting now, and again for a moment so that windows get mapped and paint.
inline void Settle(int milliseconds = 150)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            while (loop->Pending())
                loop->Dispatch();
        } else if (wxTheApp) {
            wxTheApp->Yield(true);
        }
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
}

// Handles events until the condition holds (true) or the seconds pass (false).
inline bool WaitFor(const std::function<bool()>& done, int seconds = 30)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Settle(50);
    }
    return true;
}

// Runs the call while a modal loop is up (a message box, a modal dialog): it is posted and runs
// from inside that loop, so the test answers the box instead of leaving it blocking.
inline void WhenModal(std::function<void()> call)
{
    wxTheApp->CallAfter([call = std::move(call)] { call(); });
}

// Saves what the screen shows of the window (read from the X server, the window's children
// included) as a PNG file in dir, named name.png, and prints the path; answers the path, empty
// when it could not be saved. In the library tavrel_wxtestsupport.
std::string SaveScreenshot(wxWindow* window, const std::string& dir, const std::string& name);
// The same for an area of the screen, such as a window the toolkit shows without a window
// object of its own (a native message box).
std::string SaveScreenArea(wxRect area, const std::string& dir, const std::string& name);

} // namespace guitest
