#pragma once
// RIPEMD-160: the five chaining words after hashing the bytes (the digest is them in
// little-endian byte order).
#include <cstddef>
#include <cstdint>

void Ripemd160(const unsigned char* data, size_t length, uint32_t h[5]);
