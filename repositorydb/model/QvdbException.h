#pragma once
// The one exception type of the repository layer and the functions that raise it. Each throw
// function raises and never returns.
#include "foundation/text/LException.h"
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVDB {

class Exception : public QVFC::LException {
public:
    // What went wrong, by who noticed it: an error of unknown kind, a miscellaneous one (an
    // unexpected NULL, a bad kind), a failure of the system below (database, files), a refusal
    // of the application (a repository version it cannot use), an operation this back end does
    // not provide, and an object that exists already.
    enum EType { eUnknown = 0, eMisc = 1, eSystem = 2, eAppl = 3, eNotImpl = 4, eExists = 5 };

    Exception() = default;
    Exception(EType type, const char* origin, int32_t errorCode, int32_t nativeCode, const char* info);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    // The foundation exception's text: the repository exception keeps its text in Info.
    QVFC::LString Message() const override { return QVFC::LString(); }
    virtual EType Type() const { return m_eType; }
    virtual const QVFC::LString& Origin() const { return m_strOrigin; }
    virtual const QVFC::LString& Info() const { return m_strInfo; }
    virtual int32_t ErrorCode() const { return m_nErrorCode; }
    virtual int32_t NativeCode() const { return m_nNativeCode; }

    void SetType(EType type) { m_eType = type; }
    void SetOrigin(const char* origin) { m_strOrigin = origin ? origin : ""; }
    void SetInfo(const char* info) { m_strInfo = info ? info : ""; }
    void SetErrorCode(int32_t code) { m_nErrorCode = code; }
    void SetNativeCode(int32_t code) { m_nNativeCode = code; }

private:
    EType m_eType = eUnknown;
    QVFC::LString m_strOrigin;
    QVFC::LString m_strInfo;
    int32_t m_nErrorCode = 0;
    int32_t m_nNativeCode = 0;
};

// The logging form of a repository exception: "<info>, type=<type>, code=<code>".
QVFC::LString ExceptionLogText(const Exception& e);
// Logs that form at error level.
void LogException(const Exception& e);

// The error code of a name refused for the NUL character it holds (an application exception).
constexpr int32_t kNulInName = 12;

[[noreturn]] void ThrowUnknownEx(const char* origin);
[[noreturn]] void ThrowNotImplEx(const char* origin);
[[noreturn]] void ThrowMiscEx(const char* origin, int32_t errorCode, const char* info);
[[noreturn]] void ThrowSystemEx(const char* origin, int32_t errorCode, int32_t nativeCode, const char* info);
[[noreturn]] void ThrowApplEx(const char* origin, int32_t errorCode, int32_t nativeCode, const char* info);
// Error code 11, by which callers know that the item exists already; the text is printf-style
// formatted from the arguments ("A user with the username '%s' already exists.").
[[noreturn]] void ThrowQVDBExistsEx(const char* origin, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

} // namespace QVDB
