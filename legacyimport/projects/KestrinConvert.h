#pragma once
// The one export of the KestrinConverter library (libKestrinConverter.so in the program's
// folder): converts an old Kestrin project of layout version 0x40000 (5.0x) or 0x80000 (5.5x) at
// source into the 7.0 layout at target, showing its own progress under the parent window (null
// for none). True on success; false on failure, cancellation or any other version.
#include <cstdint>

extern "C" bool Convert(void* parent, uint32_t version, const char* source, const char* target);

// The export's type, as the library is bound at run time.
using KestrinConvertFunction = bool (*)(void* parent, uint32_t version, const char* source, const char* target);

// The export's name and the library's file name.
constexpr const char* kKestrinConvertExport = "Convert";
constexpr const char* kKestrinConverterLibrary = "libKestrinConverter.so";
