#pragma once
// The outcome of every operation of the word index engine; 0 is success. Callers of a build
// tell ESCR_CANCELLED and ESCR_BUILD_LOCKED apart from the other failures.
#include <cstdint>

enum ESCResult : uint32_t {
    ESCR_OK = 0,
    ESCR_INVALID_ARGUMENT = 1,
    ESCR_FILE_NO_MEMORY = 2,
    ESCR_FILE_ERROR = 3,
    ESCR_CANCELLED = 4,
    ESCR_DB_NOT_OPEN = 5,
    ESCR_CREATE_FILES_FAILED = 6,
    ESCR_LOOKUP_FAILED = 7,
    ESCR_FOLDER_FAILED = 10,
    ESCR_DB_ERROR = 11,
    ESCR_WRITE_FAILED = 12,
    ESCR_NOISE_WORDS_FAILED = 13,
    ESCR_DB_QUERY_FAILED = 14,
    ESCR_STORE_FAILED = 16,
    ESCR_WHEEL_FOLDER_FAILED = 17,
    ESCR_STATUS_UPDATE_FAILED = 18,
    ESCR_NEW_BUILD_FAILED = 19,
    ESCR_ACTIVATE_FAILED = 20,
    ESCR_NO_ACTIVE_BUILD = 21,
    ESCR_DOCUMENTS_ENDED = 22,
    ESCR_SYNTAX_ERROR = 23,
    ESCR_NO_TERMS = 24,
    ESCR_INDEX_EMPTY = 25,
    ESCR_POINT_NOT_FOUND = 26,
    ESCR_VT_POINT_NOT_FOUND = 27,
    ESCR_NO_DOC_INDEX = 28,
    ESCR_NO_RESULT_SET = 30,
    ESCR_DOC_OPEN_FAILED = 31,
    ESCR_READ_STOPPED = 32,
    ESCR_CLOSE_FAILED = 33,
    ESCR_LOGIN_LOCK_FAILED = 34,
    ESCR_BUILD_LOCKED = 35,
    ESCR_MISSING_FILES = 36,
    ESCR_VERSION_UNUSABLE = 37,
    ESCR_NEWER_VERSION = 38,
    ESCR_NO_DOC_WORDS = 46,
};

// The one value that reaches the log by name; every other value is logged as its number.
inline const char* ESCResultLogName(ESCResult result)
{
    return result == ESCR_DB_NOT_OPEN ? "ESCR_DB_NOT_OPEN" : nullptr;
}
