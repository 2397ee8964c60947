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

// Characters of UTF-8 text: a lead byte with the continuation bytes it announces counts one,
// and so does every byte that starts no such character (a stray continuation byte, a lead byte
// whose sequence is cut short).
size_t Utf8Length(std::string_view text);
// The first `characters` characters of the text as Utf8Length counts them: the cut never
// splits a character's bytes.
std::string Utf8Left(std::string_view text, size_t characters);
// The longest start of the text of at most maxBytes bytes that does not end inside a
// character (for limits counted in bytes: thread names, catalog and identifier lengths).
std::string Utf8LeftBytes(std::string_view text, size_t maxBytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
