#pragma once
// printf-style formatting into a fixed buffer of the callers (help messages, the bundle and
// case XML documents): the buffer holds kFormatBufferSize characters with the terminator.
#include <cstddef>

constexpr size_t kFormatBufferSize = 1024;

// Formats into buffer, cut at kFormatBufferSize - 1 bytes (never inside a UTF-8 character) and
// always terminated; answers the number of characters written. A null buffer or format writes
// nothing and answers 0.
int FormatIntoBuffer(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
