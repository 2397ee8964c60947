// The text form of a content location, as read from annotation rows and event records anybody
// may have written. A text that reads is written again in the canonical form, which reads back
// to the same location.
#include "kestrindb/core/ContentLocation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CContentLocation location;
    if (!location.FromText(CString(text)))
        return 0;
    CContentLocation again(1, 1, 1, 1, 1, 1);
    if (!again.FromText(location.ToText()) || !(again == location)) {
        std::fprintf(stderr, "ContentLocationTextFuzz: [%s] does not read back\n", text.c_str());
        std::abort();
    }
    return 0;
}
