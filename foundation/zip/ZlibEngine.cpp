/*
 * Streams whole files through zlib in fixed-size blocks and lays out the headers of zip archives.
 * An operation clears what the one before left, opens its files and ends in Finish, which reports
 * the status, closes the files and settles the result code. RunBlockLoop carries data from m_in
 * through m_inBuf, m_z and m_outBuf to m_out, and m_err and m_abort decide when it stops. A zip
 * entry's local header is written twice: first with provisional values, then in place once its
 * compressed size and CRC are known.
 */
#include "foundation/zip/ZlibEngine.h"

#include <cstring>

namespace QVFC {

namespace {
constexpr size_t kFixedBlock = 4096;
// Every entry written here carries this time and date (13:55:42, 5 December 2000).
constexpr uint16_t kZipTime = 0x6EF5;
constexpr uint16_t kZipDate = 0x2985;
} // namespace

void ZipPut16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Lowest byte first, whatever the machine's own order: 0x04034B50 goes out as 50 4B 03 04.
void ZipPut32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint16_t ZipGet16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ZipGet32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Both sizes start as the input's length and the CRC as 0; the writer settles the compressed size
// and the CRC after the data has gone out. A null name becomes an empty one.
ZipEntryRecord ZipEntryRecord::ForWriting(const char* name, uint32_t size, uint32_t offset)
{
    ZipEntryRecord e;
    e.versionMadeBy = 2839;
    e.versionNeeded = 20;
    e.method = 8;
    // Date high and time low give 0x29856EF5, so the 32-bit little-endian write puts the time
    // first.
    e.dosDateTime = kZipTime | (static_cast<uint32_t>(kZipDate) << 16);
    e.compressedSize = size;
    e.uncompressedSize = size;
    e.name = name ? name : "";
    e.nameLength = static_cast<uint32_t>(e.name.size());
    // Names are UTF-8 here; without the flag other readers take them as code page 437.
    for (unsigned char c : e.name)
        if (c >= 0x80)
            e.flags = kZipUtf8NameFlag;
    e.internalAttributes = 1;
    e.externalAttributes = 0x81B60020u; // Unix mode 0100666 above, the archive bit below
    e.localHeaderOffset = offset;
    e.valid = true;
    return e;
}

// Writes 30 bytes plus the name. As the length depends on the name alone, a second call with the
// same record covers the first header exactly and leaves the data behind it untouched.
bool WriteZipLocalHeader(FILE* f, const ZipEntryRecord& e)
{
    unsigned char h[kZipLocalHeaderSize] = {};
    ZipPut32(h, kZipLocalHeaderSig);
    ZipPut16(h + 4, e.versionNeeded);
    ZipPut16(h + 6, e.flags);
    ZipPut16(h + 8, e.method);
    ZipPut32(h + 10, e.dosDateTime);
    ZipPut32(h + 14, e.crc);
    ZipPut32(h + 18, e.compressedSize);
    ZipPut32(h + 22, e.uncompressedSize);
    ZipPut16(h + 26, static_cast<uint16_t>(e.name.size()));
    // No extra field: the data starts right behind the name, and ZIPcompress counts on that for
    // the compressed size.
    ZipPut16(h + 28, 0);
    return fwrite(h, 1, sizeof h, f) == sizeof h &&
           fwrite(e.name.data(), 1, e.name.size(), f) == e.name.size();
}

bool WriteZipDirEntry(FILE* f, const ZipEntryRecord& e)
{
    unsigned char h[kZipDirEntrySize] = {};
    ZipPut32(h, kZipDirEntrySig);
    ZipPut16(h + 4, e.versionMadeBy);
    ZipPut16(h + 6, e.versionNeeded);
    ZipPut16(h + 8, e.flags);
    ZipPut16(h + 10, e.method);
    ZipPut32(h + 12, e.dosDateTime);
    ZipPut32(h + 16, e.crc);
    ZipPut32(h + 20, e.compressedSize);
    ZipPut32(h + 24, e.uncompressedSize);
    ZipPut16(h + 28, static_cast<uint16_t>(e.name.size()));
    ZipPut16(h + 30, 0);
    ZipPut16(h + 32, 0);
    ZipPut16(h + 34, e.diskNumberStart);
    ZipPut16(h + 36, e.internalAttributes);
    ZipPut32(h + 38, e.externalAttributes);
    ZipPut32(h + 42, e.localHeaderOffset);
    return fwrite(h, 1, sizeof h, f) == sizeof h &&
           fwrite(e.name.data(), 1, e.name.size(), f) == e.name.size();
}

// Bytes not set here stay 0, among them the comment length at offset 20, so the record closes the
// file and ReadEndRecord gets an exact fit at the first position it tries.
bool WriteZipEndRecord(FILE* f, uint16_t entries, uint32_t dirSize, uint32_t dirOffset)
{
    unsigned char h[kZipEndRecordSize] = {};
    ZipPut32(h, kZipEndRecordSig);
    ZipPut16(h + 8, entries);
    ZipPut16(h + 10, entries);
    ZipPut32(h + 12, dirSize);
    ZipPut32(h + 16, dirOffset);
    return fwrite(h, 1, sizeof h, f) == sizeof h;
}

ZlibEngine::ZlibEngine() : ZlibEngine(kFixedBlock, kFixedBlock) {}

// A block size of 0 becomes 1, since with an empty buffer fread would deliver nothing and every
// input would look empty.
ZlibEngine::ZlibEngine(size_t inputBlock, size_t outputBlock)
    : m_inBuf(inputBlock ? inputBlock : 1), m_outBuf(outputBlock ? outputBlock : 1)
{
    m_crc = crc32(0L, Z_NULL, 0);
}

ZlibEngine::~ZlibEngine() = default;

// Lets one engine run several operations in turn; an Abort made before the operation starts is
// dropped here. The zeroed m_z has null allocator fields, which make zlib use its own allocator.
void ZlibEngine::ResetOperation()
{
    m_abort = 0;
    m_err = Z_OK;
    m_crc = crc32(0L, Z_NULL, 0);
    m_inputLength = 0;
    std::memset(&m_z, 0, sizeof m_z);
}

void ZlibEngine::CloseFiles()
{
    m_in.Reset();
    m_out.Reset();
}

// Short inputs multiply first in 64 bits: 2,500,000 of 10,000,000 gives 25. Longer ones divide by
// a hundredth of the length: 50,000,000 of 200,000,000 is 50,000,000 / 2,000,000, again 25. A
// length of 0 counts as done, which also avoids dividing by it.
int ZlibEngine::ProgressPercent() const
{
    if (m_inputLength == 0)
        return 100;
    const uint32_t consumed = static_cast<uint32_t>(m_z.total_in);
    if (m_inputLength <= 10000000u)
        return static_cast<int>(static_cast<uint64_t>(consumed) * 100u / m_inputLength);
    return static_cast<int>(consumed / (m_inputLength / 100u));
}

// Writes what zlib has put into m_outBuf, then gives it the whole buffer again. With 4096 bytes
// and avail_out at 1000, 3096 are written. After a short write the buffer is not handed back, so
// the caller has to stop.
bool ZlibEngine::WriteOutput()
{
    const size_t have = m_outBuf.size() - m_z.avail_out;
    if (have && fwrite(m_outBuf.data(), 1, have, m_out.Get()) != have)
        return false;
    m_z.next_out = m_outBuf.data();
    m_z.avail_out = static_cast<uInt>(m_outBuf.size());
    return true;
}

// Leaves Z_STREAM_END in m_err when the stream is complete, so callers have to take that as
// success too.
void ZlibEngine::RunBlockLoop(Kind kind, bool reportProgress)
{
    auto step = [&](int flush) { return kind == Kind::Deflate ? deflate(&m_z, flush) : inflate(&m_z, flush); };
    m_z.next_out = m_outBuf.data();
    m_z.avail_out = static_cast<uInt>(m_outBuf.size());
    bool shortWrite = false;
    for (;;) {
        // Refill only when zlib has used up its input; a full output buffer can leave some of it
        // unread, and a new block would overwrite that. The CRC covers the bytes read, which for
        // Deflate are the plain data a zip entry's CRC is about.
        if (m_z.avail_in == 0) {
            const size_t got = fread(m_inBuf.data(), 1, m_inBuf.size(), m_in.Get());
            if (got) {
                m_crc = crc32(m_crc, m_inBuf.data(), static_cast<uInt>(got));
                m_z.next_in = m_inBuf.data();
                m_z.avail_in = static_cast<uInt>(got);
            }
        }
        if (m_z.avail_in == 0)
            break; // end of input
        m_err = step(Z_NO_FLUSH);
        if (!WriteOutput()) {
            shortWrite = true;
            break;
        }
        // Z_STREAM_END stops the loop here as well, so bytes behind the end of an inflate stream
        // are ignored and the drain below is skipped.
        if (m_err != Z_OK || m_abort)
            break;
        if (reportProgress)
            Progress(ProgressPercent());
    }
    if (!shortWrite && m_err == Z_OK && !m_abort) {
        // Drain what zlib still holds. A deflate stream is told to finish; an inflate stream
        // has to reach its own end, else the input was cut short.
        for (;;) {
            // While output fills up, deflate returns Z_OK and is called again until Z_STREAM_END.
            // An inflate stream that was cut short makes no progress without input and returns
            // Z_BUF_ERROR, which Finish reports as an error.
            m_err = step(kind == Kind::Deflate ? Z_FINISH : Z_NO_FLUSH);
            if (!WriteOutput()) {
                shortWrite = true;
                break;
            }
            if (m_err != Z_OK || m_abort)
                break;
        }
    }
    // Set last, because m_err still holds zlib's own result, which may be a success.
    if (shortWrite)
        m_err = ZLIB_SHORT_WRITE;
    if (kind == Kind::Deflate)
        deflateEnd(&m_z);
    else
        inflateEnd(&m_z);
    if (reportProgress)
        Progress(ProgressPercent());
}

// An abort outranks an error in both the status and the result. On success m_err becomes 0, so
// ErrorCode does not show Z_STREAM_END.
int ZlibEngine::Finish()
{
    if (m_abort)
        Status("User Abort");
    else if (m_err != Z_OK && m_err != Z_STREAM_END)
        Status("Zlib Error");
    else {
        Status("Success");
        m_err = ZLIB_OK;
    }
    CloseFiles();
    return m_abort ? ZLIB_ABORTED : m_err;
}

namespace {
uint32_t FileLength(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long len = ftell(f);
    fseek(f, 0, SEEK_SET);
    return len > 0 ? static_cast<uint32_t>(len) : 0;
}
} // namespace

// The input is opened first: creating the output empties an existing file, which must not happen
// when there is nothing to read.
int ZlibEngine::OpenFiles(const char* input, const char* output)
{
    m_in.Reset(fopen(input, "rb"));
    if (!m_in)
        return ZLIB_OPEN_INPUT;
    m_out.Reset(fopen(output, "wb"));
    if (!m_out) {
        CloseFiles();
        return ZLIB_CREATE_OUTPUT;
    }
    m_inputLength = FileLength(m_in.Get());
    return ZLIB_OK;
}

int ZlibEngine::Compress(const char* input, const char* output, int level)
{
    ResetOperation();
    if (const int rc = OpenFiles(input, output); rc != ZLIB_OK)
        return rc;
    m_err = deflateInit(&m_z, level);
    if (m_err == Z_OK)
        RunBlockLoop(Kind::Deflate, true);
    return Finish();
}

int ZlibEngine::Decompress(const char* input, const char* output)
{
    ResetOperation();
    if (const int rc = OpenFiles(input, output); rc != ZLIB_OK)
        return rc;
    m_err = inflateInit(&m_z);
    if (m_err == Z_OK)
        RunBlockLoop(Kind::Inflate, true);
    return Finish();
}

namespace {
struct GzCloser {
    void operator()(gzFile g) const
    {
        if (g)
            gzclose(g);
    }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;
} // namespace

int ZlibEngine::GZIPcompress(const char* input, const char* output)
{
    ResetOperation();
    m_in.Reset(fopen(input, "rb"));
    if (!m_in)
        return ZLIB_OPEN_INPUT;
    GzFile gz(gzopen(output, "wb6"));
    if (!gz) {
        CloseFiles();
        return ZLIB_CREATE_OUTPUT;
    }
    for (;;) {
        const size_t got = fread(m_inBuf.data(), 1, m_inBuf.size(), m_in.Get());
        if (got == 0)
            break;
        if (gzwrite(gz.get(), m_inBuf.data(), static_cast<unsigned>(got)) != static_cast<int>(got)) {
            m_err = ZLIB_SHORT_WRITE;
            break;
        }
    }
    // Closed by hand rather than by the guard, since gzclose writes the last data and its result
    // is the only sign that this failed. An earlier error is kept.
    if (gzclose(gz.release()) != Z_OK && m_err == Z_OK)
        m_err = ZLIB_SHORT_WRITE;
    return Finish();
}

int ZlibEngine::GZIPdecompress(const char* input, const char* output)
{
    ResetOperation();
    GzFile gz(gzopen(input, "rb6"));
    if (!gz)
        return ZLIB_OPEN_INPUT;
    m_out.Reset(fopen(output, "wb"));
    if (!m_out)
        return ZLIB_CREATE_OUTPUT;
    for (;;) {
        const int got = gzread(gz.get(), m_outBuf.data(), static_cast<unsigned>(m_outBuf.size()));
        if (got < 0) {
            m_err = ZLIB_SHORT_WRITE;
            break;
        }
        if (got == 0)
            break;
        if (fwrite(m_outBuf.data(), 1, static_cast<size_t>(got), m_out.Get()) != static_cast<size_t>(got)) {
            m_err = ZLIB_SHORT_WRITE;
            break;
        }
    }
    // Pushes out what stdio still buffers, so that a failed write is seen before Finish closes the
    // file.
    if (m_out && fflush(m_out.Get()) != 0 && m_err == Z_OK)
        m_err = ZLIB_SHORT_WRITE;
    return Finish();
}

int ZlibEngine::ZIPcompress(const char* input, const char* entryName, const char* zipPath, int level)
{
    ResetOperation();
    if (const int rc = OpenFiles(input, zipPath); rc != ZLIB_OK)
        return rc;
    ZipEntryRecord entry = ZipEntryRecord::ForWriting(entryName, m_inputLength, 0);
    FILE* out = m_out.Get();
    if (!WriteZipLocalHeader(out, entry)) {
        m_err = ZLIB_SHORT_WRITE;
        return Finish();
    }
    // Negative window bits select raw deflate without zlib's header and checksum, the form zip
    // entries hold.
    m_err = deflateInit2(&m_z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (m_err == Z_OK)
        RunBlockLoop(Kind::Deflate, false);
    if ((m_err == Z_OK || m_err == Z_STREAM_END) && !m_abort) {
        const long end = ftell(out);
        // The position behind the data less the header and name: with a 5-byte name and an end at
        // 1035, 1035 - 30 - 5 = 1000.
        entry.compressedSize = static_cast<uint32_t>(end - static_cast<long>(kZipLocalHeaderSize) -
                                                     static_cast<long>(entry.name.size()));
        entry.crc = m_crc;
        const uint32_t dirSize = static_cast<uint32_t>(kZipDirEntrySize + entry.name.size());
        // The directory and end record go out while the position is still behind the data; only
        // then does the seek return to the start to rewrite the local header with the final
        // values.
        if (!WriteZipDirEntry(out, entry) || !WriteZipEndRecord(out, 1, dirSize, static_cast<uint32_t>(end)) ||
            fseek(out, 0, SEEK_SET) != 0 || !WriteZipLocalHeader(out, entry) || fflush(out) != 0)
            m_err = ZLIB_SHORT_WRITE;
    }
    return Finish();
}

} // namespace QVFC
