#pragma once
// What the program runs on: the operating system's kind, name and bits.
#include <string>

// The kinds of the Windows version table, 0 "Indeterminate OS" to 15 "Windows Future OS".
int GetOSVersionKindFor(int major, int minor, int build, bool server);
// The kind of the running system: Linux is none of the table's, so 0.
int GetOSVersionKind();
const char* GetOSName(int kind);
// The long name for the start-up banner: the distribution's PRETTY_NAME (/etc/os-release) and
// the kernel's name and release.
std::string GetOSLongName();
// 64 on a 64-bit kernel, else 32.
int GetOSBits();
