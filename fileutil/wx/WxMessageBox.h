#pragma once
// The message box of every program over wxWidgets: the file and print layers' texts
// (XMessageBox) and the user-interface services' boxes are shown by it. A program, or a library
// that runs its own dialogs in its host's toolkit, installs it at its start (CWxMessageBoxes), so
// that no text meant for a person is only logged.
#include "fileutil/files/XMessageBox.h"

#include <string>

class wxWindow;

// Shows the box (XMB_ style, XID_ answer) over the parent, else the active window, with the
// caption, or the program's name when there is none. Any thread may ask: off the user-interface thread the box
// is shown on that thread, a question waiting for its answer (the one that changes nothing,
// Cancel, when the toolkit drops the box unshown) and a box with OK alone answering OK at once,
// so that no worker waits on a thread that may be waiting for it.
int WxMessageBox(const std::string& text, const std::string& caption, unsigned style, wxWindow* parent = nullptr);

// WxMessageBox as the file layer's message box (XSetMessageBoxFn), without a parent: the box
// stands over the active window, so that one asked from a modal dialog stands over that dialog.
XMessageBoxFn WxXMessageBoxFn();

// Installs WxMessageBox as the file layer's message box while it lives; the one it replaced
// comes back after.
class CWxMessageBoxes {
public:
    CWxMessageBoxes();
    ~CWxMessageBoxes();
    CWxMessageBoxes(const CWxMessageBoxes&) = delete;
    CWxMessageBoxes& operator=(const CWxMessageBoxes&) = delete;

private:
    XMessageBoxFn m_previous;
};
