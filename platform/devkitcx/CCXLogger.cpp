/*
 * Routes log lines from the free writer functions through one process-wide logger to a rolling
 * log4cpp file and to registered sinks. The writers fetch the logger through an atomic pointer and
 * drop the line when there is none; Write then filters by level and Record hands the line to the
 * outputs under the logger's mutex. An Init function has to run before anything is logged, and
 * calling one again reconfigures the same logger object. The global mutex is taken before the
 * logger's own, and that order must be kept.
 */
#include "platform/devkitcx/CCXLogger.h"

#include "platform/win/MsFormat.h"
#include "platform/win/WinError.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/RollingFileAppender.hh>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

// Read only when a log file is opened, so a change takes effect at the next
// InitLoggerWithLogFileName; SetLogLevel changes a running logger.
int CCXLogger::m_nStatedLogLevel = CXLOG_ERROR;
bool CCXLogger::m_bFormatTimestamp = false;

void CCXMemorySink::Write(int level, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({level, text});
}

std::vector<CCXMemorySink::Line> CCXMemorySink::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // writing.
    return m_lines;
}

std::vector<std::string> CCXMemorySink::Texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const auto& l : m_lines)
        texts.push_back(l.text);
    return texts;
}

void CCXMemorySink::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

namespace {
std::mutex g_loggerMutex; // guards creation and destruction of the single logger
std::atomic<CCXLogger*> g_logger{nullptr};
std::atomic<int> g_categoryCount{0};

log4cpp::Priority::Value ToPriority(int level)
{
    switch (level) {
    case CXLOG_DEBUG: return log4cpp::Priority::DEBUG;
    case CXLOG_INFO: return log4cpp::Priority::INFO;
    case CXLOG_WARN: return log4cpp::Priority::WARN;
    case CXLOG_ERROR: return log4cpp::Priority::ERROR;
    // CXLOG_FATAL lands here, and so does a number outside the enum: both 4 and 9 become FATAL.
    default: return log4cpp::Priority::FATAL;
    }
}
} // namespace

struct CCXLogger::Impl {
    mutable std::mutex mutex;
    std::atomic<int> level{CXLOG_ERROR};
    std::string fileName;
    log4cpp::Category* category = nullptr;
    std::vector<std::shared_ptr<CCXLogSink>> sinks;

    void CloseFile()
    {
        if (category) {
            // removeAllAppenders deletes the appender the category owns, which closes the file.
            // The category itself belongs to log4cpp, so only the pointer is dropped.
            category->removeAllAppenders();
            category = nullptr;
        }
        fileName.clear();
    }
};

CCXLogger::CCXLogger() : m_impl(std::make_unique<Impl>()) {}

CCXLogger::~CCXLogger()
{
    m_impl->CloseFile();
}

CCXLogger* CCXLogger::GetLogger()
{
    // The acquire pairs with the release store in EnsureLogger, so a thread that sees the pointer
    // also sees a fully constructed logger.
    return g_logger.load(std::memory_order_acquire);
}

// Call with g_loggerMutex held, or two threads could both create a logger. Ownership passes to
// g_logger until Destroy deletes it. The factory is passed in because the constructor is private
// and only members can call it.
static CCXLogger* EnsureLogger(std::unique_ptr<CCXLogger> (*make)())
{
    CCXLogger* logger = g_logger.load();
    if (!logger) {
        logger = make().release();
        g_logger.store(logger, std::memory_order_release);
    }
    return logger;
}

void CCXLogger::InitLoggerWithLogFileName(const std::string& fileName, uint32_t maxFileSize,
                                          int maxBackupIndex, bool /*flag*/)
{
    std::lock_guard<std::mutex> guard(g_loggerMutex);
    CCXLogger* logger = EnsureLogger([] { return std::unique_ptr<CCXLogger>(new CCXLogger()); });
    Impl& impl = *logger->m_impl;
    std::lock_guard<std::mutex> lock(impl.mutex);
    // The old file is closed before the new one is tried, so a failed reopen leaves no file at
    // all. Sinks stay attached.
    impl.CloseFile();
    impl.level = m_nStatedLogLevel;
    if (fileName.empty())
        return;
    // log4cpp does not report a file it cannot open, so try it first.
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // The level is already set at this point, so after a failure the logger still serves its
    // sinks.
    if (fd < 0)
        return;
    ::close(fd);
    // Each (re)initialisation gets a category of its own: log4cpp keeps categories for the
    // life of the process, and a fresh one never writes into a file that was replaced.
    std::string name = "tavrel." + std::to_string(++g_categoryCount);
    // The limits are raised to at least 1024 bytes and 0 backups: a size of 100 becomes 1024, and
    // a negative count would turn into a huge number in log4cpp's unsigned parameter. The true
    // means append, so an existing log is continued.
    auto* appender = new log4cpp::RollingFileAppender(
        name, fileName, std::max<uint32_t>(maxFileSize, 1024), std::max(maxBackupIndex, 0), true, 0644);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern(m_bFormatTimestamp ? "%d{%Y-%m-%d %H:%M:%S,%l} [%t] %-5p %m%n"
                                                    : "%d{%Y-%m-%d %H:%M:%S} %-5p %m%n");
    appender->setLayout(layout);
    log4cpp::Category& category = log4cpp::Category::getInstance(name);
    // Without this, lines would also go to the appenders of log4cpp's root category.
    category.setAdditivity(false);
    // Lets every level through log4cpp, since filtering is done in Write; otherwise Record could
    // not write lines below the enabled level.
    category.setPriority(log4cpp::Priority::DEBUG);
    category.addAppender(appender);
    impl.category = &category;
    impl.fileName = fileName;
}

