// The print-setup records of a transcript's auxiliary data, read as the reader meets them: the
// input's first byte chooses the record kinds in turn (two bits each: transcript, index, base,
// transcript extension); the records are read one after the other from the rest until one fails.
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned kinds = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const txps::ReadAt read = [&bytes](int64_t offset, void* destination, int count) {
        if (offset < 0 || count < 0 || static_cast<uint64_t>(offset) > bytes.size())
            return -1;
        const size_t n = std::min(static_cast<size_t>(count), bytes.size() - static_cast<size_t>(offset));
        std::memcpy(destination, bytes.data() + offset, n);
        return static_cast<int>(n);
    };
    CHdrFtr hdrFtr(nullptr, nullptr, nullptr);
    CTxPS transcript(&hdrFtr, nullptr, nullptr, nullptr, false);
    CWordIndexPS index(&hdrFtr, nullptr, nullptr, nullptr);
    CCoverPagePS cover(&hdrFtr, nullptr, nullptr, nullptr);
    int64_t offset = 0;
    for (int i = 0; offset >= 0 && i < 16; ++i) {
        const int64_t before = offset;
        switch ((kinds >> (2 * (i % 4))) & 3) {
        case 0:
            offset = txps::ReadTranscriptRecord(transcript, read, 0, offset);
            break;
        case 1:
            offset = txps::ReadIndexRecord(index, read, 0, offset);
            break;
        case 2:
            offset = txps::ReadBaseRecord(cover, read, 0, offset);
            break;
        default:
            offset = txps::ReadTranscriptExtension(transcript, read, 0, offset);
            break;
        }
        if (offset >= 0 && offset <= before)
            __builtin_trap(); // every record read moves on
        if (offset > static_cast<int64_t>(bytes.size()) + 2 + 32767)
            __builtin_trap(); // never past the last stored text
    }
    return 0;
}
