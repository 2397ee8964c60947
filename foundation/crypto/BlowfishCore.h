#pragma once
// The Blowfish algorithm shared by both cipher classes: the initial tables (hexadecimal digits
// of pi), the key schedule and the 16-round block functions on two 32-bit words.
#include <cstddef>
#include <cstdint>

namespace QVFC {

extern const uint32_t kBlowfishInitialP[18];
extern const uint32_t kBlowfishInitialS[4][256];

// Keys p and s from the initial tables: key bytes taken most significant first, reused
// cyclically; a key of length 0 counts as zero bytes.
void BlowfishSchedule(uint32_t* p, uint32_t (*s)[256], const unsigned char* key, size_t length);
void BlowfishEncryptBlock(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right);
void BlowfishDecryptBlock(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right);

} // namespace QVFC
