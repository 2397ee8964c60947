/*
 * Streams page records through a compressor into a file while building the key and offset lists in
 * memory. Create must succeed before AddPage, which feeds the compressor through two call-backs,
 * one reading the record and one appending to the file. Close empties both lists, so they must be
 * read before it.
 */
#include "foundation/CPageFileWriter.h"

#include <algorithm>
#include <cstring>

namespace QVFC {

namespace {
struct RecordSource {
    const unsigned char* data;
    uint32_t left;
};

// Hands out the next piece of the record and moves on; once nothing is left it returns 0.
uint32_t ReadRecord(void* buffer, uint32_t wanted, void* context)
{
    auto* src = static_cast<RecordSource*>(context);
    const uint32_t n = std::min(wanted, src->left);
    std::memcpy(buffer, src->data, n);
    src->data += n;
    src->left -= n;
    return n;
}

struct FileSink {
    FILE* file;
};

uint32_t AppendToFile(const void* buffer, uint32_t count, void* context)
{
    return static_cast<uint32_t>(fwrite(buffer, 1, count, static_cast<FileSink*>(context)->file));
}
} // namespace

CPageFileWriter::CPageFileWriter() { ResetCompressorState(m_compressor); }

CPageFileWriter::~CPageFileWriter() { Close(); }

bool CPageFileWriter::Create(const char* path)
{
    // Without this first reset the old file would still be open while fopen runs, even for the
    // same path.
    m_file.Reset();
    m_file.Reset(fopen(path, "wb"));
    if (!m_file)
        return false;
    // These 8 bytes put the first entry at offset 8, which leaves 0 free to mark a page without
    // data.
    const unsigned char zeros[8] = {};
    return fwrite(zeros, 1, sizeof zeros, m_file.Get()) == sizeof zeros;
}

bool CPageFileWriter::AddPage(uint32_t key, const unsigned char* record, uint32_t size)
{
    if (!m_file)
        return false;
    m_keys.push_back(key);
    if (!record || size == 0) {
        m_offsets.push_back(0);
        return true;
    }
    const long offset = ftell(m_file.Get());
    m_offsets.push_back(offset > 0 ? static_cast<uint32_t>(offset) : 0);
    unsigned char len[4];
    // Lowest byte first, and the size before compression: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        len[i] = static_cast<unsigned char>(size >> (8 * i));
    if (fwrite(len, 1, sizeof len, m_file.Get()) != sizeof len)
        return false;
    RecordSource src{record, size};
    FileSink sink{m_file.Get()};
    struct Context {
        RecordSource* src;
        FileSink* sink;
    };
    // The two call-backs share one context: the record to read and the file to write.
    Context ctx{&src, &sink};
    return CompressWithCallbacks(
        m_compressor,
        [](void* b, uint32_t w, void* c) { return ReadRecord(b, w, static_cast<Context*>(c)->src); },
        [](const void* b, uint32_t n, void* c) { return AppendToFile(b, n, static_cast<Context*>(c)->sink); }, &ctx);
}

void CPageFileWriter::Close()
{
    m_file.Reset();
    m_keys.clear();
    m_offsets.clear();
}

} // namespace QVFC
