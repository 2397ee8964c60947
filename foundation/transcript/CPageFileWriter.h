#pragma once
// Writes packed transcript page records one after the other, each as its 4-byte size and the
// record coded with -lh5-, and keeps each page's key and the offset of its entry for the index.
// The page table that makes the file a transcript is written by its owner from these lists.
#include "foundation/zip/CCompressionEngine.h"
#include "platform/win/WinHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QVFC {

class CPageFileWriter : public CCompressionEngine {
public:
    CPageFileWriter();
    ~CPageFileWriter() override;
    CPageFileWriter(const CPageFileWriter&) = delete;
    CPageFileWriter& operator=(const CPageFileWriter&) = delete;

    // Creates the file anew (closing one already open, its lists emptied) and writes its two
    // 4-byte zeros.
    bool Create(const char* path);
    // A page without data (no record or size 0) is indexed with offset 0 and writes nothing.
    bool AddPage(uint32_t key, const unsigned char* record, uint32_t size);
    void Close();

    const std::vector<uint32_t>& Keys() const { return m_keys; }
    const std::vector<uint32_t>& Offsets() const { return m_offsets; }

protected:
    // The open file, for the page table its owner appends; null when none is open.
    FILE* GetFile() const { return m_file.Get(); }
    // Close, answering whether the last buffered writes reached the file.
    bool CloseChecked();

private:
    WinStdioFile m_file;
    std::vector<uint32_t> m_keys;
    std::vector<uint32_t> m_offsets;
};

} // namespace QVFC
