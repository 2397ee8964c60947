#pragma once
// The container of a portable transcript file: opens a plain or enveloped file (an enciphered
// one is refused), holds its page table, reads byte ranges and decodes one page record at a
// time. Every count, offset and size taken from the file is checked against the file before it
// is used; a page body is never larger than kMaxPageBody.
#include "fileutil/files/XFile.h"
#include "foundation/zip/CDecompressionEngine.h"

#include <cstdint>
#include <string>
#include <vector>

class CIndexLumpFile : public CDecompressionEngine {
public:
    // Page bodies are kilobytes; a stored size above this is a damaged record.
    static constexpr uint32_t kMaxPageBody = 1u << 20;

    CIndexLumpFile() = default;
    ~CIndexLumpFile() override;

    // The password is not used: an enciphered file is not opened.
    bool Open(const char* path, int* pageCount, const char* password);
    // Opens the reading handle by the stored name when it is closed (read-only, denying writers).
    int OpenHandle();
    void CloseHandle();
    void Close();
    // Bytes read at an absolute offset, -1 when the read fails, 0 when it cannot be positioned.
    int ReadAt(int64_t offset, void* destination, int count);
    // Reads and decodes one page. False when the record's size word cannot be read or the size
    // is not a page's; an index at or past N, or a page without a record, gives a null buffer
    // and true. damaged tells whether the decoder found the coded bytes damaged.
    bool ReadPage(int pageIndex, unsigned char** buffer, int32_t* pageNumber, uint32_t* size, bool* damaged = nullptr);
    static void FreePageBuffer(unsigned char* buffer);

    int64_t GetAuxDataOffset() const { return m_auxOffset; }
    const char* GetFileName() const { return m_name.c_str(); }
    int64_t GetFileLength() const { return m_length; }
    int64_t GetBase() const { return m_base; }
    void SetForcedEnvelope(bool forced) { m_forcedEnvelope = forced; }
    bool IsHandleOpen() const { return m_file.IsOpen(); }

protected:
    int m_pageCount = 0;
    std::vector<int32_t> m_pageNumbers;
    std::vector<uint32_t> m_pageOffsets;
    std::string m_name;

private:
    static int ReadPageBytes(unsigned char* buffer, int wanted, void* user);
    static int WritePageBytes(const unsigned char* buffer, int count, void* user);

    bool m_forcedEnvelope = false;
    XFile m_file;
    int64_t m_base = 0;
    int64_t m_auxOffset = 0;
    int64_t m_length = 0;
    int64_t m_pageTableOffset = 0;
    int64_t m_readPos = 0;
    unsigned char* m_writePtr = nullptr;
    unsigned char* m_writeEnd = nullptr;
};
