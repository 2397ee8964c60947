// Id-list texts with separators of any length. The count answered is the number of ids
// appended, and never more than the pieces of the text.
#include "kestrindb/core/ContentLocation.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the separator's length (0 to 3), taken from the text's start.
    const size_t sepLength = std::min<size_t>(data[0] % 4, size - 1);
    const std::string separator(reinterpret_cast<const char*>(data + 1), sepLength);
    const std::string text(reinterpret_cast<const char*>(data + 1 + sepLength), size - 1 - sepLength);
    for (bool keepEmpty : {false, true}) {
        std::vector<unsigned long> out{7};
        const int n = SplitIdList(CString(text), separator.c_str(), out, keepEmpty);
        if (n < 0 || out.size() != static_cast<size_t>(n) + 1 || out[0] != 7 || static_cast<size_t>(n) > text.size() + 1)
            std::abort();
    }
    return 0;
}
