/*
 * Tests transcript files by path, mostly from fixed places counted back from the file's end. With
 * length L, the tests read a 16-byte password record at L - 28, the encipherment marker at L - 12
 * and the CRC at L - 8. The CRC covers everything before itself, so record and marker are
 * included, while the last four bytes are not. Each path test opens the file anew through
 * ReadOnlyFile and reads by absolute offset, so no file position is shared.
 */
#include "transcripts/file/TxFileFunctions.h"

#include "fileutil/files/XFile.h"
#include "foundation/crypto/CBlowfishClient.h"
#include "foundation/crypto/TxCrc32.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

bool ReadExact(int fd, int64_t at, void* into, size_t count)
{
    if (at < 0)
        return false;
    auto* p = static_cast<unsigned char*>(into);
    size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; end of
    // file and errors both count as failure.
    while (done < count) {
        const ssize_t n = ::pread(fd, p + done, count - done, static_cast<off_t>(at + static_cast<int64_t>(done)));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens read-only, denying writers, for one test.
struct ReadOnlyFile {
    XFile file;
    // Stays -1 when the path is null or empty or the file does not open, which is what Ok tests.
    int64_t length = -1;
    explicit ReadOnlyFile(const char* path)
    {
        if (path && *path && file.Open(path, XFile::modeRead | XFile::shareDenyWrite))
            length = file.GetLength();
    }
    bool Ok() const { return length >= 0; }
    int Fd() const { return file.GetHandle(); }
};

bool ReadWord32(const ReadOnlyFile& f, int64_t at, uint32_t* value)
{
    unsigned char b[4];
    if (!ReadExact(f.Fd(), at, b, 4))
        return false;
    *value = Le32(b);
    return true;
}
} // namespace

bool TxFileCrc(int fd, int64_t from, int64_t to, uint32_t* crc)
{
    uint32_t c;
    Crc32Init(&c);
    std::vector<unsigned char> piece(8192);
    for (int64_t at = from; at < to;) {
        // The last piece is cut to what is left: 20000 bytes are read as 8192, 8192 and 3616. An
        // empty range reads nothing and gives the CRC of no bytes.
        const size_t n = static_cast<size_t>(std::min<int64_t>(8192, to - at));
        if (!ReadExact(fd, at, piece.data(), n))
            return false;
        Crc32Update(&c, n, piece.data());
        at += static_cast<int64_t>(n);
    }
    *crc = Crc32Final(c);
    return true;
}

bool TxIsEnciphered(const char* path)
{
    ReadOnlyFile f(path);
    uint32_t marker = 0;
    return f.Ok() && f.length >= 12 && ReadWord32(f, f.length - 12, &marker) && marker == kTxEncipheredMarker;
}

namespace {
bool EnvelopeCrcMatches(const ReadOnlyFile& f)
{
    uint32_t stored = 0;
    uint32_t crc = 0;
    return f.length >= 8 && ReadWord32(f, f.length - 8, &stored) && TxFileCrc(f.Fd(), 0, f.length - 8, &crc) &&
           crc == stored;
}
} // namespace

bool TxCheckEnvelopeCrc(const char* path)
{
    ReadOnlyFile f(path);
    return f.Ok() && EnvelopeCrcMatches(f);
}

bool TxIsEnvelopeByContent(const char* path)
{
    ReadOnlyFile f(path);
    if (!f.Ok())
        return false;
    unsigned char w[2];
    // In a DOS header the word at 24 is the relocation table's offset; 0x40 or more is the usual
    // sign of a newer header, whose offset stands at 60.
    if (!ReadExact(f.Fd(), 24, w, 2) || (w[0] | (w[1] << 8)) < 0x40)
        return false;
    if (!ReadExact(f.Fd(), 60, w, 2))
        return false;
    const int64_t h = w[0] | (w[1] << 8);
    char sig[2];
    if (!ReadExact(f.Fd(), h, sig, 2))
        return false;
    if (sig[0] == 'N' && sig[1] == 'E') {
        if (!ReadExact(f.Fd(), h + 38, w, 2))
            return false;
        // The word at 38 of an NE header leads to the resident name table, relative to that
        // header. Its first entry is the module name: a length byte, here 8, then the letters.
        unsigned char name[9];
        if (!ReadExact(f.Fd(), h + (w[0] | (w[1] << 8)), name, 9) || name[0] != 8 ||
            ::strncasecmp(reinterpret_cast<const char*>(name + 1), "ENVELOPE", 8) != 0)
            return false;
    } else if (!(sig[0] == 'P' && sig[1] == 'E'))
        return false;
    // Comes last because it reads nearly the whole file, while the header tests need only a few
    // bytes.
    return EnvelopeCrcMatches(f);
}

std::string TxCipherKey(const char* password)
{
    // Built in place: no temporary copy of the password is left behind in freed memory.
    std::string key;
    if (password)
        key.assign(password, ::strnlen(password, 16));
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

bool TxCheckPassword(const char* path, const char* password)
{
    // A null password fails at once, while an empty one goes on to the cipher.
    if (!password)
        return false;
    ReadOnlyFile f(path);
    unsigned char record[16];
    if (!f.Ok() || f.length < 28 || !ReadExact(f.Fd(), f.length - 28, record, sizeof record))
        return false;
    CBlowfishClient cipher;
    std::string key = TxCipherKey(password);
    cipher.Initialize(key.c_str());
    std::fill(key.begin(), key.end(), '\0');
    if (!cipher.IsUsable())
        return false;
    // One byte more than the record and zero-filled, so the text is terminated even when all 16
    // characters are used.
    char plain[17] = {};
    for (int block = 0; block < 2; ++block) {
        // Each 8-byte block is two little-endian words: block 1 takes bytes 8 to 11 and 12 to 15.
        // The deciphered words go back low byte first, which restores the character order.
        uint32_t left = Le32(record + 8 * block);
        uint32_t right = Le32(record + 8 * block + 4);
        cipher.Decrypt(left, right);
        for (int i = 0; i < 4; ++i) {
            plain[8 * block + i] = static_cast<char>(left >> (8 * i));
            plain[8 * block + 4 + i] = static_cast<char>(right >> (8 * i));
        }
    }
    std::memset(record, 0, sizeof record);
    // The record holds the password as it was stored (TxCipherKey: at most 16 characters, in
    // upper case), so the given one is compared in that same form.
    std::string given = TxCipherKey(password);
    const bool same = ::strcasecmp(plain, given.c_str()) == 0;
    std::fill(given.begin(), given.end(), '\0');
    std::memset(plain, 0, sizeof plain);
    return same;
}
