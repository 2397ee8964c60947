/*
 * Composes transcript files in memory and writes them to disk. BuildPlain encodes the pages
 * through PageBody and Lh5, then adds the page table, the auxiliary bytes and a 12-byte trailer.
 * BuildEnvelope and BuildProtected start from such a finished file, drop its trailer with Body,
 * wrap or encipher the rest and append a trailer of their own. Bytes changed after building leave
 * the CRC stale until FixCrc is called.
 */
#include "transcripts/tests/support/TxBuilder.h"

#include "foundation/zip/CCompressionEngine.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace txtest {

// Low byte first, keeping the low 16 bits: 0x1234 gives 34 12, -1 gives FF FF, and 70000 is stored
// as 4464.
void Put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must make sure that four bytes exist at the offset.
uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    // Without the unsigned char step a byte such as 0xFF could be sign-extended and set all the
    // higher bits of the result.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + static_cast<size_t>(i)])) << (8 * i);
    return v;
}

namespace {
// Overwrites four existing bytes without changing the length, so offsets already recorded stay
// valid.
void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t Crc(const std::string& s, size_t n)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(n)));
}
} // namespace

std::string PageBody(const Page& page)
{
    std::string b;
    Put16(b, static_cast<int>(page.lines.size()));
    for (const Line& l : page.lines) {
        b += static_cast<char>(l.number & 0xFF);
        b += '\0';
        Put16(b, static_cast<int>(l.text.size()));
        b += l.text;
        // The note's length is a single byte, so a note must stay below 256 bytes for its length
        // to match.
        b += static_cast<char>(l.note.size());
        b += l.note;
    }
    // Nothing marks a left-out part; the body simply ends sooner. That is why flags without texts,
    // or kinds without flags, are not written.
    if (page.texts) {
        Put16(b, static_cast<int>(page.header.size()));
        b += page.header;
        Put16(b, static_cast<int>(page.footer.size()));
        b += page.footer;
        if (page.flags) {
            Put32(b, static_cast<uint32_t>(*page.flags));
            for (int16_t k : page.kinds)
                Put16(b, k);
        }
    }
    return b;
}

std::string Lh5(const std::string& bytes, CCompressionEngine* given)
{
    struct Io {
        const std::string* in;
        size_t pos = 0;
        std::string out;
    } io;
    io.in = &bytes;
    CCompressionEngine fresh;
    // A given engine keeps its state between calls, which lets a test encode several inputs
    // through one object.
    CCompressionEngine& engine = given ? *given : fresh;
    engine.Encode(
        [](unsigned char* b, int wanted, void* u) {
            auto* s = static_cast<Io*>(u);
            // Hands over at most what is left and returns 0 once the input is used up.
            const size_t n = std::min(static_cast<size_t>(wanted), s->in->size() - s->pos);
            std::memcpy(b, s->in->data() + s->pos, n);
            s->pos += n;
            return static_cast<int>(n);
        },
        [](const unsigned char* b, int n, void* u) {
            static_cast<Io*>(u)->out.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
            return n;
        },
        &io);
    return io.out;
}

std::string BuildPlain(const Transcript& t)
{
    // Two header words, the page table offset and the auxiliary offset, stay zero until their
    // positions are known.
    std::string f(8, '\0');
    std::vector<uint32_t> offsets;
    for (const Page& p : t.pages) {
        if (p.noRecord) {
            // The page keeps its slot in both table columns. Zero cannot be mistaken for a record,
            // since the first one starts at offset 8.
            offsets.push_back(0);
            continue;
        }
        offsets.push_back(static_cast<uint32_t>(f.size()));
        const std::string body = p.rawBody.empty() ? PageBody(p) : p.rawBody;
        // storedSize changes this word alone; the stream after it still holds the whole body.
        Put32(f, static_cast<uint32_t>(p.storedSize ? *p.storedSize : static_cast<int32_t>(body.size())));
        f += Lh5(body);
    }
    // The table is the page count, all offsets, then all printed numbers: three pages take 4 + 12
    // + 12 = 28 bytes.
    Set32(f, 0, static_cast<uint32_t>(f.size()));
    Put32(f, static_cast<uint32_t>(t.pages.size()));
    for (uint32_t o : offsets)
        Put32(f, o);
    for (const Page& p : t.pages)
        Put32(f, static_cast<uint32_t>(p.printedNumber));
    if (!t.aux.empty()) {
        Set32(f, 4, static_cast<uint32_t>(f.size()));
        f += t.aux;
    }
    Put32(f, 0);
    // The CRC is computed before Put32 appends to the string, so it covers everything up to and
    // including the marker, but not itself or BASE.
    Put32(f, Crc(f, f.size()));
    Put32(f, 0);
    return f;
}

