#pragma once
// Stored SQL texts: resources of type "SQL" found by number, one text per engine ("sqlite",
// "pg"; a text written for no engine serves every engine without one of its own).
#include "platform/mfc/CString.h"

#include <string>

// The texts are resources embedded in the program (tavrel_resources), named
// SQL/<number>[.<engine>].sql.
// The text of a stored SQL resource: bytes starting with FF FE are UTF-16 little-endian text
// (made UTF-8), any other bytes are text as they stand; the text ends at its first zero byte.
// Empty when the resource is missing or cannot be converted.
CString LoadStoredSql(unsigned id, const char* engine);
// The decoding alone.
CString DecodeStoredSql(const std::string& bytes);
