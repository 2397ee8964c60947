#pragma once
// UTF-8 and UTF-16 conversions of the XML and resource code.
#include <cstddef>
#include <string>

void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-16 little-endian units to UTF-8, stopping at a zero unit; false for an unpaired surrogate.
bool Utf16LeToUtf8(const unsigned char* data, size_t units, std::string& out);
