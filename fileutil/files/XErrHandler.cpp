/*
 * Turns failures into a named code with a message and stores them in the calling thread's current
 * handler. The raising functions look up a template under the code, fill in up to three texts and
 * end in XSetError, which calls SetError on the top of the thread's handler stack. A pushed
 * handler receives the errors until it is popped, and XPassErrorDown copies its state to the
 * handler beneath. The number tables reduce errno values and Windows errors to one shared set of
 * codes. Small helpers for memory, resources and debug output follow.
 */
#include "fileutil/files/XErrHandler.h"

#include "fileutil/files/XFileName.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/win/WinError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The handler stack of one thread: a default handler (mode 0) made on first use and the
// handlers pushed above it.
struct HandlerStack {
    // Must stay declared before current: members are initialised in this order, and current takes
    // its pointer from here.
    std::unique_ptr<XErrHandler> defaultHandler = std::make_unique<XErrHandler>(0);
    XErrHandler* current = defaultHandler.get();
    // The handlers covered by current, nearest last. Empty means that current is the default
    // handler.
    std::vector<XErrHandler*> below;
};

HandlerStack& Stack()
{
    thread_local HandlerStack stack;
    return stack;
}

std::string FormatTemplate(const std::string& format, const char* a1, const char* a2, const char* a3)
{
    // A template counts on its arguments being texts; null stands for an empty text.
    a1 = a1 ? a1 : "";
    a2 = a2 ? a2 : "";
    a3 = a3 ? a3 : "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first pass only measures: without a buffer, snprintf returns the length it would need,
    // not counting the terminating null. The buffer is therefore one byte longer than n.
    int n = std::snprintf(nullptr, 0, format.c_str(), a1, a2, a3);
    if (n < 0)
        return format;
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), a1, a2, a3);
#pragma GCC diagnostic pop
    return std::string(buffer.data(), static_cast<size_t>(n));
}

} // namespace

// ---- XErrHandler ------------------------------------------------------------------------------

void XErrHandler::Assign(const XErrHandler& other)
{
    // The mode and the critical count travel with the error, so the receiving handler takes over
    // both. OnError is not called for a copied error.
    m_name = other.m_name;
    m_text = other.m_text;
    m_error = other.m_error;
    m_extra = other.m_extra;
    m_quiet = other.m_quiet;
    m_mode = other.m_mode;
    m_critical = other.m_critical;
}

// Replaces the error held so far; nothing is queued. OnError comes last so that an override sees
// the complete new state.
void XErrHandler::SetError(const char* name, const char* text)
{
    m_text = text ? text : "";
    m_name = name ? name : "";
    m_error = true;
    m_extra.clear();
    // XERR_NONE still sets m_error, so HasError answers true for it; it only keeps Show from
    // displaying anything.
    m_quiet = m_name == "XERR_NONE";
    OnError();
}

void XErrHandler::Show()
{
    if (!m_quiet)
        XMessageBox(m_text, std::string(), XMB_OK | XMB_ICONEXCLAMATION);
    m_quiet = true;
}

// Only the first critical failure is raised and shown, later ones are just counted. The raise goes
// to the thread's current handler while Show displays this one, so the text fits when this handler
// is the current one, as it is in XCheckReadable.
void XErrHandler::Critical()
{
    if (m_critical == 0) {
        XRaiseError("XERR_CRITICAL");
        Show();
    }
    ++m_critical;
}

// The critical count is left alone, so XIsCritical still answers true after an error has been
// cleared.
void XErrHandler::Clear()
{
    m_quiet = true;
    m_error = false;
    m_name.clear();
    m_text.clear();
}

// ---- raising ----------------------------------------------------------------------------------

void XRaiseError(const char* code, const char* arg1, const char* arg2, const char* arg3)
{
    std::string format;
    std::string message;
    // When the template is missing, XLoadResData has already raised XERR_RESDATA. The XSetError at
    // the end replaces that with the code asked for and a plain sentence.
    if (XLoadResData(format, code))
        message = FormatTemplate(format, arg1, arg2, arg3);
    else
        message = std::string("Problem ") + (code ? code : "") + "  occurred.";
    XSetError(code, message.c_str());
}

