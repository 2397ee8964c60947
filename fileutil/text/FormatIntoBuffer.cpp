/*
 * Formats into the fixed-size buffer, then shortens a truncated result to a whole UTF-8 character.
 */
#include "fileutil/text/FormatIntoBuffer.h"

#include <cstdarg>
#include <cstdio>

int FormatIntoBuffer(char* buffer, const char* format, ...)
{
    if (!buffer)
        return 0;
    buffer[0] = '\0';
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    // The result is the full length the text needed, which may exceed the buffer: 1030 means that
    // 1023 bytes were stored.
    const int wanted = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = static_cast<size_t>(wanted) < kFormatBufferSize ? static_cast<size_t>(wanted) : kFormatBufferSize - 1;
    if (static_cast<size_t>(wanted) > length) {
        // Cut in front of a character whose bytes did not all fit.
        size_t start = length;
        // Steps back over continuation bytes to the last lead byte. A two-byte lead at 1022 would
        // end at 1024, past 1023, so the text is cut to 1022.
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (size > 1 && start - 1 + size > length)
                length = start - 1;
        }
        buffer[length] = '\0';
    }
    return static_cast<int>(length);
}
