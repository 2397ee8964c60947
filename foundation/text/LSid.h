#pragma once
// A security identifier held as a private copy, and the current user's and accounts' SIDs.
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVFC {

class LSid {
public:
    LSid() = default;
    // A copy of the SID; empty when it is not a valid SID.
    explicit LSid(const void* sid);
    LSid(const LSid& other);
    LSid& operator=(const LSid& other);
    ~LSid();

    // Two empty values are equal; an empty and a non-empty one are not.
    bool operator==(const LSid& other) const;
    // "S-1-..." ; empty for an empty value.
    LString ToString() const;

    const void* Get() const { return m_sid; }
    bool IsEmpty() const { return m_sid == nullptr; }

private:
    void Assign(const void* sid);
    void* m_sid = nullptr;
    uint32_t m_length = 0;
};

LSid GetCurrentUserSid();
// 0 when it cannot be read.
uint32_t GetProcessSessionId();
// Empty on failure.
LString GetAccountDomainSidString();
LString GetAccountSidString(const char* accountName);

} // namespace QVFC
