#pragma once
// Logging front of the foundation classes: messages prefixed with the traced class and method,
// and, while method tracing is on, lines marking entry into and exit from the method.
#include "foundation/text/LString.h"

#include <cstdarg>

namespace QVFC {

class LTrace {
public:
    // Either name may be null (or empty) for none.
    LTrace(const char* className, const char* methodName);
    ~LTrace();
    LTrace(const LTrace&) = delete;
    LTrace& operator=(const LTrace&) = delete;

    // printf-style writers (Microsoft size prefixes accepted) at debug, info, warn, warn and
    // error level; all but Info add their location suffix.
    void Test(const char* format, ...);
    void Info(const char* format, ...);
    void Warning(const char* format, ...);
    void Alarm(const char* format, ...);
    void Error(const char* format, ...);

    const LString& Prefix() const { return m_prefix; }

    // The process-wide method-tracing switch, off at start. Nothing in the system turns it on;
    // a diagnostic build or a test may.
    static void SetMethodTracing(bool on);
    static bool MethodTracing();

private:
    void Write(int level, const char* suffix, const char* format, va_list args) const;
    LString m_prefix;
};

} // namespace QVFC
