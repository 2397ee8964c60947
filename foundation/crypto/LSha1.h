#pragma once
// SHA-1 (FIPS 180-4) and the fresh unique values made with it.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVFC {

class LSha1 {
public:
    LSha1() { Init(); }
    void Init();
    void Update(const void* data, uint32_t length);
    // Writes the 20-byte digest; the context is spent until the next Init.
    void Final(unsigned char digest[20]);
    const unsigned char* Final();

private:
    void Transform(const unsigned char* block);

    uint32_t m_state[5];
    uint32_t m_countLow;
    uint32_t m_countHigh;
    uint32_t m_block[16];
    uint32_t m_pending;
    unsigned char m_digest[20];
};

// A fresh 20-byte value: the SHA-1 of a call counter and the machine's state and clocks.
LIdent CreateUniqueId();
// Its 40 lower-case hexadecimal digits.
LString CreateUniqueIdString();
// The exclusive-or of a digest's five 32-bit words, a hash-table key for digests.
uint32_t DigestHash(const unsigned char digest[20]);

} // namespace QVFC
