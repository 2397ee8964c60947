/*
 * Translates XMB_ styles into wxMessageBox flags and the answer back into an XID_ code, and picks
 * the thread the box runs on. WxMessageBox calls ShowOnUIThread directly on the main thread,
 * queues it for a box with OK alone, and otherwise blocks in RunOnUIThreadAndWait. CWxMessageBoxes
 * routes the file layer's boxes here from its construction to its destruction.
 */
#include "fileutil/wx/WxMessageBox.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/wx/WxWindowHelpers.h"
#include "platform/devkitcx/CCXLogger.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <utility>

namespace {

// The answer that changes nothing: OK for a box with OK alone, else Cancel.
int Unchanged(unsigned style)
{
    // The mask keeps the button set alone, so icon and default-button bits do not affect the
    // answer.
    return (style & 0x0F) == XMB_OK ? XID_OK : XID_CANCEL;
}

int ShowOnUIThread(const std::string& text, const std::string& caption, unsigned style, wxWindow* parent)
{
    long wxStyle = 0;
    switch (style & 0x0F) {
    case XMB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
    case XMB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
    case XMB_YESNO: wxStyle = wxYES_NO; break;
    default: wxStyle = wxOK; break;
    }
    switch (style & 0xF0) {
    case XMB_ICONERROR: wxStyle |= wxICON_ERROR; break;
    case XMB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case XMB_ICONEXCLAMATION: wxStyle |= wxICON_WARNING; break;
    case XMB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
    default: break;
    }
    if (style & XMB_DEFBUTTON2)
        wxStyle |= wxNO_DEFAULT;
    const wxString title = caption.empty() ? wxTheApp->GetAppDisplayName() : wxString::FromUTF8(caption);
    switch (wxMessageBox(wxString::FromUTF8(MessageBoxDisplayText(text)), title, wxStyle, parent)) {
    case wxYES: return XID_YES;
    case wxNO: return XID_NO;
    case wxCANCEL: return XID_CANCEL;
    default: return XID_OK;
    }
}

} // namespace

int WxMessageBox(const std::string& text, const std::string& caption, unsigned style, wxWindow* parent)
{
    if (!wxTheApp) {
        CXLogPPWarn(("Message not shown (no user interface): " + text).c_str());
        return Unchanged(style);
    }
    if (wxIsMainThread())
        return ShowOnUIThread(text, caption, style, parent);
    if ((style & 0x0F) == XMB_OK) {
        // Text and caption are captured by value because this function returns before the queued
        // call runs.
        wxTheApp->CallAfter([text, caption, style, parent] { ShowOnUIThread(text, caption, style, parent); });
        return XID_OK;
    }
    // Preset, so that a dropped call still leaves an answer. Capturing it by reference is sound
    // because the wait ends only once the queued call is destroyed.
    int answer = Unchanged(style);
    if (!RunOnUIThreadAndWait([&] { answer = ShowOnUIThread(text, caption, style, parent); }))
        CXLogPPWarn(("Message not shown (the user interface ended): " + text).c_str());
    return answer;
}

XMessageBoxFn WxXMessageBoxFn()
{
    return [](const std::string& text, const std::string& caption, unsigned style) {
        return WxMessageBox(text, caption, style);
    };
}

CWxMessageBoxes::CWxMessageBoxes() : m_previous(XSetMessageBoxFn(WxXMessageBoxFn())) {}

CWxMessageBoxes::~CWxMessageBoxes()
{
    // Puts back what the constructor found, so nested instances must end in reverse order of their
    // creation.
    XSetMessageBoxFn(std::move(m_previous));
}
