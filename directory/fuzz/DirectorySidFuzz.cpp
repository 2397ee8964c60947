// The "objectSid" octets of a directory reply: whatever the server sends, a SID is read only
// within the bytes it sent, and its text names exactly its sub-authorities.
#include "directory/DirectorySid.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVFC::LSid sid = directory::SidFromOctets(data, size);
    if (sid.IsEmpty())
        return 0;
    const std::string text = sid.ToString();
    size_t dashes = 0;
    for (char c : text)
        dashes += c == '-';
    // "S-1-<authority>" and one more part per sub-authority.
    if (text.rfind("S-1-", 0) != 0 || dashes != 2 + data[1])
        std::abort();
    return 0;
}
