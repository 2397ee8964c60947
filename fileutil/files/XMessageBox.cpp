/*
 * Keeps one process-wide function under a mutex and passes messages to it, or to the log when none
 * is installed.
 */
#include "fileutil/files/XMessageBox.h"

#include "platform/devkitcx/CCXLogger.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& FnMutex()
{
    static std::mutex mutex;
    return mutex;
}

XMessageBoxFn& Fn()
{
    static XMessageBoxFn fn;
    return fn;
}

} // namespace

XMessageBoxFn XSetMessageBoxFn(XMessageBoxFn fn)
{
    std::lock_guard<std::mutex> lock(FnMutex());
    std::swap(Fn(), fn);
    return fn;
}

int XMessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    XMessageBoxFn fn;
    {
        // Copied so that the call runs unlocked: the function may itself open a box or install
        // another.
        std::lock_guard<std::mutex> lock(FnMutex());
        fn = Fn();
    }
    if (fn)
        return fn(text, caption, style);
    if (CXLogEnabled(CXLOG_WARN))
        CXLogPPWarn(("Message not shown: " + text).c_str());
    // The low four bits hold the buttons: 0x24 gives 4, so Cancel.
    return (style & 0x0F) == XMB_OK ? XID_OK : XID_CANCEL;
}
