#pragma once
// The application's main window as the document reaches it: what the document and its load
// thread have to say, and its status window of loads. The main frame installs itself when it is
// made; tests install a recording one.
#include <cstdint>
#include <memory>

class CAdminDoc;

class IAdminMainWindow {
public:
    virtual ~IAdminMainWindow() = default;
    // On the user-interface thread, as PostToAdminMainWindow delivers it. Messages: 1025 (wParam
    // a string id of a load step), 1026 (wParam 0 merge, 1 lost connection, 2 run the queued
    // refreshes). doc is the document that told it, alive; null for a 1025 without a document
    // ("Bye bye!").
    virtual void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) = 0;
    // Shows or hides the status window of loads; user-interface thread only.
    virtual void ShowStatusWindow(bool shown) = 0;
};

// The installed main window (not owned), or null.
IAdminMainWindow* GetAdminMainWindow();
void SetAdminMainWindow(IAdminMainWindow* window);

// Any thread: queues the message for the main window through IUIServices::PostToUIThread and
// returns at once. The document is held only through its weak token: when it has gone by the
// time the message runs, the message is dropped. Without UI services, or without a main window
// when the message runs, it is dropped too.
void PostToAdminMainWindow(unsigned message, uintptr_t wParam, std::weak_ptr<CAdminDoc*> document);
// The same for a message of no document (1025 "Bye bye!").
void PostToAdminMainWindow(unsigned message, uintptr_t wParam);
