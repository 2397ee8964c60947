/*
 * Builds exceptions that carry a kind, two texts and the place of the raise, and turns caught ones
 * into log entries at error level. LogCaughtException rethrows the current exception to pick the
 * matching logging function, and those functions test the level before they build a text. In an
 * entry, a tab separates the message from the place of the catch.
 */
#include "platform/devkitcx/CCXException.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/MsFormat.h"

#include <cstdarg>
#include <cstdio>

// m_what is declared last in the class, so FullText() runs after the texts it reads are set, and
// what() can return a pointer into a stored string.
CCXException::CCXException(int kind, std::string text, std::string detail, std::string sourceFile, int line)
    : m_kind(kind), m_text(std::move(text)), m_detail(std::move(detail)), m_sourceFile(std::move(sourceFile)),
      m_line(line), m_what(FullText())
{
}

std::string CCXException::FullText() const
{
    if (m_detail.empty())
        return m_text;
    if (m_text.empty())
        return m_detail;
    return m_text + "\n" + m_detail;
}

void ThrowCXExceptionFn(int kind, const char* text, const char* sourceFile, int line, const char* detailFormat, ...)
{
    std::string detail;
    if (detailFormat) {
        va_list args;
        va_start(args, detailFormat);
        detail = FormatStringV(detailFormat, args);
        va_end(args);
    }
    throw CCXException(kind, text ? text : "", std::move(detail), sourceFile ? sourceFile : "", line);
}

void LogCXException(const CCXException& e, const char* sourceFile, int line, bool full)
{
    if (!CXLogEnabled(CXLOG_ERROR))
        return;
    // With full set, kind 2, text "A" and detail "B" give "Exception (kind 2): A", a line break
    // and "B"; without it the detail is left out.
    std::string text = "Exception (kind " + std::to_string(e.Kind()) + "): " + (full ? e.FullText() : e.Text());
    if (!e.SourceFile().empty())
        text += " [raised at " + e.SourceFile() + " " + std::to_string(e.Line()) + "]";
    text += "\t" + std::string(sourceFile ? sourceFile : "") + " " + std::to_string(line);
    CXLogPPError(text.c_str());
}

void LogMFCException(const std::exception& e, const char* sourceFile, int line)
{
    if (!CXLogEnabled(CXLOG_ERROR))
        return;
    std::string text = std::string("Exception: ") + e.what() + "\t" + (sourceFile ? sourceFile : "") + " " +
                       std::to_string(line);
    CXLogPPError(text.c_str());
}

void LogUnknownException(const char* sourceFile, int line)
{
    if (!CXLogEnabled(CXLOG_ERROR))
        return;
    std::string text = std::string("Unknown exception\t") + (sourceFile ? sourceFile : "") + " " + std::to_string(line);
    CXLogPPError(text.c_str());
}

void LogCaughtException(const char* sourceFile, int line, bool full)
{
    try {
        // A bare throw with no exception being handled ends in std::terminate. CCXException has to
        // be tried before its base std::exception, or the kind and raise place would be lost.
        throw;
    } catch (const CCXException& e) {
        LogCXException(e, sourceFile, line, full);
    } catch (const std::exception& e) {
        LogMFCException(e, sourceFile, line);
    } catch (...) {
        LogUnknownException(sourceFile, line);
    }
}
