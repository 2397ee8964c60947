#include "foundation/text/LTrace.h"

#include "platform/devkitcx/CCXLogger.h"

#include <atomic>

namespace QVFC {

namespace {
std::atomic<bool> s_methodTracing{false};

// The location suffixes these writers have always carried; log readers search for them.
const char k_testSuffix[] = "\tsrc\\ltracelog 797 void __cdecl QVFC::LTrace::Test(const char *,...)";
const char k_warningSuffix[] = "\tsrc\\ltracelog 707 void __cdecl QVFC::LTrace::Warning(const char *,...)";
const char k_alarmSuffix[] = "\tsrc\\ltracelog 737 void __cdecl QVFC::LTrace::Alarm(const char *,...)";
const char k_errorSuffix[] = "\tsrc\\ltracelog 677 void __cdecl QVFC::LTrace::Error(const char *,...)";

bool Given(const char* name) { return name && *name; }
} // namespace

LTrace::LTrace(const char* className, const char* methodName)
{
    if (Given(className) && Given(methodName)) {
        m_prefix = className;
        m_prefix += "::";
        m_prefix += methodName;
        m_prefix += "() ";
    } else if (Given(className)) {
        m_prefix = className;
        m_prefix += ":: ";
    } else if (Given(methodName)) {
        m_prefix = methodName;
        m_prefix += "() ";
    }
    if (MethodTracing())
        CXLogPPInfoF("%s[entering method]", m_prefix.c_str());
}

LTrace::~LTrace()
{
    if (MethodTracing())
        CXLogPPInfoF("%s[exiting method]", m_prefix.c_str());
}

void LTrace::SetMethodTracing(bool on) { s_methodTracing = on; }
bool LTrace::MethodTracing() { return s_methodTracing; }

void LTrace::Write(int level, const char* suffix, const char* format, va_list args) const
{
    if (!format || !CXLogEnabled(level))
        return;
    // The prefix is put before the formatted text rather than into the format, so a '%' in a
    // name is never read as a conversion.
    LString text;
    text.FormatV(format, args);
    LString line = m_prefix;
    line += text;
    if (suffix)
        line += suffix;
    switch (level) {
    case CXLOG_DEBUG: CXLogPPDebug(line.c_str()); break;
    case CXLOG_INFO: CXLogPPInfo(line.c_str()); break;
    case CXLOG_WARN: CXLogPPWarn(line.c_str()); break;
    default: CXLogPPError(line.c_str()); break;
    }
}

#define TAVREL_LTRACE_WRITER(name, level, suffix)                                               \
    void LTrace::name(const char* format, ...)                                                  \
    {                                                                                           \
        va_list args;                                                                           \
        va_start(args, format);                                                                 \
        Write(level, suffix, format, args);                                                     \
        va_end(args);                                                                           \
    }
TAVREL_LTRACE_WRITER(Test, CXLOG_DEBUG, k_testSuffix)
TAVREL_LTRACE_WRITER(Info, CXLOG_INFO, nullptr)
TAVREL_LTRACE_WRITER(Warning, CXLOG_WARN, k_warningSuffix)
TAVREL_LTRACE_WRITER(Alarm, CXLOG_WARN, k_alarmSuffix)
TAVREL_LTRACE_WRITER(Error, CXLOG_ERROR, k_errorSuffix)
#undef TAVREL_LTRACE_WRITER

} // namespace QVFC
