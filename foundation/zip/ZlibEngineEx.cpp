/*
 * Writes zip archives of many entries, reads archive directories, and extracts, replaces or
 * removes entries. Opening an archive turns its directory into a ZipHandle; OpenEntry, ReadEntry
 * until it gives 0, and CloseEntry then stream one entry, and ExtractEntry runs that sequence into
 * a memory block. The handle keeps the running totals of the open entry, but the inflate state,
 * input buffer and error code belong to the engine, so an engine can serve just one open entry at
 * a time, even across handles. ReplaceZipEntries joins both halves: it extracts what stays, then
 * writes a new archive with ZIPcompressEx and puts it in the old one's place.
 */
#include "foundation/zip/ZlibEngineEx.h"

#include "foundation/files/CStagedFile.h"
#include "foundation/zip/CZipTempDir.h"
#include "platform/registry/WinReg.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace QVFC {

// The static is filled on the first call and kept for the life of the process, so a later change
// of the setting does not alter the buffers of new engines.
uint32_t ZlibEngineEx::InputBlockSize()
{
    static const uint32_t size = ReadBlockSizeSetting();
    return size;
}

uint32_t ZlibEngineEx::OutputBlockSize() { return InputBlockSize(); }

ZlibEngineEx::ZlibEngineEx() : ZlibEngine(InputBlockSize(), OutputBlockSize()) {}

ZlibEngineEx::~ZlibEngineEx() = default;

// sources and names run in parallel, count long; store may be null, and then every entry is
// deflated. Each entry is written with a provisional header, its final values are kept in records,
// and the directory and the corrected headers follow after the last entry.
int ZlibEngineEx::ZIPcompressEx(int count, const char* const* sources, const char* const* names,
                                const char* zipPath, int level, const bool* store)
{
    ResetOperation();
    // Checked before the output is created, so an empty request leaves an existing archive as it
    // is.
    if (count < 1)
        return ZLIB_OPEN_INPUT;
    m_out.Reset(fopen(zipPath, "wb"));
    if (!m_out)
        return ZLIB_CREATE_OUTPUT;
    FILE* out = m_out.Get();
    std::vector<ZipEntryRecord> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_in.Reset(fopen(sources[i], "rb"));
        if (!m_in) {
            m_err = ZLIB_OPEN_INPUT;
            break;
        }
        fseek(m_in.Get(), 0, SEEK_END);
        const long len = ftell(m_in.Get());
        fseek(m_in.Get(), 0, SEEK_SET);
        m_inputLength = len > 0 ? static_cast<uint32_t>(len) : 0;
        // The current output position is where this entry's local header starts: 0 for the first
        // entry. Both the directory and the rewrite of the header below use it.
        ZipEntryRecord e = ZipEntryRecord::ForWriting(names[i], m_inputLength, static_cast<uint32_t>(ftell(out)));
        if (!WriteZipLocalHeader(out, e)) {
            m_err = ZLIB_SHORT_WRITE;
            break;
        }
        const long dataStart = ftell(out);
        // ResetOperation ran once for the whole archive, so the CRC has to start anew for each
        // entry.
        m_crc = crc32(0L, Z_NULL, 0);
        if (store && store[i]) {
            // The header already written still says deflated; the rewrite at the end corrects it.
            e.method = 0;
            for (;;) {
                const size_t got = fread(m_inBuf.data(), 1, m_inBuf.size(), m_in.Get());
                if (got == 0)
                    break;
                m_crc = crc32(m_crc, m_inBuf.data(), static_cast<uInt>(got));
                if (fwrite(m_inBuf.data(), 1, got, out) != got) {
                    m_err = ZLIB_SHORT_WRITE;
                    break;
                }
            }
        } else {
            std::memset(&m_z, 0, sizeof m_z);
            m_err = deflateInit2(&m_z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            if (m_err == Z_OK)
                RunBlockLoop(Kind::Deflate, false);
            // RunBlockLoop ends a complete stream with Z_STREAM_END, which the check below would
            // otherwise take for a failure.
            if (m_err == Z_STREAM_END)
                m_err = Z_OK;
        }
        if (m_err != Z_OK || m_abort)
            break;
        // Measured from dataStart, so header and name do not count: data from 35 to 1035 gives
        // 1000.
        e.compressedSize = static_cast<uint32_t>(ftell(out) - dataStart);
        e.crc = m_crc;
        m_in.Reset();
        records.push_back(std::move(e));
    }
    if (m_err == Z_OK && !m_abort) {
        // The output position is still behind the last entry here, so the directory starts where
        // the data ends.
        const uint32_t dirOffset = static_cast<uint32_t>(ftell(out));
        uint32_t dirSize = 0;
        bool ok = true;
        for (const ZipEntryRecord& e : records) {
            ok = ok && WriteZipDirEntry(out, e);
            dirSize += static_cast<uint32_t>(kZipDirEntrySize + e.name.size());
        }
        ok = ok && WriteZipEndRecord(out, static_cast<uint16_t>(records.size()), dirSize, dirOffset);
        // Overwrites each provisional header in place; its length is unchanged because the name
        // is. This comes after the end record, as the seeks move the position away from the end of
        // the file.
        for (const ZipEntryRecord& e : records) {
            ok = ok && fseek(out, static_cast<long>(e.localHeaderOffset), SEEK_SET) == 0 &&
                 WriteZipLocalHeader(out, e);
        }
        ok = ok && fflush(out) == 0;
        if (!ok)
            m_err = ZLIB_SHORT_WRITE;
    }
    return Finish();
}

