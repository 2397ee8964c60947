#pragma once
// Fixed-width numbers, list splitting, hexadecimal digits and control-character escapes over
// the framework's string.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

// The number with at least width digits, zeros on the left; a wider number is not cut.
CString FormatZeroPadded(int64_t number, int width);
void FormatZeroPadded(CString& out, int64_t number, int width);

// The tokens of the text between runs of the delimiter characters; no empty tokens.
void SplitToStringArray(const CString& text, const char* delimiters, std::vector<CString>& array);

// Two upper-case hexadecimal digits per byte, high nibble first.
CString BytesToHex(const void* bytes, int count);
// Reads count bytes from pairs of hexadecimal digits (either case). False, with the bytes
// decoded so far written, when the text runs out or holds a character that is no digit.
bool HexToBytes(const char* text, void* buffer, int count);
// The byte of two hexadecimal digits, or -1 when either is no digit.
int HexPairToByte(char high, char low);
// 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigitValue(char ch);
// The upper-case digit of the low four bits of value.
char HexDigit(int value);
// Writes the two digits of byte to buffer[0] and buffer[1] (no terminating 0).
void WriteHexByte(char* buffer, uint8_t byte);

// Line feed, tab, carriage return and backslash become \n, \t, \r and \\.
void EscapeControlChars(CString& text);
// The reverse; a backslash before any other character is kept with it, a lone backslash at
// the very end is dropped.
void UnescapeControlChars(CString& text);
