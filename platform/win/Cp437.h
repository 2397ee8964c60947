#pragma once
// DOS text: the OEM code page 437 of printed transcripts, turned into Windows-1252 bytes as the
// Windows OEM-to-ANSI conversion does for text imports.
//
// Each byte goes through its Unicode code point. Bytes 0x00-0x7F stay as they are. Code
// points Windows-1252 has become its byte; for the others one stand-in each:
//   box drawing: lines "-" (single horizontal), "=" (double horizontal), "|" (vertical,
//     single or double), corners and junctions "+"; shades, blocks and the black square "#";
//   Greek letters their Latin letter (alpha "a", Gamma "G", pi "p", Sigma "S", sigma "s",
//     tau "t", Phi "F", Theta "T", Omega "O", delta "d", phi "f", epsilon "e");
//   the peseta sign "P", the reversed not sign the not sign 0xAC, infinity "8",
//     intersection "n", identical to "=", greater-than-or-equal ">", less-than-or-equal "<",
//     the integral halves "|", almost equal "~", the bullet operator the middle dot 0xB7,
//     the square root "v", superscript n "n".
#include <cstddef>

// The Windows-1252 byte for one code page 437 byte.
unsigned char Cp437ToWindows1252(unsigned char byte);

// The code point of one code page 437 byte.
char32_t Cp437ToCodePoint(unsigned char byte);

// Converts count bytes in place.
void Cp437ToWindows1252(char* bytes, size_t count);
