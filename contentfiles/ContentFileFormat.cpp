#include "contentfiles/ContentFileFormat.h"

#include "exhibits/errors/CMultiErrMgr.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdarg>
#include <cstdio>

namespace ContentFileFormat {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

void LogAndAdd(CMultiErrMgr& errors, const std::string& text, const char* category)
{
    CXLogPPDebug(text.c_str());
    errors.AddMessage(text.c_str(), category);
}

} // namespace ContentFileFormat
