// Marker texts as a user types them or a description stores them. Checks what a marker
// promises: a value is empty only for "{none}" or an empty text, and a text that IsValidMarker
// accepts stands for one character or is a named marker.
#include "wizard/loadfile/CLoadFileMarker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CLoadFileMarker marker;
    marker.SetDisplayText(text);
    const bool named = CKnownLoadFileMarkers::Instance().Lookup(text, marker);
    if (marker.GetValue().empty() && !text.empty() && text != "{none}") {
        std::fprintf(stderr, "LoadFileMarkerFuzz: empty value for a text of %zu bytes\n", size);
        std::abort();
    }
    if (IsValidMarker(text) && !named && marker.GetValue().size() != 1) {
        std::fprintf(stderr, "LoadFileMarkerFuzz: a valid marker stands for %zu characters\n",
                     marker.GetValue().size());
        std::abort();
    }
    return 0;
}
