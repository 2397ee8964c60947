#pragma once
// The Microsoft extensions of printf and strftime formats, rewritten into what glibc reads.
// Stored formats and the system's own code use them ("%I64d", "%#c", "%#I"); they never reach
// glibc unconverted.
#include <cstdarg>
#include <string>

// printf: the size prefixes I64 (64-bit), I32 (32-bit) and I (pointer-sized) become ll, nothing
// and z. Everything else is left as it stands.
std::string TranslatePrintfFormat(const char* format);

// strftime: '#' after '%' drops leading zeros of a number ("%#d" -> "%-d"); "%#c" is the long
// date and time form, "%#x" the long date form.
std::string TranslateStrftimeFormat(const char* format);

// printf into a string, the format's Microsoft extensions translated as above; empty when the
// library refuses the format.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);
