#pragma once
// The binary records in which a transcript file carries the print setups of its theme: the
// base record of every setup, the transcript and index records that extend it, the transcript
// extension written later in the auxiliary data, and the short texts (int16 length, bytes, no
// terminator) they use. Little-endian, no padding, no length prefix: a reader finds the next
// record by the bytes the previous one used.
#include <cstdint>
#include <functional>
#include <string>

class CBasePS;
class CIndexLumpFile;
class XFile;

namespace txps {
// Fonts are written with at most this many characters and read with at most kReadText.
constexpr int kWriteText = 32;
constexpr int kReadText = 33;

// A positioned read: the bytes read at an absolute offset, -1 (or fewer) when it fails.
using ReadAt = std::function<int(int64_t offset, void* destination, int count)>;
ReadAt ReaderOf(CIndexLumpFile& file);

// Writers answer the bytes written, or -1 as soon as a write fails.
int WriteShortText(XFile& stream, const std::string& text, int maxLength);
int WriteBaseRecord(CBasePS& printSetup, XFile& stream);
// Sets TimeStampsShown from TimeStampMode first.
int WriteTranscriptRecord(CBasePS& printSetup, XFile& stream);
int WriteIndexRecord(CBasePS& printSetup, XFile& stream);
int WriteTranscriptExtension(CBasePS& printSetup, XFile& stream);

// Readers take the absolute base and the record's offset relative to it and answer the
// relative offset after it, or -1 as soon as one read fails (what was read so far is kept).
// A stored text longer than maxLength is cut to it and skipped whole; a negative length fails.
int64_t ReadShortText(const ReadAt& file, int64_t base, int64_t offset, int maxLength, std::string& text);
int64_t ReadBaseRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset);
int64_t ReadTranscriptRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset);
int64_t ReadIndexRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset);
int64_t ReadTranscriptExtension(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset);
} // namespace txps
