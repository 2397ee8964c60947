#pragma once
// The character classes of the Windows wide classification for the 256 characters of the
// Windows-1252 code page, as a fixed table: the C library's wide tests depend on the locale and
// in "C" answer false for every letter beyond ASCII, which would split words at "é".
//
// Letters: A-Z, a-z, the code page's letters of 0x80-0x9F (ƒ Š Œ Ž š œ ž Ÿ and the modifier
// letter ˆ), the ordinal indicators ª and º, the micro sign µ, and 0xC0-0xFF except × and ÷.
// Digits: 0-9 and the superscript digits ¹ ² ³, which the Windows classification counts as
// digits; the vulgar fractions are not. The five bytes the code page leaves undefined are no
// letter and no digit.
#include <cstdint>

bool IsWindows1252Alpha(unsigned char byte);
bool IsWindows1252Digit(unsigned char byte);
inline bool IsWindows1252Alnum(unsigned char byte) { return IsWindows1252Alpha(byte) || IsWindows1252Digit(byte); }
