/*
 * Runs zlib's deflate between two call-backs, using the fixed buffers in the caller's state, and
 * produces one complete zlib stream per call. The byte counters add up over calls until
 * ResetCompressorState clears them.
 */
#include "foundation/TranscriptCompressor.h"

#include <zlib.h>

#include <cstring>

namespace QVFC {

void ResetCompressorState(CompressorState& state)
{
    state.bytesIn = 0;
    state.bytesOut = 0;
    state.inFill = 0;
    state.outFill = 0;
}

bool CompressWithCallbacks(CompressorState& state, CompressorReadFn read, CompressorWriteFn write, void* context)
{
    if (!read || !write)
        return false;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    bool ok = true;
    bool inputDone = false;
    int r = Z_OK;
    while (ok && r != Z_STREAM_END) {
        if (z.avail_in == 0 && !inputDone) {
            state.inFill = read(state.in, static_cast<uint32_t>(CompressorState::kBufferSize), context);
            // A read call-back can signal failure by returning more than the buffer holds, such as
            // 4097.
            if (state.inFill > CompressorState::kBufferSize) {
                ok = false;
                break;
            }
            // An empty read marks the end; from then on Z_FINISH is passed until deflate reports
            // Z_STREAM_END, which may take several rounds of output.
            inputDone = state.inFill == 0;
            state.bytesIn += state.inFill;
            z.next_in = state.in;
            z.avail_in = static_cast<uInt>(state.inFill);
        }
        z.next_out = state.out;
        z.avail_out = static_cast<uInt>(CompressorState::kBufferSize);
        r = deflate(&z, inputDone ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_STREAM_ERROR) {
            ok = false;
            break;
        }
        state.outFill = CompressorState::kBufferSize - z.avail_out;
        if (state.outFill) {
            // A short write ends the loop, yet bytesOut still counts the whole piece.
            if (write(state.out, static_cast<uint32_t>(state.outFill), context) != state.outFill)
                ok = false;
            state.bytesOut += state.outFill;
            state.outFill = 0;
        }
    }
    deflateEnd(&z);
    return ok;
}

} // namespace QVFC
