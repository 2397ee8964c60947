#pragma once
// UTF-8 writing and UTF-16LE reading, for every layer that meets wide text in stored formats
// (registration files, resources, XML, the Windows code page).
#include <cstddef>
#include <string>
#include <string_view>

void AppendUtf8(std::string& out, char32_t codePoint);

// What a zero unit in UTF-16 text means: the end of the text, or a character like any other.
enum class Utf16Zero { Ends, Kept };

// Appends UTF-16 little-endian units as UTF-8; false at an unpaired surrogate, with out holding
// the text before it.
bool Utf16LeToUtf8(const unsigned char* data, size_t units, std::string& out, Utf16Zero zero = Utf16Zero::Ends);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
