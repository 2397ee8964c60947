#include "platform/docfilter/FileType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace docfilter {

namespace {

// One row per format: the kind and the number it is exported as. 4 is "no filter".
constexpr FileType kUnknown{FileKind::Unknown, 4, "Unknown"};
constexpr FileType kPlainText{FileKind::PlainText, 4000, "Plain Text"};
constexpr FileType kHtml{FileKind::Html, 4038, "HTML"};
// Text-like formats are numbered in the word-processing range, so page logic applies to them.
constexpr FileType kRtf{FileKind::Rtf, 1001, "Rich Text Format"};
constexpr FileType kPdf{FileKind::Pdf, 1100, "Adobe PDF"};

struct Signature {
    std::string_view bytes;
    const FileType* type;
};

// Byte-order marks make a file text whatever its name; the longest mark first.
const std::array<Signature, 6> kSignatures{{
    {"%PDF-", &kPdf},
    {"{\\rtf", &kRtf},
    {std::string_view("\xFF\xFE\x00\x00", 4), &kPlainText},
    {std::string_view("\xEF\xBB\xBF", 3), &kPlainText},
    {std::string_view("\xFF\xFE", 2), &kPlainText},
    {std::string_view("\xFE\xFF", 2), &kPlainText},
}};

struct Extension {
    std::string_view name;
    const FileType* type;
};

const std::array<Extension, 7> kExtensions{{
    {"pdf", &kPdf},
    {"htm", &kHtml},
    {"html", &kHtml},
    {"rtf", &kRtf},
    {"txt", &kPlainText},
    {"text", &kPlainText},
    {"log", &kPlainText},
}};

// Signatures of formats that are not text, so that no look at the bytes calls them text.
constexpr std::array<std::string_view, 3> kBinarySignatures{"%!PS", "PK\x03\x04", "\xD0\xCF\x11\xE0"};

// HTML: its first markup, after white space, a byte-order mark and comments, opens a document.
bool LooksLikeHtml(std::string_view head)
{
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    for (;;) {
        size_t start = head.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        head.remove_prefix(start);
        if (head.substr(0, 4) != "<!--")
            break;
        size_t end = head.find("-->");
        if (end == std::string_view::npos)
            return false;
        head.remove_prefix(end + 3);
    }
    std::string lower(head.substr(0, 14));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("<!doctype html", 0) == 0 || lower.rfind("<html", 0) == 0;
}

}  // namespace

FileType SniffFileType(std::string_view head, std::string_view extension)
{
    for (const Signature& s : kSignatures)
        if (head.substr(0, s.bytes.size()) == s.bytes)
            return *s.type;
    for (std::string_view sig : kBinarySignatures)
        if (head.substr(0, sig.size()) == sig)
            return kUnknown;

    if (LooksLikeHtml(head))
        return kHtml;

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
