/*
 * Rewrites Microsoft formats in one pass from left to right and prints with the result. The printf
 * side has to walk over flags, width and precision to find the size prefix, while the strftime
 * side looks only at what follows the '%'. FormatString passes its arguments to FormatStringV,
 * which translates, measures and then writes.
 */
#include "platform/win/MsFormat.h"

#include <cstdio>
#include <cstring>

std::string TranslatePrintfFormat(const char* format)
{
    std::string out;
    if (!format)
        return out;
    size_t n = std::strlen(format);
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        char c = format[i];
        out.push_back(c);
        if (c != '%')
            continue;
        // Both signs are taken together, or the second would start a conversion: "%%I64d" must
        // stay as it is.
        if (i + 1 < n && format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // flags, width, precision
        size_t j = i + 1;
        while (j < n && std::strchr("-+ #0", format[j]))
            out.push_back(format[j++]);
        while (j < n && (format[j] == '*' || (format[j] >= '0' && format[j] <= '9')))
            out.push_back(format[j++]);
        if (j < n && format[j] == '.') {
            out.push_back(format[j++]);
            while (j < n && (format[j] == '*' || (format[j] >= '0' && format[j] <= '9')))
                out.push_back(format[j++]);
        }
        // With "%08I64d" the "08" is already copied; "ll" goes out, j skips "I64", and the result
        // is "%08lld". A bare "I" must go because glibc reads it as a flag of its own.
        if (j < n && format[j] == 'I') {
            if (j + 2 < n && format[j + 1] == '6' && format[j + 2] == '4') {
                out += "ll";
                j += 3;
            } else if (j + 2 < n && format[j + 1] == '3' && format[j + 2] == '2') {
                j += 3;
            } else {
                out += "z";
                j += 1;
            }
        }
        // The loop's ++i then lands on the conversion letter, which is copied as a plain
        // character.
        i = j - 1;
    }
    return out;
}

std::string TranslateStrftimeFormat(const char* format)
{
    std::string out;
    if (!format)
        return out;
    size_t n = std::strlen(format);
    for (size_t i = 0; i < n; ++i) {
        char c = format[i];
        // A '%' at the very end has no conversion and is copied.
        if (c != '%' || i + 1 >= n) {
            out.push_back(c);
            continue;
        }
        char next = format[i + 1];
        if (next == '%') {
            out += "%%";
            ++i;
            continue;
        }
        if (next == '#' && i + 2 < n) {
            char conv = format[i + 2];
            i += 2;
            switch (conv) {
            case 'c': out += "%A, %B %-d, %Y %-H:%M:%S"; break;
            case 'x': out += "%A, %B %-d, %Y"; break;
            case 'd': case 'H': case 'I': case 'j': case 'm': case 'M': case 'S': case 'U': case 'w':
            case 'W': case 'y': case 'Y':
                out += "%-";
                out.push_back(conv);
                break;
            // Other letters just lose the '#': "%#B" becomes "%B".
            default:
                out.push_back('%');
                out.push_back(conv);
            }
            continue;
        }
        out.push_back('%');
        out.push_back(next);
        ++i;
    }
    return out;
}

std::string FormatStringV(const char* format, va_list args)
{
    const std::string translated = TranslatePrintfFormat(format);
    // vsnprintf uses up its argument list, so the measuring call gets a copy.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, translated.c_str(), copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    // needed leaves out the closing zero; the extra byte in the size lets it land on the string's
    // own terminator.
    std::string text(static_cast<size_t>(needed), '\0');
    std::vsnprintf(text.data(), text.size() + 1, translated.c_str(), args);
    return text;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}
