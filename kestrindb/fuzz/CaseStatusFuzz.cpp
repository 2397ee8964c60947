// The enciphered status text of a case's information row, as read from a case database that
// anybody may have written. A text either decodes to a status or leaves the status unknown;
// a status that decoded is written again and reads back the same.
#include "kestrindb/content/CaseTblQuerySet.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCaseQuerySet status(nullptr, false);
    const bool decoded = status.DecodeStatusFlags(text);
    Check(decoded == status.IsStatusKnown(), "a refused text left the status known", text);
    if (!decoded)
        return 0;
    const uint32_t flags = status.GetStatusFlags();
    const std::string written = status.GetEncryptedStatusFlags();
    if (written.empty())
        return 0; // the random source failed: nothing is saved
    CCaseQuerySet again(nullptr, false);
    Check(again.DecodeStatusFlags(written) && again.GetStatusFlags() == flags, "a written status reads back otherwise",
          written);
    return 0;
}
