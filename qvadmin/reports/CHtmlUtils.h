#pragma once
// The escaping of the values the report documents carry.
#include <string>

class CHtmlUtils {
public:
    // "&" as "&amp;", "<" as "&lt;", ">" as "&gt;"; quotes stay. The repository report's escape.
    static std::string EscapeText(const std::string& text);
    // The text as one character-data section; a "]]>" inside is split over two sections so
    // that it cannot end the first one early.
    static std::string WrapCData(const std::string& text);
};