// The argument must still have its trailer; applying this twice would cut into the transcript.
std::string Body(const std::string& plainFile) { return plainFile.substr(0, plainFile.size() - 12); }

std::string BuildEnvelope(const std::string& plainFile, bool ne, const std::string& moduleName)
{
    std::string stub(0x100, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    stub[24] = 0x40;
    const size_t h = 0x80;
    // Offset 60 of a DOS header holds the position of the new header. One byte is enough for 0x80,
    // as the rest of the word is already zero.
    stub[60] = static_cast<char>(h);
    if (ne) {
        stub[h] = 'N';
        stub[h + 1] = 'E';
        // Position of the resident name table, counted from the NE header; its first entry is a
        // length byte and the module name.
        stub[h + 38] = 0x40;
        stub[h + 0x40] = static_cast<char>(moduleName.size());
        // The name starts at 0xC1 of the 256-byte stub, so it must not exceed 63 characters.
        std::memcpy(&stub[h + 0x41], moduleName.data(), moduleName.size());
    } else {
        stub[h] = 'P';
        stub[h + 1] = 'E';
    }
    // Offsets within the transcript are not adjusted and count from BASE: a page record at 8 now
    // lies at 264 in the file.
    std::string f = stub + Body(plainFile);
    Put32(f, 0);
    Put32(f, Crc(f, f.size()));
    Put32(f, static_cast<uint32_t>(stub.size()));
    return f;
}

namespace {
// Blowfish of the published algorithm on one block whose halves are little-endian words.
void EncipherBlock(const BF_KEY& key, unsigned char* block)
{
    // BF_ecb_encrypt reads its halves big-endian: swap each word's bytes on the way in and out.
    unsigned char swapped[8];
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            swapped[4 * w + i] = block[4 * w + 3 - i];
    unsigned char out[8];
    BF_ecb_encrypt(swapped, out, &key, BF_ENCRYPT);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            block[4 * w + i] = out[4 * w + 3 - i];
}
} // namespace

std::string BuildProtected(const std::string& plainFile, const std::string& password)
{
    // Keyed with the password in upper case; the body is filled up to whole blocks.
    std::string upper = password.substr(0, 16);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(upper.size()), reinterpret_cast<const unsigned char*>(upper.data()));
    std::string body = Body(plainFile);
    // A body of 20 bytes gets four filler bytes; one that is already a multiple of 8 gets none.
    while (body.size() % 8)
        body += 'X';
    for (size_t b = 0; b + 8 <= body.size(); b += 8)
        EncipherBlock(key, reinterpret_cast<unsigned char*>(&body[b]));
    // The check record is the upper-case password, zero-filled to 16 bytes and enciphered under
    // its own key as two separate blocks.
    std::string check(16, '\0');
    std::memcpy(check.data(), upper.data(), upper.size());
    EncipherBlock(key, reinterpret_cast<unsigned char*>(&check[0]));
    EncipherBlock(key, reinterpret_cast<unsigned char*>(&check[8]));
    std::string f = body + check;
    Put32(f, 0xE79A45C9u);
    // Taken over the enciphered bytes, so the CRC can be verified without the password.
    Put32(f, Crc(f, f.size()));
    Put32(f, 0);
    return f;
}

// Works for all three kinds of file, since their trailers have the same shape. In a 100-byte file
// it covers bytes 0 to 91 and lands at 92; BASE at 96 is left alone.
void FixCrc(std::string& file) { Set32(file, file.size() - 8, Crc(file, file.size() - 8)); }

Transcript GeneratedProse(int pages, uint32_t seed)
{
    static const char* const words[] = {"and", "the", "witness", "said", "that", "he", "was", "in", "house",
                                        "of", "his", "father", "when", "came", "unto", "them", "a", "day",
                                        "light", "water", "land", "over", "all", "people", "city", "gate"};
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Uses the upper bits because the low bits of such a generator repeat after short periods.
        // The same seed gives the same text on every platform.
        return (state >> 16) & 0x7FFF;
    };
    Transcript t;
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.printedNumber = p + 1;
        for (int l = 1; l <= 25; ++l) {
            Line line;
            line.number = l;
            line.text = (l % 5 == 1) ? "Q.  " : ((l % 5 == 2) ? "A.  " : "");
            // Stops at 58 characters or more; the last word may run past that, to 65 at most.
            while (line.text.size() < 58)
                line.text += std::string(words[next() % (sizeof words / sizeof *words)]) + " ";
            page.lines.push_back(line);
        }
        t.pages.push_back(std::move(page));
    }
    return t;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps newline bytes in the data from being translated on platforms that do so.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace txtest
