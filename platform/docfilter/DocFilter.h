#pragma once
// The call set of our document filter: a shared library loaded at run time (viewertechctrl's
// binding resolves these names with dlsym), which opens a native document, reads its text as pages
// of paragraphs in one position stream and exports page information (PageML) or word information
// (SearchML). Every call answers a result code: 0 for success, otherwise a code of the filter's
// table (DAGetErrorString gives its text).
#include <cstdint>

#define VT_API __attribute__((visibility("default")))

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

VT_API DAERR DAInit(void);
VT_API DAERR DADeInit(void);
VT_API DAERR DAOpenDocument(VTHDOC* document, uint32_t specType, const void* spec, uint32_t flags);
VT_API DAERR DASetOption(VTHDOC document, uint32_t option, const void* value, uint32_t size);
VT_API DAERR DACloseDocument(VTHDOC document);
// The text of a result code into buffer (size bytes, always terminated); answers 0, or
// VT_ERR_BAD_PARAMETER for no buffer.
VT_API DAERR DAGetErrorString(DAERR code, char* buffer, uint32_t size);

typedef DAERR (*EXCALLBACKPROC)(VTHEXPORT exportHandle, void* data, uint32_t command, void* info);
// Opens an export of an open document into the file outputPath (specType VT_SPEC_PATH). One
// export per document handle.
VT_API DAERR EXOpenExport(VTHDOC document, uint32_t outputType, uint32_t specType, const void* outputPath,
                   uint32_t flags, uint32_t reserved, EXCALLBACKPROC callback, void* callbackData,
                   VTHEXPORT* exportHandle);
VT_API DAERR EXRunExport(VTHEXPORT exportHandle);
VT_API DAERR EXCloseExport(VTHEXPORT exportHandle);

}  // extern "C"
