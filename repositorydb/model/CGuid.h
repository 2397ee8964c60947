#pragma once
// A GUID made when the object is constructed, with its text form made on first request and
// kept: 36 lower-case hexadecimal characters in groups of 8-4-4-4-12 joined by hyphens,
// without braces. The repository compares session ids in its one GUID form, so this text, its
// braced form and its upper-case form all name the same session.
#include "platform/mfc/CString.h"
#include "platform/mfc/Guid.h"

#include <string>

class CGuid {
public:
    CGuid();

    CString GetString() const { return CString(GetText()); }
    const char* GetText() const;
    // Drops the kept text and makes a new GUID.
    void Renew();

    const GUID& Get() const { return m_guid; }

private:
    GUID m_guid;
    mutable std::string m_text;
};