// Only the mode "r" is accepted. ReadDirectory does not close the file when it fails, so that is
// done here; after a success CloseZip does it.
ZipHandle* ZlibEngineEx::OpenZip(const char* path, const char* mode)
{
    if (!path || !mode || std::strcmp(mode, "r") != 0)
        return nullptr;
    FILE* f = fopen(path, "rb");
    if (!f)
        return nullptr;
    ZipHandle* zip = ReadDirectory(f, false);
    if (!zip)
        fclose(f);
    return zip;
}

// The caller keeps the file and must leave it open as long as the handle is used, since entries
// are read from it. Its position is moved.
ZipHandle* ZlibEngineEx::OpenZipFile(FILE* file)
{
    return file ? ReadDirectory(file, true) : nullptr;
}

namespace {

// Code page 437 above ASCII, the names of entries written without the UTF-8 flag.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes below 0x80 stay as they are; the others become two or three bytes. 0x81 maps to U+00FC and
// gives C3 BC; 0x9E maps to U+20A7 and gives E2 82 A7.
std::string Cp437ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const uint16_t u = kCp437High[c - 0x80];
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// Finds the end record: it closes the file, or is followed by the archive comment, which can
// be up to 65535 bytes long. A record whose comment length reaches exactly to the end of the
// file is taken first (a comment may hold the signature itself); else the last one that fits.
bool ReadEndRecord(FILE* f, unsigned char (&end)[kZipEndRecordSize])
{
    if (fseek(f, 0, SEEK_END) != 0)
        return false;
    const long size = ftell(f);
    if (size < static_cast<long>(kZipEndRecordSize))
        return false;
    // At most 22 + 65535 = 65557 bytes, the furthest from the end that a record with the longest
    // comment can start.
    const long tailSize = std::min<long>(size, static_cast<long>(kZipEndRecordSize + kZipMaxCommentSize));
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    if (fseek(f, size - tailSize, SEEK_SET) != 0 || fread(tail.data(), 1, tail.size(), f) != tail.size())
        return false;
    long fitting = -1;
    for (long at = tailSize - static_cast<long>(kZipEndRecordSize); at >= 0; --at) {
        const unsigned char* p = tail.data() + at;
        if (ZipGet32(p) != kZipEndRecordSig)
            continue;
        // With a tail of 122 bytes and a signature at 90, 122 - 90 - 22 = 10 bytes lie behind the
        // record. A comment length of 10 is an exact fit and ends the search; 4 is only
        // remembered, and 11 is passed over.
        const long behind = tailSize - at - static_cast<long>(kZipEndRecordSize);
        const long commentLength = ZipGet16(p + 20);
        if (commentLength == behind) {
            fitting = at;
            break;
        }
        // The search runs backwards, so the first one remembered is the last in the file.
        if (fitting < 0 && commentLength <= behind)
            fitting = at;
    }
    if (fitting < 0)
        return false;
    std::memcpy(end, tail.data() + fitting, kZipEndRecordSize);
    return true;
}

} // namespace

