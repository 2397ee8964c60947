#pragma once
// Window helpers over wxWidgets: placement of top-level windows in the settings store, centring,
// a window's rectangle in its parent, the message pump of long operations, the clipboard and
// the privacy statement.
#include "foundation/settings/CWindowPositions.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>

// A top-level window as the window positions see it.
class CWxPlacementWindow : public IPlacementWindow {
public:
    explicit CWxPlacementWindow(wxTopLevelWindow* window) : m_window(window) {}
    bool GetPlacement(WINDOWPLACEMENT& placement) override;
    bool SetPlacement(const WINDOWPLACEMENT& placement) override;

private:
    wxTopLevelWindow* m_window;
};

bool RestoreWindowPlacement(wxTopLevelWindow* window, const char* name);
bool SaveWindowPlacement(wxTopLevelWindow* window, const char* name);

// Centres the window on its display, keeping its size; nothing moves without a display.
void CenterWindowOnScreen(wxWindow* window);
// In the parent's client coordinates, or the screen's for a window without a parent.
bool GetWindowRectInParent(wxWindow* window, RECT& rect);
// Handles the events waiting; false for no window.
bool PumpWaitingMessages(wxWindow* window);

// From another thread: runs the call on the user-interface thread and waits until it has run.
// False when it did not run (no toolkit, or the toolkit dropped it unrun as it shut down).
// On the user-interface thread itself the call runs at once.
bool RunOnUIThreadAndWait(std::function<void()> call);

// Puts the text on the clipboard as plain text, with the wait cursor up.
bool CopyTextToClipboard(wxWindow* window, const char* text);

// Opens the privacy statement (the installation's value "PrivacyStatementURL" below
// HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Talmer Quorvane) in the default browser.
class CLaunchPrivacyStatement {
public:
    void Launch();
};

// A dialog that comes back where it was left and shows its controls in the variable-pitch
// font. Derived dialogs call InitDialog after adding their controls.
class XDlg : public wxDialog {
public:
    XDlg(const char* name, wxWindow* parent, const wxString& title);
    bool m_bRememberPlacement = true;
    const std::string& Name() const { return m_name; }

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnOK(wxCommandEvent& event);
    virtual void OnCancel(wxCommandEvent& event);

private:
    std::string m_name;
};
