#pragma once
// The converter's growable byte buffer over CBinData: its names for the data, text and file
// operations and the base-64 codec (RFC 4648 alphabet, CR LF after every 76 characters). A buffer
// that grows keeps its bytes. Allocation and file failures answer 0.
#include "fileutil/text/CBinData.h"

#include <cstdint>

namespace KestrinConv {

class CByteBuffer : public CBinData {
public:
    explicit CByteBuffer(int growBy = 1024) : CBinData(growBy) {}

    // Grows keeping the bytes there are; new bytes are zero.
    bool SetSize(uint32_t size);
    bool SetData(const void* bytes, int count) { return SetBytes(bytes, count); }
    // The text's bytes without its zero.
    bool SetText(const char* text);
    // Appends the byte; the new length, 0 when the buffer could not grow.
    uint32_t AppendChar(char c);
    // The whole file read ("rb") with a zero byte behind it, which the length counts only with
    // keepTerminator.
    bool ReadFile(const char* path, bool keepTerminator) { return LoadFromFile(path, keepTerminator); }
    bool WriteFile(const char* path) { return SaveToFile(path); }
    // The bytes into a file that must not exist yet, never through a link: false when it exists.
    bool WriteNewFile(const char* path) const;
    // The bytes replaced by their base-64 text, zero-terminated.
    bool Base64Encode() { return ToBase64(); }
    // The text decoded in place, skipping characters outside the alphabet; an unfinished final
    // group fails with length 0.
    bool Base64Decode() { return FromBase64(); }
};

} // namespace KestrinConv
