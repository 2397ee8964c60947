#pragma once
// Failures of the file layer are named by an error code ("XERR_FILENOTFOUND" ...) and a message,
// handed to the current error handler; the operation then answers false, -1 or null. Each
// thread has its own handler stack, so an error raised on one thread never lands in another's
// handler.
#include <cstddef>
#include <cstdint>
#include <string>

class XErrHandler {
public:
    explicit XErrHandler(int mode = 0) : m_mode(mode) {}
    XErrHandler(const XErrHandler&) = default;
    XErrHandler& operator=(const XErrHandler&) = default;
    virtual ~XErrHandler() = default;

    virtual void Assign(const XErrHandler& other);
    virtual void SetError(const char* name, const char* text);
    // Shows the message once: a second Show, or one after "XERR_NONE", shows nothing.
    virtual void Show();
    virtual void Critical();
    virtual void Clear();
    // Called for every error as it is set.
    virtual void OnError() {}

    const std::string& GetName() const { return m_name; }
    const std::string& GetText() const { return m_text; }
    bool HasError() const { return m_error; }
    bool IsQuiet() const { return m_quiet; }
    int GetMode() const { return m_mode; }
    int GetCriticalCount() const { return m_critical; }

private:
    std::string m_name;
    std::string m_text;
    bool m_error = false;
    std::string m_extra;
    bool m_quiet = true;
    int m_mode = 0;
    int m_critical = 0;
};

// Raising and setting.
void XRaiseError(const char* code, const char* arg1 = nullptr, const char* arg2 = nullptr,
                 const char* arg3 = nullptr);
void XRaiseErrorFmt(const char* code, const char* format, const char* arg1 = nullptr,
                    const char* arg2 = nullptr, const char* arg3 = nullptr);
void XSetError(const char* code, const char* text);
void XRaiseWinError(uint32_t winError, const char* path, const char* arg2 = nullptr,
                    const char* arg3 = nullptr);
void XRaiseExecError(int error, const char* programPath);
// The run-time error number for the thread's last Windows error, stored as the thread's errno.
int XSetErrnoFromWin32();
// The code a run-time error number is raised as.
const char* XErrnoCode(int err);
const char* XWinErrorCode(uint32_t winError);

// The current handler of the calling thread.
XErrHandler* XGetErrorHandler();
std::string XGetErrorName();
std::string XGetErrorText();
bool XHasError();
bool XIsError(const char* code);
bool XIsCritical();
void XShowError();
void XClearError();
void XCopyError(const XErrHandler& other);
bool XCheckReadable(const void* block, size_t size);

// The handler stack of the calling thread; the caller owns the handlers it pushes.
void XPushErrorHandler(XErrHandler* handler);
XErrHandler* XPopErrorHandler();
void XPassErrorDown();

class XErrorHandlerScope {
public:
    explicit XErrorHandlerScope(XErrHandler* handler);
    ~XErrorHandlerScope();
    XErrorHandlerScope(const XErrorHandlerScope&) = delete;
    XErrorHandlerScope& operator=(const XErrorHandlerScope&) = delete;

private:
    bool m_pushed;
};

// Memory and resources.
void* XAlloc(size_t size);
void XFree(void* block);
bool XLoadResString(std::string& out, unsigned id);
bool XLoadResData(std::string& out, const char* name);

// The system's text for a Windows error, without trailing line breaks; "<error lookup failed!>"
// when there is none.
std::string FormatErrorMessage(uint32_t winError);

// Debugger output: written to standard error when TAVREL_DEBUG_OUTPUT is set, else dropped.
void XOutputDebugString(const char* text);
void XAssertFailed(const char* file, const char* expression, int line);
