#include "fileutil/progress/IUIServices.h"

#include <string_view>

namespace {
IUIServices* g_services = nullptr;
}

IUIServices* GetUIServices() { return g_services; }
void SetUIServices(IUIServices* services) { g_services = services; }

std::string MessageBoxDisplayText(const std::string& text)
{
    static constexpr const char kWordJoiner[] = "\xE2\x81\xA0";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Two backslashes that begin a word (or follow an opening bracket or quote).
        const bool unc = text.compare(i, 2, "\\\\") == 0 &&
                         (i == 0 || blank(text[i - 1]) || std::string_view("(['\"<").find(text[i - 1]) != std::string_view::npos);
        if (!unc) {
            shown += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && !blank(text[end]))
            ++end;
        // A joiner between each two characters of the path (never inside a UTF-8 sequence).
        for (size_t k = i; k < end; ++k) {
            shown += text[k];
            const bool next = k + 1 < end && (static_cast<unsigned char>(text[k + 1]) & 0xC0) != 0x80;
            if (next)
                shown += kWordJoiner;
        }
        i = end;
    }
    return shown;
}
