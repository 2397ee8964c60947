/*
 * Both directions hand the whole text to the Windows-1252 converters and keep no state.
 */
#include "platform/ibpp/IbppText.h"

#include "platform/win/Windows1252.h"

namespace ibpp {

std::string FromStored(std::string_view bytes) { return Windows1252ToUtf8(bytes); }

std::string ToStored(std::string_view text) { return Utf8ToWindows1252(text); }

}  // namespace ibpp
