#pragma once
// A person's first and last name as one display text, and a typed full name split back.
#include "foundation/text/LString.h"

namespace QVFC {

class CNameWrangler {
public:
    virtual ~CNameWrangler() = default;
    // Receives each diagnostic line of the two operations.
    virtual void Trace(const char* text) = 0;

    // Format 2: "first last"; any other format: "last, first". An empty first or last name
    // gives the other alone.
    void GetNameString(const LString& first, const LString& last, LString& name, int format);
    // "last, first[, more]" or "first [middle] last"; a single word is the last name.
    void ParseNameString(const LString& name, LString& first, LString& last);
};

} // namespace QVFC
