#pragma once
// The log-then-collect step of the content file creators' messages.
#include <string>

class CMultiErrMgr;

namespace ContentFileFormat {
// Logs the text at debug level and adds it to the collector under the category (none: default).
void LogAndAdd(CMultiErrMgr& errors, const std::string& text, const char* category = nullptr);
} // namespace ContentFileFormat
