#pragma once
// The Windows-1252 code page and UTF-8. Stored formats that count bytes of the Windows code page
// keep those bytes; text crosses into UTF-8 here.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value; 0x80-0x9F follow the
// code page's table. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 control code points of the same value, as the Windows conversion does,
// so every byte string survives a round trip through UTF-8 unchanged.
#include <cstddef>
#include <string>
#include <string_view>

// The code point of one Windows-1252 byte.
char32_t Windows1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToWindows1252(char32_t codePoint);

std::string Windows1252ToUtf8(std::string_view bytes);

// Characters the code page cannot hold and malformed UTF-8 sequences (each maximal invalid
// run counted once) become '?'; their number is stored through replaced when it is given.
std::string Utf8ToWindows1252(std::string_view text, size_t* replaced = nullptr);
