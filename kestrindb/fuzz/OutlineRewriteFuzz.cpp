// The outline document rewrite over arbitrary bytes: the first two bytes give the lengths of
// the old and new reference texts (line breaks taken out), the rest is the document. Every line
// of the document comes back as a line, and a document without the old text comes back as it was.
#include "kestrindb/core/KestrinPortableExhibits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
std::string WithoutBreaks(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t at = 2;
    const size_t oldLength = std::min<size_t>(data[0] % 16, size - at);
    const std::string oldText = WithoutBreaks(std::string(bytes + at, oldLength));
    at += oldLength;
    const size_t newLength = std::min<size_t>(data[1] % 16, size - at);
    const std::string newText = WithoutBreaks(std::string(bytes + at, newLength));
    at += newLength;
    const std::string document(bytes + at, size - at);

    std::istringstream in(document);
    std::ostringstream out;
    if (!RewriteOutlineReferences(in, out, oldText, newText))
        std::abort();
    const std::string result = out.str();
    if (std::count(result.begin(), result.end(), '\n') != std::count(document.begin(), document.end(), '\n'))
        std::abort();
    if ((oldText.empty() || document.find(oldText) == std::string::npos) && result != document)
        std::abort();
    // A text with a line break is refused with nothing written.
    std::istringstream again(document);
    std::ostringstream refused;
    if (RewriteOutlineReferences(again, refused, oldText, newText + "\n") || !refused.str().empty())
        std::abort();
    return 0;
}
