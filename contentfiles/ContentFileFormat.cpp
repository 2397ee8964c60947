/*
 * Writes one message text to the debug log first, then to the error collector under its category.
 */
#include "contentfiles/ContentFileFormat.h"

#include "exhibits/errors/CMultiErrMgr.h"
#include "platform/devkitcx/CCXLogger.h"

namespace ContentFileFormat {

void LogAndAdd(CMultiErrMgr& errors, const std::string& text, const char* category)
{
    CXLogPPDebug(text.c_str());
    errors.AddMessage(text.c_str(), category);
}

} // namespace ContentFileFormat
