#pragma once
// printf-style texts of the content file creators, and the log-then-collect step of a message.
#include <string>

class CMultiErrMgr;

namespace ContentFileFormat {
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the text at debug level and adds it to the collector under the category (none: default).
void LogAndAdd(CMultiErrMgr& errors, const std::string& text, const char* category = nullptr);
} // namespace ContentFileFormat
