#pragma once
// The types, numbers and result codes of the document filter's call set (DocFilter.h).
#include <cstdint>

extern "C" {

typedef uint32_t DAERR;
typedef uint32_t VTHDOC;
typedef uint32_t VTHEXPORT;

// Input from the caller's own reader: the call-backs read, seek and tell on the caller's data.
// Seek takes an origin as lseek does (0 from the start, 1 from here, 2 from the end).
struct BASEIO {
    void* context;
    // Reads up to size bytes into buffer; answers the count, 0 at the end, negative on failure.
    int64_t (*read)(void* context, void* buffer, uint32_t size);
    // Moves to offset from origin; answers 0 on success.
    int32_t (*seek)(void* context, int64_t offset, int32_t origin);
    // Answers the position, negative on failure.
    int64_t (*tell)(void* context);
};

enum : uint32_t {
    VT_SPEC_PATH = 2,      // spec is a NUL-terminated file path
    VT_SPEC_BASEIO = 13,   // spec is a const BASEIO*
};

enum : uint32_t {
    VT_OUTPUT_PAGEML = 1183,
    VT_OUTPUT_SEARCHML = 1305,
};

enum : uint32_t {
    VT_OPTION_TEXT_FIRST = 77,         // kept, not read
    VT_OPTION_FLAGS = 75,              // kept, not read
    VT_OPTION_TIME_ZONE = 338691,      // 0 UTC, 61440 local time: dates of e-mail headers
    VT_OPTION_CHARSET = 342980,        // the character set of plain text; 0 detects it
    VT_OPTION_CONVERT_SECONDS = 900001, // the time limit of an office file's conversion (120)
};

// The character sets of plain text that option VT_OPTION_CHARSET names.
enum : uint32_t {
    VT_CHARSET_DETECT = 0,
    VT_CHARSET_UTF16LE = 0x000B000B,
    VT_CHARSET_UTF16BE = 0x000B000C,
    VT_CHARSET_UTF8 = 0x10000100,
    VT_CHARSET_WINDOWS1252 = 0x40250100,
    VT_CHARSET_UTF32LE = 0x11B50100,
};

// The result codes the filter answers.
enum : uint32_t {
    VT_OK = 0,
    VT_ERR_FILEOPEN_UNSUPPORTED = 4,
    VT_ERR_FILEOPEN_FAILED = 7,
    VT_ERR_DAMAGED = 9,
    VT_ERR_EMPTY = 10,
    VT_ERR_PROTECTED = 11,
    VT_ERR_ALLOC = 13,
    VT_ERR_BAD_PARAMETER = 15,
    VT_ERR_UNSUPPORTED_FEATURE = 17,
    VT_ERR_NOT_INITIALIZED = 21,
    VT_ERR_TIMEOUT = 27,
    VT_ERR_FILE_CREATE = 34,
    VT_ERR_FILE_WRITE = 47,
    VT_ERR_INVALID_HANDLE = 256,
};

}  // extern "C"