// Returns null only when there is no end record or the seek to the directory fails. A directory
// that breaks off still gives a handle: entryCount stays as declared, and the records not reached
// stay invalid, so indexes keep their meaning.
ZipHandle* ZlibEngineEx::ReadDirectory(FILE* f, bool callersFile)
{
    unsigned char end[kZipEndRecordSize];
    if (!ReadEndRecord(f, end))
        return nullptr;
    auto zip = std::make_unique<ZipHandle>();
    zip->file = f;
    zip->callersFile = callersFile;
    zip->entryCount = ZipGet16(end + 10);
    zip->entries.resize(static_cast<size_t>(zip->entryCount));
    if (fseek(f, static_cast<long>(ZipGet32(end + 16)), SEEK_SET) != 0)
        return nullptr;
    for (ZipEntryRecord& e : zip->entries) {
        unsigned char h[kZipDirEntrySize];
        if (fread(h, 1, 4, f) != 4)
            break;
        if (ZipGet32(h) != kZipDirEntrySig)
            continue; // stays zeroed; reading goes on behind the four bytes
        if (fread(h + 4, 1, kZipDirEntrySize - 4, f) != kZipDirEntrySize - 4)
            break;
        e.versionMadeBy = ZipGet16(h + 4);
        e.versionNeeded = ZipGet16(h + 6);
        e.flags = ZipGet16(h + 8);
        e.method = ZipGet16(h + 10);
        e.dosDateTime = ZipGet32(h + 12);
        e.crc = ZipGet32(h + 16);
        e.compressedSize = ZipGet32(h + 20);
        e.uncompressedSize = ZipGet32(h + 24);
        // Remains the length stored in the archive; after the conversion from code page 437 below,
        // name itself can be longer.
        e.nameLength = ZipGet16(h + 28);
        e.extraLength = ZipGet16(h + 30);
        e.commentLength = ZipGet16(h + 32);
        e.diskNumberStart = ZipGet16(h + 34);
        e.internalAttributes = ZipGet16(h + 36);
        e.externalAttributes = ZipGet32(h + 38);
        e.localHeaderOffset = ZipGet32(h + 42);
        if (e.nameLength > 255 || e.extraLength > 255 || e.commentLength > 255) {
            // Texts this long are not read, but stepped over: the next entry starts behind them.
            if (fseek(f, static_cast<long>(e.nameLength) + e.extraLength + e.commentLength, SEEK_CUR) != 0)
                break;
            continue;
        }
        auto readText = [f](std::string& text, uint32_t len) {
            text.assign(len, '\0');
            return len == 0 || fread(text.data(), 1, len, f) == len;
        };
        // The three texts follow the fixed part in this order, and reading all of them leaves the
        // file at the next record.
        if (!readText(e.name, e.nameLength) || !readText(e.extra, e.extraLength) ||
            !readText(e.comment, e.commentLength))
            break;
        // A name is read by its length, and no file's name holds a NUL: such an entry is not
        // read, rather than found, checked and extracted under the name before the NUL.
        if (e.name.find('\0') != std::string::npos)
            continue;
        if (!(e.flags & kZipUtf8NameFlag)) {
            e.name = Cp437ToUtf8(e.name);
            e.comment = Cp437ToUtf8(e.comment);
        }
        // Set last, so that every earlier break or continue leaves the record invalid, which
        // GetEntryName, FindEntry and OpenEntry check.
        e.valid = true;
    }
    return zip.release();
}

// Refuses with -1 while an entry is open, and the handle then stays alive: CloseEntry needs it to
// release the inflate state. After 0 the handle and the names taken from it are gone.
int ZlibEngineEx::CloseZip(ZipHandle* zip)
{
    if (!zip || zip->entriesOpen)
        return -1;
    if (zip->file && !zip->callersFile)
        fclose(zip->file);
    delete zip;
    return 0;
}

// The count the end record declares, including entries that could not be read.
int ZlibEngineEx::GetEntryCount(const ZipHandle* zip) const { return zip ? zip->entryCount : 0; }

// The text belongs to the handle and lasts until CloseZip. Null stands for a bad index as well as
// an unreadable entry.
const char* ZlibEngineEx::GetEntryName(const ZipHandle* zip, int index) const
{
    if (!zip || index < 0 || index >= zip->entryCount || !zip->entries[index].valid)
        return nullptr;
    return zip->entries[index].name.c_str();
}

// The size the directory claims, not checked against the data. 0 can mean an empty entry, a bad
// index or a record that was not read.
uint32_t ZlibEngineEx::GetEntrySize(const ZipHandle* zip, int index) const
{
    if (!zip || index < 0 || index >= zip->entryCount)
        return 0;
    return zip->entries[index].uncompressedSize;
}

