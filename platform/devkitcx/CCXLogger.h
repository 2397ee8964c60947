#pragma once
// The maker's logger: one process-wide logger with levels 0 debug, 1 info, 2 warn, 3 error and
// 4 fatal, writing to a rolling log file (log4cpp) and, for tests, to memory sinks.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum CXLogLevel : int { CXLOG_DEBUG = 0, CXLOG_INFO = 1, CXLOG_WARN = 2, CXLOG_ERROR = 3, CXLOG_FATAL = 4 };

// Receives every line the logger writes, after the level test.
class CCXLogSink {
public:
    virtual ~CCXLogSink() = default;
    virtual void Write(int level, const std::string& text) = 0;
};

// Keeps written lines in memory; what tests read.
class CCXMemorySink : public CCXLogSink {
public:
    struct Line {
        int level;
        std::string text;
    };
    void Write(int level, const std::string& text) override;
    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

class CCXLogger {
public:
    // The single logger, or null before it was initialised and after Destroy.
    static CCXLogger* GetLogger();
    // Opens (or reopens) the logger on a rolling log file. On failure the logger still exists
    // but GetLogFileName is empty.
    static void InitLoggerWithLogFileName(const std::string& fileName, uint32_t maxFileSize,
                                          int maxBackupIndex, bool flag);
    // Opens the logger without a file, writing only to the given sink (tests).
    static void InitLoggerWithSink(std::shared_ptr<CCXLogSink> sink, int level = CXLOG_DEBUG);
    static void Destroy();

    bool LoggingAtLevel(int level) const;
    void SetLogLevel(int level);
    int GetLogLevel() const;
    std::string GetLogFileName() const;
    void AddSink(std::shared_ptr<CCXLogSink> sink);
    void RemoveSink(const std::shared_ptr<CCXLogSink>& sink);

    // Writes what may be told of the process environment: how many variables it holds. Values
    // can carry secrets, so neither names nor values are logged.
    void LogEnvironmentalVariables(int level);

    // Writes one line at the level when that level is enabled.
    void Write(int level, const std::string& text);
    // Writes one line at the level whatever level is enabled: the lines the log always keeps
    // (what a program changed, as its start and end are kept).
    void Record(int level, const std::string& text);

    static int m_nStatedLogLevel;
    static bool m_bFormatTimestamp;

    ~CCXLogger();

private:
    CCXLogger();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Plain writers: one text each, written when the logger exists and the level is enabled.
void CXLogPP(int level, const char* text);
void CXLogPPDebug(const char* text);
void CXLogPPInfo(const char* text);
void CXLogPPWarn(const char* text);
void CXLogPPError(const char* text);
void CXLogPPFatal(const char* text);

// printf-style writers; the text is built only when the level is enabled.
void CXLogPPF(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CXLogPPDebugF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CXLogPPInfoF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CXLogPPWarnF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CXLogPPErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when a logger exists and logs at the level: the test every reporting line starts with.
bool CXLogEnabled(int level);

// The text of a Win32 error code (given, or the calling thread's last error).
class CLogWin32Error {
public:
    CLogWin32Error();
    explicit CLogWin32Error(uint32_t code);
    uint32_t Code() const { return m_code; }
    std::string ToString() const;

private:
    uint32_t m_code;
};

// The location suffix of a reporting line: a tab, the source file's name without folder and
// extension, a blank, the line number, a blank and the function's full signature.
std::string CXLogLocation(const char* sourceFile, int line, const char* signature);
#define CXLOG_WHERE CXLogLocation(__FILE__, __LINE__, __PRETTY_FUNCTION__)

// Writes text followed by the location suffix at the level; builds nothing when the level is off.
#define CXLOG_REPORT(level, text)                                                              \
    do {                                                                                        \
        if (CXLogEnabled(level))                                                                \
            CXLogPP((level), (std::string(text) + CXLOG_WHERE).c_str());                        \
    } while (0)
