/*
 * Writes a page file as eight zero bytes followed by one entry per non-empty page: a 4-byte
 * length, then the output of Encode. Create must succeed before AddPage, which records a key and
 * an offset for each page. Both lists last until the file is closed or another one is created.
 */
#include "foundation/transcript/CPageFileWriter.h"

#include <algorithm>
#include <cstring>

namespace QVFC {

namespace {
struct RecordSource {
    const unsigned char* data;
    uint32_t left;
};

int ReadRecord(unsigned char* buffer, int wanted, void* context)
{
    auto* src = static_cast<RecordSource*>(context);
    // Hands out no more than is left, and returns 0 once the record is used up.
    const uint32_t n = std::min(static_cast<uint32_t>(wanted), src->left);
    std::memcpy(buffer, src->data, n);
    src->data += n;
    src->left -= n;
    return static_cast<int>(n);
}

struct FileSink {
    FILE* file;
};

int AppendToFile(const unsigned char* buffer, int count, void* context)
{
    return static_cast<int>(fwrite(buffer, 1, static_cast<size_t>(count), static_cast<FileSink*>(context)->file));
}
} // namespace

CPageFileWriter::CPageFileWriter() { Reset(); }

CPageFileWriter::~CPageFileWriter() { Close(); }

bool CPageFileWriter::Create(const char* path)
{
    // The lists describe the one file being written.
    m_file.Reset();
    m_keys.clear();
    m_offsets.clear();
    m_file.Reset(fopen(path, "wb"));
    if (!m_file)
        return false;
    // These bytes put the first page at offset 8, which leaves offset 0 free to mark an empty
    // page.
    const unsigned char zeros[8] = {};
    return fwrite(zeros, 1, sizeof zeros, m_file.Get()) == sizeof zeros;
}

bool CPageFileWriter::AddPage(uint32_t key, const unsigned char* record, uint32_t size)
{
    if (!m_file)
        return false;
    m_keys.push_back(key);
    if (!record || size == 0) {
        // An empty page still gets an entry, so that keys and offsets stay paired by index.
        m_offsets.push_back(0);
        return true;
    }
    const long offset = ftell(m_file.Get());
    m_offsets.push_back(offset > 0 ? static_cast<uint32_t>(offset) : 0);
    unsigned char len[4];
    // Lowest byte first: a size of 300 is stored as 2C 01 00 00. It is the record's size before
    // encoding.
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
    return Encode([](unsigned char* b, int w, void* c) { return ReadRecord(b, w, static_cast<Context*>(c)->src); },
                  [](const unsigned char* b, int n, void* c) { return AppendToFile(b, n, static_cast<Context*>(c)->sink); },
                  &ctx);
}

void CPageFileWriter::Close() { CloseChecked(); }

bool CPageFileWriter::CloseChecked()
{
    // The result is kept until the lists are cleared, so they are emptied even when closing fails.
    const bool closed = m_file.Close();
    m_keys.clear();
    m_offsets.clear();
    return closed;
}

} // namespace QVFC