// Upper and lower case count as equal; of several matching entries the first is found.
int ZlibEngineEx::FindEntry(const ZipHandle* zip, const char* name) const
{
    if (!zip || !name)
        return -1;
    for (int i = 0; i < zip->entryCount; ++i) {
        const ZipEntryRecord& e = zip->entries[i];
        if (e.valid && strcasecmp(e.name.c_str(), name) == 0)
            return i;
    }
    return -1;
}

// Returns the same handle, now marked as having an entry open, so the result is not to be closed
// separately. Entries that are neither stored nor deflated are refused.
ZipHandle* ZlibEngineEx::OpenEntry(ZipHandle* zip, int index)
{
    if (!zip || index < 0 || index >= zip->entryCount || zip->entriesOpen)
        return nullptr;
    const ZipEntryRecord& e = zip->entries[index];
    if (!e.valid || (e.method != 0 && e.method != 8))
        return nullptr;
    // The data starts behind the local header's own name and extra field, which other
    // writers fill even where the directory's extra field is empty.
    unsigned char h[kZipLocalHeaderSize];
    if (fseek(zip->file, static_cast<long>(e.localHeaderOffset), SEEK_SET) != 0 ||
        fread(h, 1, sizeof h, zip->file) != sizeof h || ZipGet32(h) != kZipLocalHeaderSig)
        return nullptr;
    // The 30 fixed bytes are already read, so only the texts remain: a 5-byte name and 28 bytes of
    // extra field make a skip of 33.
    const long skip = static_cast<long>(ZipGet16(h + 26)) + ZipGet16(h + 28);
    if (fseek(zip->file, skip, SEEK_CUR) != 0)
        return nullptr;
    // Clears the error of the entry before, so ReadError speaks of this one. Zeroing m_z also
    // drops input left over from that entry.
    m_abort = 0;
    m_err = Z_OK;
    std::memset(&m_z, 0, sizeof m_z);
    m_z.next_out = m_outBuf.data();
    if (e.method == 8 && inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
        return nullptr;
    // The size comes from the directory, as writers that stream their output may leave it 0 in the
    // local header.
    zip->compressedLeft = e.compressedSize;
    zip->produced = 0;
    zip->crc = crc32(0L, Z_NULL, 0);
    zip->ended = false;
    zip->entriesOpen = 1;
    zip->openEntry = index;
    return zip;
}

// Compares the totals with the directory. ended is set before the check, so reading stops after a
// mismatch too. Blocks handed out earlier cannot be taken back; a caller has to look at ReadError
// before it relies on them.
bool ZlibEngineEx::EntryEnded(ZipHandle* zip)
{
    zip->ended = true;
    const ZipEntryRecord& e = zip->entries[zip->openEntry];
    if (zip->crc != e.crc || zip->produced != e.uncompressedSize) {
        m_err = Z_DATA_ERROR;
        return false;
    }
    return true;
}

// May return fewer bytes than asked for, so callers repeat until 0. The last block is checked
// before it is handed out: on a wrong CRC or size the call gives 0 instead of the count.
int ZlibEngineEx::ReadEntry(void* buffer, int size, ZipHandle* zip)
{
    if (!zip || !zip->entriesOpen || !buffer || size <= 0 || zip->ended)
        return 0;
    const ZipEntryRecord& e = zip->entries[zip->openEntry];
    auto* out = static_cast<unsigned char*>(buffer);
    // Never more than one byte beyond the size the directory gives: that byte shows an entry
    // larger than it claims, which is an error before anything more of it is produced.
    const uint64_t room = static_cast<uint64_t>(e.uncompressedSize) - zip->produced + 1;
    const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(size), room));
    auto beyondClaim = [&] {
        if (zip->produced <= e.uncompressedSize)
            return false;
        m_err = Z_DATA_ERROR;
        zip->ended = true;
        return true;
    };
    if (e.method == 0) {
        const uint32_t want = std::min<uint32_t>(limit, zip->compressedLeft);
        const size_t got = want ? fread(out, 1, want, zip->file) : 0;
        zip->compressedLeft -= static_cast<uint32_t>(got);
        zip->crc = crc32(zip->crc, out, static_cast<uInt>(got));
        zip->produced += static_cast<uint32_t>(got);
        if (beyondClaim())
            return 0;
        if (got < want) {
            m_err = Z_DATA_ERROR; // the archive ends inside the entry
            return 0;
        }
        // The check runs in the call that takes the last byte. An empty stored entry comes here
        // with nothing read and is checked the same way.
        if (zip->compressedLeft == 0 && !EntryEnded(zip))
            return 0;
        return static_cast<int>(got);
    }
    m_z.next_out = out;
    m_z.avail_out = static_cast<uInt>(limit);
    // Inflate can take in a whole block without giving any output yet. Returning 0 then would look
    // like the end of the entry, so the loop feeds it until there are bytes, the end or an error.
    for (;;) {
        if (m_z.avail_in == 0 && zip->compressedLeft > 0) {
            const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(m_inBuf.size()), zip->compressedLeft);
            const size_t got = fread(m_inBuf.data(), 1, want, zip->file);
            if (got == 0) {
                m_err = Z_DATA_ERROR;
                return 0;
            }
            zip->compressedLeft -= static_cast<uint32_t>(got);
            m_z.next_in = m_inBuf.data();
            m_z.avail_in = static_cast<uInt>(got);
        }
        const int r = inflate(&m_z, Z_NO_FLUSH);
        // The loop leaves as soon as there is output, so this is the yield of the whole call and
        // starts at the front of the buffer.
        const uInt produced = static_cast<uInt>(limit) - m_z.avail_out;
        if (r != Z_OK && r != Z_STREAM_END) {
            m_err = (r == Z_BUF_ERROR) ? Z_DATA_ERROR : r; // no progress: the data is cut short
            return 0;
        }
        zip->crc = crc32(zip->crc, out, produced);
        zip->produced += produced;
        if (beyondClaim())
            return 0;
        if (r == Z_STREAM_END) {
            zip->compressedLeft = 0;
            if (!EntryEnded(zip))
                return 0;
            return static_cast<int>(produced);
        }
        if (produced > 0)
            return static_cast<int>(produced);
    }
}

