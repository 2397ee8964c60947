/*
 * Splits PostgreSQL's binary COPY stream into tuples and writes such a stream. Add gathers the
 * bytes in one buffer, and Next hands out views of whole tuples in it until it meets the trailer.
 * A view points into that buffer, so a tuple must be used before the next Add. AppendCopyBinaryRow
 * rewrites one tuple field by field; its caller puts the header before the first row and the
 * trailer after the last.
 */
#include "platform/ado/postgres/PgCopyBinary.h"

#include "platform/ado/AdoError.h"
#include "platform/win/Utf8.h"

#include <cstring>

namespace ado {
namespace {

constexpr char kSignature[] = "PGCOPY\n\377\r\n"; // and a zero byte: 11 bytes
constexpr size_t kSignatureSize = 11;
// Header flags: bit 16 says each tuple carries an OID; bits 17 to 31 are ones a reader must know.
constexpr uint32_t kUnknownFlags = 0xffff0000u;

uint32_t Read32(const char* p)
{
    // Unsigned bytes keep a value of 128 or more from being sign-extended into the higher bits.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

int16_t Read16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int16_t>(uint16_t(u[0]) << 8 | uint16_t(u[1]));
}

void Append32(std::string& out, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void Append16(std::string& out, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    const char b[2] = {char(u >> 8), char(u)};
    out.append(b, 2);
}

[[noreturn]] void NotBinaryCopy(const char* what)
{
    throw ComError(DB_E_ERRORSINCOMMAND, std::string("The source's rows are not in COPY's binary form: ") + what);
}

} // namespace

void CopyBinaryReader::Add(std::string_view bytes)
{
    // A buffer read to its end is emptied without moving anything; otherwise the consumed front is
    // erased only from 64 KiB on, so that small pieces do not shift the rest each time.
    if (m_pos == m_bytes.size()) {
        m_bytes.clear();
        m_pos = 0;
    } else if (m_pos >= 65536) {
        m_bytes.erase(0, m_pos);
        m_pos = 0;
    }
    m_bytes.append(bytes);
}

bool CopyBinaryReader::Next(std::string_view& tuple)
{
    if (m_ended)
        return false;
    const char* p = m_bytes.data() + m_pos;
    size_t left = m_bytes.size() - m_pos;
    if (!m_header) {
        // Signature, flags and extension length take 19 bytes; once they are there, the
        // subtraction below cannot wrap around.
        if (left < kSignatureSize + 8)
            return false;
        if (std::memcmp(p, kSignature, kSignatureSize) != 0)
            NotBinaryCopy("no signature");
        if (Read32(p + kSignatureSize) & kUnknownFlags)
            NotBinaryCopy("rows with OIDs or flags not known here");
        const uint32_t extension = Read32(p + kSignatureSize + 4);
        if (extension > left - kSignatureSize - 8) {
            // An extension still arriving is waited for, unless it claims more than 1 GiB, which
            // would let the buffer grow on without a tuple.
            if (extension > (1u << 30))
                NotBinaryCopy("a header extension too long");
            return false;
        }
        // The header is consumed even when no whole tuple follows it, so later calls start at the
        // tuples.
        m_pos += kSignatureSize + 8 + extension;
        m_header = true;
        p = m_bytes.data() + m_pos;
        left = m_bytes.size() - m_pos;
    }
    if (left < 2)
        return false;
    const int16_t fields = Read16(p);
    if (fields == -1) {
        m_ended = true;
        m_pos += 2;
        return false;
    }
    if (fields < 0 || static_cast<size_t>(fields) != m_columns)
        NotBinaryCopy("a row of another number of fields");
    // m_pos stays at the tuple's start until all its fields are there: an incomplete tuple is
    // scanned again from its field count on the next call. at never passes left, so left - at
    // cannot wrap around.
    size_t at = 2;
    for (int16_t i = 0; i < fields; ++i) {
        if (left - at < 4)
            return false;
        const auto length = static_cast<int32_t>(Read32(p + at));
        at += 4;
        if (length == -1)
            continue;
        if (length < 0)
            NotBinaryCopy("a field of negative length");
        if (left - at < static_cast<size_t>(length))
            return false;
        at += static_cast<size_t>(length);
    }
    tuple = std::string_view(p, at);
    m_pos += at;
    return true;
}

void AppendCopyBinaryHeader(std::string& out)
{
    out.append(kSignature, kSignatureSize);
    Append32(out, 0); // flags
    Append32(out, 0); // no header extension
}

void AppendCopyBinaryTrailer(std::string& out)
{
    Append16(out, -1);
}

void AppendCopyBinaryRow(std::string_view tuple, const std::vector<CopyBinaryColumn>& columns, const RowCopy& copy,
                         size_t row, std::string& out)
{
    // The tuple must be whole, as Next gives it: the lengths in it are followed as they stand.
    const char* p = tuple.data();
    out.append(p, 2);
    size_t at = 2;
    for (size_t column = 0; at < tuple.size(); ++column) {
        const auto length = static_cast<int32_t>(Read32(p + at));
        const size_t size = length < 0 ? 0 : static_cast<size_t>(length);
        const CopyBinaryColumn* c = column < columns.size() ? &columns[column] : nullptr;
        const std::string_view field(p + at + 4, size);
        if (c && length == -1 && c->nullAsValue) {
            Append32(out, static_cast<uint32_t>(c->nullAs.size()));
            out += c->nullAs;
        } else if (c && c->maxChars > 0 && size > c->maxChars && Utf8Length(field) > c->maxChars) {
            // Bytes are compared first, as a UTF-8 text has no more characters than bytes. With
            // maxChars 3, four two-byte characters (8 bytes) are cut to three and written with
            // length 6.
            const std::string text(field), cut = Utf8Left(text, c->maxChars);
            if (copy.onCut)
                copy.onCut(row, column, text, cut);
            Append32(out, static_cast<uint32_t>(cut.size()));
            out += cut;
        } else {
            // For a NULL, size is 0 and just the length of -1 is copied.
            out.append(p + at, 4 + size);
        }
        at += 4 + size;
    }
}

} // namespace ado
