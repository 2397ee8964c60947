#include "platform/docfilter/FileType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace docfilter {

namespace {

// One row per format: the kind and the number it is exported as. 4 is "no filter".
constexpr FileType kUnknown{FileKind::Unknown, 4, "Unknown"};
constexpr FileType kPlainText{FileKind::PlainText, 4000, "Plain Text"};

struct Signature {
    std::string_view bytes;
    const FileType* type;
};

// Byte-order marks make a file text whatever its name; the longest mark first.
const std::array<Signature, 4> kSignatures{{
    {std::string_view("\xFF\xFE\x00\x00", 4), &kPlainText},
    {std::string_view("\xEF\xBB\xBF", 3), &kPlainText},
    {std::string_view("\xFF\xFE", 2), &kPlainText},
    {std::string_view("\xFE\xFF", 2), &kPlainText},
}};

struct Extension {
    std::string_view name;
    const FileType* type;
};

const std::array<Extension, 3> kExtensions{{
    {"txt", &kPlainText},
    {"text", &kPlainText},
    {"log", &kPlainText},
}};

// Signatures of formats that are not text, so that no look at the bytes calls them text.
constexpr std::array<std::string_view, 4> kBinarySignatures{
    "%PDF", "PK\x03\x04", "\xD0\xCF\x11\xE0", "{\\rtf"};

}  // namespace

FileType SniffFileType(std::string_view head, std::string_view extension)
{
    for (const Signature& s : kSignatures)
        if (head.substr(0, s.bytes.size()) == s.bytes)
            return *s.type;
    for (std::string_view sig : kBinarySignatures)
        if (head.substr(0, sig.size()) == sig)
            return kUnknown;

    std::string ext(extension.substr(!extension.empty() && extension[0] == '.' ? 1 : 0));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& e : kExtensions)
        if (ext == e.name)
            return *e.type;

    // No name to go by: bytes without NUL in the first block read as text.
    if (!head.empty() && head.substr(0, 4096).find('\0') == std::string_view::npos)
        return kPlainText;
    return kUnknown;
}

}  // namespace docfilter