// May be called before the entry's end; its CRC is then not checked. m_err is left alone, so
// ReadError still answers afterwards. Only a deflated entry has inflate state to release.
int ZlibEngineEx::CloseEntry(ZipHandle* zip)
{
    if (!zip || !zip->entriesOpen)
        return -1;
    if (zip->entries[zip->openEntry].method == 8)
        inflateEnd(&m_z);
    zip->entriesOpen = 0;
    zip->openEntry = -1;
    return 0;
}

// On success the block comes from malloc and is the caller's to free; otherwise the outputs stay
// null and 0. An entry with a claimed size of 0 gets no block and gives false.
bool ZlibEngineEx::ExtractEntry(ZipHandle* zip, int index, void** block, uint32_t* length)
{
    *block = nullptr;
    *length = 0;
    if (!OpenEntry(zip, index))
        return false;
    // The block grows with the data that arrives: the size in the directory is only a claim,
    // and a few bytes must not reserve gigabytes.
    constexpr size_t kFirstBlock = 64 * 1024;
    const uint32_t size = zip->entries[index].uncompressedSize;
    size_t capacity = std::min<size_t>(size, kFirstBlock);
    auto* data = capacity ? static_cast<unsigned char*>(std::malloc(capacity)) : nullptr;
    if (!data) {
        CloseEntry(zip);
        return false;
    }
    uint32_t got = 0;
    bool grown = true;
    while (got < size) {
        if (got == capacity) {
            // Doubles up to the claimed size: 200,000 bytes go through blocks of 65,536, 131,072
            // and 200,000.
            const size_t next = std::min<size_t>(size, capacity * 2);
            // Kept apart from data, because a failed realloc leaves the old block allocated and it
            // still has to be freed below.
            auto* larger = static_cast<unsigned char*>(std::realloc(data, next));
            if (!larger) {
                grown = false;
                break;
            }
            data = larger;
            capacity = next;
        }
        const int n = ReadEntry(data + got, static_cast<int>(std::min<size_t>(capacity - got, INT32_MAX)), zip);
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    // One more read lets the entry reach its end, where its CRC is checked.
    unsigned char probe;
    // The probe can return 0 for a good end as well as for an error, such as an entry longer than
    // its claim, so ended and m_err are looked at again after it.
    const bool ok = grown && got == size && m_err == Z_OK && (zip->ended || ReadEntry(&probe, 1, zip) == 0) &&
                    zip->ended && m_err == Z_OK;
    CloseEntry(zip);
    if (!ok) {
        std::free(data);
        return false;
    }
    *block = data;
    *length = size;
    return true;
}

bool ZlibEngineEx::ExtractFromZip(const char* zipPath, int index, void** block, uint32_t* length)
{
    *block = nullptr;
    *length = 0;
    ZipHandle* zip = OpenZip(zipPath, "r");
    if (!zip)
        return false;
    const bool ok = ExtractEntry(zip, index, block, length);
    CloseZip(zip);
    return ok;
}

// Entries that are neither removed nor replaced are extracted to a temporary folder and compressed
// again, so they lose their comments, extra fields and times and come out deflated.
bool ZlibEngineEx::ReplaceZipEntries(const char* zipPath, int n, const char* const* names,
                                     const char* const* sources, int m, const char* const* removals)
{
    ZipHandle* zip = OpenZip(zipPath, "r");
    if (!zip)
        return false;
    // A bound from the list lengths, not from the names that match: an archive of 3 entries with 3
    // removals and nothing new is refused before any work.
    if (zip->entryCount + n - m <= 0) {
        CloseZip(zip);
        return false;
    }
    // Has to live until ZIPcompressEx is done, since the extracted files in its folder are the
    // sources of the kept entries.
    CZipTempDir temp(this, zip);
    std::vector<std::string> keptNames;
    std::vector<std::string> keptSources;
    std::vector<bool> used(static_cast<size_t>(n > 0 ? n : 0), false);
    bool ok = true;
    for (int i = 0; i < zip->entryCount; ++i) {
        const ZipEntryRecord& e = zip->entries[i];
        bool removed = false;
        // Removal is tested before replacement. A name in both lists loses its old place and,
        // still unused, is added at the end as a new entry.
        for (int r = 0; r < m && !removed; ++r)
            removed = removals[r] && e.valid && strcasecmp(e.name.c_str(), removals[r]) == 0;
        if (removed)
            continue;
        int replacement = -1;
        for (int j = 0; j < n && replacement < 0; ++j)
            if (e.valid && strcasecmp(e.name.c_str(), names[j]) == 0)
                replacement = j;
        // The new content takes the old entry's position and the spelling given in names. If the
        // archive holds that name twice, both are replaced.
        if (replacement >= 0) {
            used[replacement] = true;
            keptNames.emplace_back(names[replacement]);
            keptSources.emplace_back(sources[replacement]);
            continue;
        }
        LString path;
        // One entry that cannot be extracted fails the whole call, as the new archive would
        // otherwise lack it without notice.
        if (!temp.GetZipFileTemp(i, path)) {
            ok = false;
            continue;
        }
        keptNames.push_back(e.name);
        keptSources.push_back(path);
    }
    for (int j = 0; j < n; ++j) {
        if (!used[j]) {
            keptNames.emplace_back(names[j]);
            keptSources.emplace_back(sources[j]);
        }
    }
    // Names and paths have been copied by now. From here on temp must not extract any more, and
    // the engine's stream and buffers are free for writing.
    CloseZip(zip);
    if (!ok)
        return false;
    // The new archive is made beside the old one and renamed over it, so that a failed or
    // broken-off rewrite leaves the old archive.
    CStagedFile staged(zipPath);
    if (!staged.Begin())
        return false;
    // Pointers are taken only now that both lists are complete; a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<const char*> namePtrs;
    std::vector<const char*> sourcePtrs;
    for (size_t i = 0; i < keptNames.size(); ++i) {
        namePtrs.push_back(keptNames[i].c_str());
        sourcePtrs.push_back(keptSources[i].c_str());
    }
    if (ZIPcompressEx(static_cast<int>(namePtrs.size()), sourcePtrs.data(), namePtrs.data(), staged.Path().c_str(),
                      6, nullptr) != ZLIB_OK)
        return false;
    return staged.Commit();
}

} // namespace QVFC

namespace QVFC {

// A missing key or value, another type or another size gives the default. A stored 0 is returned
// as it is, and the engine's constructor makes it 1 for its buffers.
uint32_t ZlibEngineEx::ReadBlockSizeSetting()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Settings\\Ziputil", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return kDefaultZipBlockSize;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = RegQueryValueExA(key, "BlockSize", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return kDefaultZipBlockSize;
    return value;
}

} // namespace QVFC
