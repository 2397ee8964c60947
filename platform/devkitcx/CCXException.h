#pragma once
// The maker's exception type: a kind, a text, a detail text and the place it was raised.
#include <exception>
#include <string>

class CCXException : public std::exception {
public:
    CCXException(int kind, std::string text, std::string detail, std::string sourceFile, int line);

    int Kind() const { return m_kind; }
    const std::string& Text() const { return m_text; }
    const std::string& Detail() const { return m_detail; }
    const std::string& SourceFile() const { return m_sourceFile; }
    int Line() const { return m_line; }
    // The text, and the detail after a line break when there is one.
    std::string FullText() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_kind;
    std::string m_text;
    std::string m_detail;
    std::string m_sourceFile;
    int m_line;
    std::string m_what;
};

// Raises a CCXException; the detail is printf-style formatted from the arguments.
[[noreturn]] void ThrowCXExceptionFn(int kind, const char* text, const char* sourceFile, int line,
                                     const char* detailFormat, ...)
    __attribute__((format(printf, 5, 6)));

// Log a caught exception at error level with where it was caught.
void LogCXException(const CCXException& e, const char* sourceFile, int line, bool full = true);
void LogMFCException(const std::exception& e, const char* sourceFile, int line);
void LogUnknownException(const char* sourceFile, int line);