void XRaiseErrorFmt(const char* code, const char* format, const char* arg1, const char* arg2,
                    const char* arg3)
{
    XSetError(code, FormatTemplate(format ? format : "", arg1, arg2, arg3).c_str());
}

void XSetError(const char* code, const char* text)
{
    XGetErrorHandler()->SetError(code, text);
}

// A number without an entry becomes XERR_FILEGENERIC. That includes 17, which XSetErrnoFromWin32
// returns for Windows error 183.
const char* XErrnoCode(int err)
{
    switch (err) {
    case 1: case 13: return "XERR_FILEACCESSDENIED";
    case 2: case 23: return "XERR_FILENOTFOUND";
    case 5: case 22: return "XERR_FILEHARDIO";
    case 9: return "XERR_FILEBADHANDLE";
    case 20: return "XERR_FILEBADPATH";
    case 24: return "XERR_FILETOOMANYOPEN";
    case 28: return "XERR_FILEDISKFULL";
    case 36: return "XERR_FILESHAREVIOLATION";
    default: return "XERR_FILEGENERIC";
    }
}

// These are Windows numbers, not errno values: 5 means access denied here but XERR_FILEHARDIO in
// XErrnoCode, so the two tables are not interchangeable.
const char* XWinErrorCode(uint32_t winError)
{
    switch (winError) {
    case 2: case 67: return "XERR_FILENOTFOUND";
    case 3: case 15: return "XERR_FILEBADPATH";
    case 4: case 35: return "XERR_FILETOOMANYOPEN";
    case 5: case 65: case 82: return "XERR_FILEACCESSDENIED";
    case 6: return "XERR_FILEBADHANDLE";
    case 16: return "XERR_FILEREMOVECURRENT";
    case 18: return "XERR_FILEDIRECTORYFULL";
    case 25: return "XERR_FILEBADSEEK";
    case 29: case 30: case 31: case 88: return "XERR_FILEHARDIO";
    case 32: case 36: return "XERR_FILESHAREVIOLATION";
    case 33: return "XERR_FILELOCKVIOLATION";
    default: return "XERR_FILEGENERIC";
    }
}

// The result is fit for XErrnoCode: Windows error 112 gives 28 and from there XERR_FILEDISKFULL.
// Unlisted errors become 13, access denied. The last error must be set before the call.
int XSetErrnoFromWin32()
{
    int number;
    switch (GetLastError()) {
    case 2: number = 2; break;
    case 3: case 53: case 111: case 161: number = 20; break;
    case 4: case 36: number = 24; break;
    case 6: number = 9; break;
    case 39: case 110: case 112: number = 28; break;
    case 183: number = 17; break;
    default: number = 13; break;
    }
    errno = number;
    return number;
}

void XRaiseWinError(uint32_t winError, const char* path, const char* arg2, const char* arg3)
{
    XRaiseError(XWinErrorCode(winError), path, arg2, arg3);
}

void XRaiseExecError(int error, const char* programPath)
{
    switch (error) {
    case 2: XRaiseError("XERR_FILENOTFOUND", programPath); break;
    case 11: XRaiseError("XERR_EXECBADEXEC", programPath); break;
    case 14: XRaiseError("XERR_OUTOFMEMORY"); break;
    // A bad path is reported with the folder alone: C:\tools\run.exe is raised with C:\tools.
    case 161: {
        XFileName name(programPath ? programPath : "");
        std::string folder = name.GetDrive() + name.GetFolder();
        XRaiseError("XERR_FILEBADPATH", folder.c_str());
        break;
    }
    default: XRaiseError("XERR_FILEGENERIC", programPath); break;
    }
}

// ---- the current handler ----------------------------------------------------------------------

XErrHandler* XGetErrorHandler()
{
    // Not null: the stack starts with the default handler, and pushing null is ignored.
    return Stack().current;
}

std::string XGetErrorName()
{
    return XGetErrorHandler()->GetName();
}

std::string XGetErrorText()
{
    return XGetErrorHandler()->GetText();
}

bool XHasError()
{
    return XGetErrorHandler()->HasError();
}

