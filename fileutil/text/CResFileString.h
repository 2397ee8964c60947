#pragma once
// A string loaded from a resource of the program (stored SQL of type "SQL", DTDs of type "DTD"):
// plain text as it stands, UTF-16 text with its byte-order mark converted; empty when missing.
#include "platform/mfc/CString.h"

class CResFileString : public CString {
public:
    // With an engine, that engine's text is preferred to the common one.
    CResFileString(unsigned id, const char* type, const char* engine = nullptr);
    virtual ~CResFileString() = default;
};