void CCXLogger::InitLoggerWithSink(std::shared_ptr<CCXLogSink> sink, int level)
{
    std::lock_guard<std::mutex> guard(g_loggerMutex);
    CCXLogger* logger = EnsureLogger([] { return std::unique_ptr<CCXLogger>(new CCXLogger()); });
    Impl& impl = *logger->m_impl;
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.CloseFile();
    // Unlike opening a file, this replaces the sinks. A null sink leaves the logger with no
    // output.
    impl.sinks.clear();
    if (sink)
        impl.sinks.push_back(std::move(sink));
    impl.level = level;
}

void CCXLogger::Destroy()
{
    std::lock_guard<std::mutex> guard(g_loggerMutex);
    // The pointer is cleared before the delete, so later GetLogger calls return null. A second
    // Destroy deletes null, which does nothing.
    CCXLogger* logger = g_logger.exchange(nullptr);
    delete logger;
}

bool CCXLogger::LoggingAtLevel(int level) const
{
    // Reads an atomic instead of taking the mutex, as this test precedes ordinary log lines. At
    // level 2, a line of level 1 fails and one of level 4 passes.
    return level >= m_impl->level.load(std::memory_order_relaxed);
}

void CCXLogger::SetLogLevel(int level)
{
    // Out-of-range values move to the nearest end: 9 becomes 4 and -1 becomes 0. Fatal lines
    // therefore still pass after any call.
    m_impl->level = std::clamp(level, static_cast<int>(CXLOG_DEBUG), static_cast<int>(CXLOG_FATAL));
}

int CCXLogger::GetLogLevel() const { return m_impl->level; }

std::string CCXLogger::GetLogFileName() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->fileName;
}

void CCXLogger::AddSink(std::shared_ptr<CCXLogSink> sink)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->sinks.push_back(std::move(sink));
}

void CCXLogger::RemoveSink(const std::shared_ptr<CCXLogSink>& sink)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto& s = m_impl->sinks;
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void CCXLogger::LogEnvironmentalVariables(int level)
{
    int count = 0;
    for (char** e = environ; e && *e; ++e)
        ++count;
    Write(level, "Environment: " + std::to_string(count) + " variables (not logged)");
}

void CCXLogger::Write(int level, const std::string& text)
{
    if (LoggingAtLevel(level))
        Record(level, text);
}

void CCXLogger::Record(int level, const std::string& text)
{
    // The mutex stays held while sinks run, so a sink must not log or call AddSink itself: it
    // would wait for a lock its own thread holds.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->category)
        m_impl->category->log(ToPriority(level), text);
    for (const auto& sink : m_impl->sinks)
        sink->Write(level, text);
}

bool CXLogEnabled(int level)
{
    CCXLogger* logger = CCXLogger::GetLogger();
    return logger && logger->LoggingAtLevel(level);
}

void CXLogPP(int level, const char* text)
{
    if (CCXLogger* logger = CCXLogger::GetLogger())
        logger->Write(level, text ? text : "");
}

void CXLogPPDebug(const char* text) { CXLogPP(CXLOG_DEBUG, text); }
void CXLogPPInfo(const char* text) { CXLogPP(CXLOG_INFO, text); }
void CXLogPPWarn(const char* text) { CXLogPP(CXLOG_WARN, text); }
void CXLogPPError(const char* text) { CXLogPP(CXLOG_ERROR, text); }
void CXLogPPFatal(const char* text) { CXLogPP(CXLOG_FATAL, text); }

static void WriteFormatted(int level, const char* format, va_list args)
{
    // The level is tested before formatting, so a disabled line costs no string building.
    if (!format || !CXLogEnabled(level))
        return;
    const std::string text = FormatStringV(format, args);
    CXLogPP(level, text.c_str());
}

void CXLogPPF(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(level, format, args);
    va_end(args);
}

// A va_list can only be started inside the variadic function itself, so these writers cannot
// simply forward their arguments to CXLogPPF.
#define TAVREL_LEVEL_WRITER(name, level)                                                        \
    void name(const char* format, ...)                                                          \
    {                                                                                           \
        va_list args;                                                                           \
        va_start(args, format);                                                                 \
        WriteFormatted(level, format, args);                                                    \
        va_end(args);                                                                           \
    }
TAVREL_LEVEL_WRITER(CXLogPPDebugF, CXLOG_DEBUG)
TAVREL_LEVEL_WRITER(CXLogPPInfoF, CXLOG_INFO)
TAVREL_LEVEL_WRITER(CXLogPPWarnF, CXLOG_WARN)
TAVREL_LEVEL_WRITER(CXLogPPErrorF, CXLOG_ERROR)
#undef TAVREL_LEVEL_WRITER

CLogWin32Error::CLogWin32Error() : m_code(GetLastError()) {}
CLogWin32Error::CLogWin32Error(uint32_t code) : m_code(code) {}

std::string CLogWin32Error::ToString() const
{
    std::string text = Win32ErrorText(m_code);
    // Line breaks at the end would split the log entry. "abc\r\n" loses the \n, then the \r; a
    // text of nothing but breaks falls through to "Unknown error" and the code.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty())
        text = "Unknown error " + std::to_string(m_code);
    return text;
}

std::string CXLogLocation(const char* sourceFile, int line, const char* signature)
{
    std::string name = sourceFile ? sourceFile : "";
    // The folder goes first, so a dot in a folder name is not mistaken for an extension:
    // "a.b/Makefile" gives "Makefile". Only the last extension is cut, and a leading dot stays, so
    // ".profile" is kept whole.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return "\t" + name + " " + std::to_string(line) + " " + (signature ? signature : "");
}
