// Citation marks from documents: any text parses or is refused without harm, every part has a
// cite, a page not below zero and its place 1 to 3 in order, and the parts format.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewertechctrl/info/CVXCopyWithReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CitationParts parts;
    if (!CVXCopyWithReference::ParseCitationMark(text, parts))
        return 0;
    int last = 0;
    for (const SCitationPart& part : parts) {
        if (part.cite.empty() || part.page < 0 || part.index <= last || part.index > 3)
            std::abort();
        last = part.index;
    }
    std::string out;
    if (!CVXCopyWithReference::FormatParallelCitations(out, {parts, parts}, text))
        std::abort();
    return 0;
}
