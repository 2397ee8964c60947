#pragma once
// The CRC-32 of transcript files: reflected polynomial 0xEDB88320, initial value all ones, final
// complement (the value zlib's crc32 gives).
#include <cstddef>
#include <cstdint>

void Crc32Init(uint32_t* crc);
void Crc32Update(uint32_t* crc, size_t length, const void* bytes);
uint32_t Crc32Final(uint32_t crc);
// The whole computation over one buffer.
uint32_t Crc32(const void* bytes, size_t length);
