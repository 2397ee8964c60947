#pragma once
// The application's main window as the document and its load thread reach it: messages posted
// to it (on Windows, PostMessage to the main frame) and its status window of loads. The main
// frame installs itself when it is made; tests install a recording one. Without one, posted
// messages are dropped.
#include <cstdint>

class IAdminMainWindow {
public:
    virtual ~IAdminMainWindow() = default;
    // Queues the message for the main frame's user-interface thread and returns at once; any
    // thread may post. Messages: 1025 (wParam a string id of a load step), 1026 (wParam 0 merge,
    // 1 lost connection, 2 run the queued refreshes). lParam is a handle of the document that
    // posted it, resolved once with CAdminDoc::FromPosted (null: that document has gone, and the
    // message is dropped); a 1025 without a document ("Bye bye!") has lParam null.
    virtual void PostMessage(unsigned message, uintptr_t wParam, void* lParam) = 0;
    // Shows or hides the status window of loads; user-interface thread only.
    virtual void ShowStatusWindow(bool shown) = 0;
};

// The installed main window (not owned), or null.
IAdminMainWindow* GetAdminMainWindow();
void SetAdminMainWindow(IAdminMainWindow* window);
