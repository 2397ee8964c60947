#pragma once
// Writes packed transcript page records one after the other, each as its 4-byte size and the
// record compressed, and keeps each page's key and the offset of its entry for the index.
#include "foundation/TranscriptCompressor.h"
#include "platform/win/WinHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QVFC {

class CPageFileWriter {
public:
    CPageFileWriter();
    ~CPageFileWriter();
    CPageFileWriter(const CPageFileWriter&) = delete;
    CPageFileWriter& operator=(const CPageFileWriter&) = delete;

    // Creates the file anew (closing one already open) and writes its two 4-byte zeros.
    bool Create(const char* path);
    // A page without data (no record or size 0) is indexed with offset 0 and writes nothing.
    bool AddPage(uint32_t key, const unsigned char* record, uint32_t size);
    void Close();

    const std::vector<uint32_t>& Keys() const { return m_keys; }
    const std::vector<uint32_t>& Offsets() const { return m_offsets; }

private:
    WinStdioFile m_file;
    CompressorState m_compressor;
    std::vector<uint32_t> m_keys;
    std::vector<uint32_t> m_offsets;
};

} // namespace QVFC
