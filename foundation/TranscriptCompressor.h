#pragma once
// The compressor of the transcript page files: each call compresses one input, pulled through a
// read call-back, into one zlib stream handed piece by piece to a write call-back. The state is
// embedded by its owner and reset before first use. The transcript file format owns this
// layout; its reader inflates each page's stream.
#include <cstddef>
#include <cstdint>

namespace QVFC {

// Copies up to `wanted` bytes from the source, advances it and returns how many it gave (0 at
// the end).
using CompressorReadFn = uint32_t (*)(void* buffer, uint32_t wanted, void* context);
// Writes the bytes on; returns how many it wrote.
using CompressorWriteFn = uint32_t (*)(const void* buffer, uint32_t count, void* context);

struct CompressorState {
    static constexpr size_t kBufferSize = 4096;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    size_t inFill = 0;
    size_t outFill = 0;
    unsigned char in[kBufferSize];
    unsigned char out[kBufferSize];
};

void ResetCompressorState(CompressorState& state);

// True when the input ended normally and every piece was written; false on a failure inside.
bool CompressWithCallbacks(CompressorState& state, CompressorReadFn read, CompressorWriteFn write, void* context);

} // namespace QVFC
