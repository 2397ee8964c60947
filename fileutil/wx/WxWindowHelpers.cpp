/*
 * Adapts wxWidgets windows to the stored placement format and gathers the helpers that need the
 * event loop, the clipboard or the browser. XDlg restores its placement through CWxPlacementWindow
 * when it is initialised and saves it on OK and on Cancel. RunOnUIThreadAndWait hands work from
 * another thread to the event loop and ties the end of its wait to the lifetime of the queued
 * call.
 */
#include "fileutil/wx/WxWindowHelpers.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

bool CWxPlacementWindow::GetPlacement(WINDOWPLACEMENT& p)
{
    if (!m_window)
        return false;
    p.length = sizeof p;
    p.flags = 0;
    p.showCmd = m_window->IsMaximized() ? SW_SHOWMAXIMIZED_CMD : (m_window->IsIconized() ? SW_SHOWMINIMIZED_CMD : 1);
    const wxRect r = m_window->GetRect();
    // RECT holds edges where wxRect holds a size: a window at 100,50 of 800 by 600 gives {100, 50,
    // 900, 650}. SetPlacement subtracts them again.
    p.rcNormalPosition = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

bool CWxPlacementWindow::SetPlacement(const WINDOWPLACEMENT& p)
{
    if (!m_window)
        return false;
    const RECT& r = p.rcNormalPosition;
    m_window->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Only the maximized state is applied; a placement taken while minimized does not minimize the
    // window.
    if (p.showCmd == SW_SHOWMAXIMIZED_CMD)
        m_window->Maximize(true);
    else if (m_window->IsMaximized())
        m_window->Maximize(false);
    return true;
}

bool RestoreWindowPlacement(wxTopLevelWindow* window, const char* name)
{
    CWxPlacementWindow w(window);
    // Passing the adapter selects the overload for placement windows, so this does not call
    // itself.
    return RestoreWindowPlacement(w, name);
}

bool SaveWindowPlacement(wxTopLevelWindow* window, const char* name)
{
    CWxPlacementWindow w(window);
    return SaveWindowPlacement(w, name);
}

void CenterWindowOnScreen(wxWindow* window)
{
    if (!window)
        return;
    const int index = wxDisplay::GetFromWindow(window);
    if (wxDisplay::GetCount() == 0)
        return;
    const wxRect display = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    const wxSize size = window->GetSize();
    const POINT origin = CenteredWindowOrigin(display.width, display.height, size.x, size.y);
    window->Move(origin.x, origin.y);
}

bool GetWindowRectInParent(wxWindow* window, RECT& rect)
{
    if (!window)
        return false;
    wxRect r = window->GetScreenRect();
    if (wxWindow* parent = window->GetParent()) {
        // Only the corner is converted and the size stays: a window at screen 340,260 whose
        // parent's client area begins at 300,200 ends up at 40,60.
        const wxPoint origin = parent->ScreenToClient(r.GetTopLeft());
        r.SetTopLeft(origin);
    }
    rect = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

bool PumpWaitingMessages(wxWindow* window)
{
    if (!window)
        return false;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        // Runs until the queue is empty. Handlers run inside this call, so the caller's state, and
        // even its windows, may have changed when it returns.
        while (loop->Pending())
            loop->Dispatch();
    } else if (wxTheApp) {
        // Without an active loop the application yields; true makes a nested yield return quietly
        // instead of raising an assertion.
        wxTheApp->Yield(true);
    }
    return true;
}

bool RunOnUIThreadAndWait(std::function<void()> call)
{
    if (!wxTheApp || !call)
        return false;
    if (wxIsMainThread()) {
        call();
        return true;
    }
    // Shared by both threads through a shared_ptr, so it lives until the last of them lets go of
    // it. The lock guards both flags.
    struct SState {
        std::mutex lock;
        std::condition_variable cv;
        bool ended = false;
        bool ran = false;
    };
    // Ends the wait when the posted call is destroyed, whether it ran or was dropped.
    struct SEnd {
        explicit SEnd(std::shared_ptr<SState> state) : state(std::move(state)) {}
        SEnd(const SEnd&) = delete;
        SEnd& operator=(const SEnd&) = delete;
        ~SEnd()
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->ended = true;
            state->cv.notify_all();
        }
        std::shared_ptr<SState> state;
    };
    auto state = std::make_shared<SState>();
    // Held by shared_ptr because the lambda may be copied on its way into the queue: the wait must
    // end with the last copy, not with a temporary one.
    auto end = std::make_shared<SEnd>(state);
    wxTheApp->CallAfter([end, call = std::move(call)] {
        call();
        std::lock_guard<std::mutex> hold(end->state->lock);
        // Set only after the call returns. If the toolkit destroys the lambda unrun, ended becomes
        // true while ran stays false, and the caller gets false.
        end->state->ran = true;
    });
    // Gives up this thread's reference so that the queued lambda holds the last one. Otherwise
    // SEnd could not be destroyed before this function returned, and the wait below would never
    // end.
    end.reset();
    std::unique_lock<std::mutex> wait(state->lock);
    // The predicate covers both a spurious wake-up and a call that ended before the wait began.
    state->cv.wait(wait, [&] { return state->ended; });
    return state->ran;
}

bool CopyTextToClipboard(wxWindow* window, const char* text)
{
    CGlobalWaitCursor wait;
    if (!wxTheClipboard->Open()) {
        CXLOG_REPORT(CXLOG_ERROR, "OpenClipboard() failed.");
        return false;
    }
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, even on failure, so it is not deleted
    // here.
    const bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text ? text : "")));
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to set clipboard data.");
    // Asks for the text to stay available after the program exits.
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    wait.Restore();
    return ok;
}

void CLaunchPrivacyStatement::Launch()
{
    std::string address;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char buffer[2048] = {};
        // One byte less than the buffer is offered, so at most 2047 bytes are written and the last
        // zero still ends the string.
        DWORD type = REG_NONE, size = sizeof buffer - 1;
        if (RegQueryValueExA(key, "PrivacyStatementURL", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            address = buffer;
        RegCloseKey(key);
    }
    // Only web addresses are handed to the browser.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        CXLOG_REPORT(CXLOG_ERROR, "An error has occurred in trying to open Privacy Statememt - no address configured");
        return;
    }
    if (!wxLaunchDefaultBrowser(wxString::FromUTF8(address)))
        CXLOG_REPORT(CXLOG_ERROR, "An error has occurred in trying to open Privacy Statememt - the browser did not start");
}

XDlg::XDlg(const char* name, wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_name(name ? name : "")
{
    // Bound before derived classes add their controls; the handler does its work when InitDialog
    // sends the event.
    Bind(wxEVT_INIT_DIALOG, &XDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &XDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &XDlg::OnCancel, this, wxID_CANCEL);
}

void XDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    const wxFont font = wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT);
    SetFont(font);
    // Reaches direct children that exist by now; a control added later or nested inside a panel is
    // not visited.
    for (wxWindow* child : GetChildren())
        child->SetFont(font);
    if (m_bRememberPlacement)
        RestoreWindowPlacement(this, m_name.c_str());
}

void XDlg::OnOK(wxCommandEvent& event)
{
    if (m_bRememberPlacement)
        SaveWindowPlacement(this, m_name.c_str());
    // Skipping lets wxDialog's own handler go on to validate and close the dialog; without it the
    // button would only save the placement.
    event.Skip();
}

void XDlg::OnCancel(wxCommandEvent& event)
{
    if (m_bRememberPlacement)
        SaveWindowPlacement(this, m_name.c_str());
    event.Skip();
}