// A null code matches an empty name, as XClearError leaves it.
bool XIsError(const char* code)
{
    return XGetErrorHandler()->GetName() == (code ? code : "");
}

bool XIsCritical()
{
    return XGetErrorHandler()->GetCriticalCount() > 0;
}

void XShowError()
{
    XGetErrorHandler()->Show();
}

void XClearError()
{
    XGetErrorHandler()->Clear();
}

void XCopyError(const XErrHandler& other)
{
    XGetErrorHandler()->Assign(other);
}

// Tests for null only; another pointer passes without being read. Null with size 0 is accepted,
// since there is nothing to read.
bool XCheckReadable(const void* block, size_t size)
{
    if (block == nullptr && size > 0) {
        XGetErrorHandler()->Critical();
        return false;
    }
    return true;
}

void XPushErrorHandler(XErrHandler* handler)
{
    HandlerStack& stack = Stack();
    // Nothing is pushed for null, so the caller must not pop for it either. XErrorHandlerScope
    // remembers this in m_pushed.
    if (!handler)
        return;
    stack.below.push_back(stack.current);
    stack.current = handler;
}

XErrHandler* XPopErrorHandler()
{
    HandlerStack& stack = Stack();
    XErrHandler* popped = stack.current;
    if (stack.below.empty())
        return popped; // the default handler stays
    stack.current = stack.below.back();
    stack.below.pop_back();
    return popped;
}

// To be called before the pop, while the upper handler is still current. With nothing pushed there
// is no receiver and nothing happens.
void XPassErrorDown()
{
    HandlerStack& stack = Stack();
    if (stack.below.empty())
        return;
    stack.below.back()->Assign(*stack.current);
}

XErrorHandlerScope::XErrorHandlerScope(XErrHandler* handler) : m_pushed(handler != nullptr)
{
    if (m_pushed)
        XPushErrorHandler(handler);
}

// Pops whatever is on top, so pushes made inside the scope have to be popped before it ends.
XErrorHandlerScope::~XErrorHandlerScope()
{
    if (m_pushed)
        XPopErrorHandler();
}

// ---- memory and resources ---------------------------------------------------------------------

void* XAlloc(size_t size)
{
    // malloc may answer null for size 0, which would be taken for exhausted memory.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        XRaiseError("XERR_OUTOFMEMORY");
    return block;
}

void XFree(void* block)
{
    std::free(block);
}

bool XLoadResString(std::string& out, unsigned id)
{
    if (LoadResourceString(id, out))
        return true;
    XRaiseError("XERR_RESSTRING");
    return false;
}

bool XLoadResData(std::string& out, const char* name)
{
    std::string key = name ? name : "";
    ResourceBlock block;
    // The name may be stored plain or with the quotes as part of it; the plain form is tried
    // first.
    if (FindResourceBlock("RCDATA", key.c_str(), block) ||
        FindResourceBlock("RCDATA", ("\"" + key + "\"").c_str(), block)) {
        const char* text = reinterpret_cast<const char*>(block.data);
        // The text ends at the first null or at the end of the block, so the data need not be
        // terminated.
        size_t length = 0;
        while (length < block.size && text[length] != '\0')
            ++length;
        out.assign(text, length);
        return true;
    }
    // Raising XERR_RESDATA loads its own template through this function. Without this test a
    // missing template would recurse without end.
    if (key != "XERR_RESDATA")
        XRaiseError("XERR_RESDATA");
    return false;
}

std::string FormatErrorMessage(uint32_t winError)
{
    // Network codes (2100 to 2999) have no library of their own here; the one table holds them.
    std::string text = Win32ErrorText(winError);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.empty() ? "<error lookup failed!>" : text;
}

void XOutputDebugString(const char* text)
{
    if (std::getenv("TAVREL_DEBUG_OUTPUT"))
        std::fputs(text ? text : "", stderr);
}

// Only reports: the program runs on afterwards. A typical text is "a.cpp(12): n > 0 assertion
// failed."
void XAssertFailed(const char* file, const char* expression, int line)
{
    std::string text = std::string(file ? file : "") + "(" + std::to_string(line) + "): " +
                       (expression ? expression : "") + " assertion failed.\r\n";
    XOutputDebugString(text.c_str());
}
