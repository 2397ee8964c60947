#pragma once
// The row types of the word-index files. Every file is an array of packed, little-endian rows
// without header or padding, and a row may start at any byte; so rows are never overlaid on the
// file's bytes but decoded from them and encoded into them, field by field. Each row type names
// its size, and the encoding is checked at compile time to fill exactly that many bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace wirow {

// Little-endian field access at any byte. On a little-endian machine, outside constant
// evaluation, a field is one unaligned load or store (byte by byte, the compiler does not always
// merge them: a result row's encoding took ~80 instructions).
constexpr bool kNativeLittle = std::endian::native == std::endian::little;

constexpr uint32_t GetU32(const uint8_t* p)
{
    if (kNativeLittle && !std::is_constant_evaluated()) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
constexpr uint16_t GetU16(const uint8_t* p)
{
    if (kNativeLittle && !std::is_constant_evaluated()) {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
constexpr void PutU32(uint8_t* p, uint32_t v)
{
    if (kNativeLittle && !std::is_constant_evaluated()) {
        std::memcpy(p, &v, sizeof v);
        return;
    }
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
constexpr void PutU16(uint8_t* p, uint16_t v)
{
    if (kNativeLittle && !std::is_constant_evaluated()) {
        std::memcpy(p, &v, sizeof v);
        return;
    }
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Walks the fields of one row in order; the count of bytes it passed is the row's width.
class CReader {
public:
    constexpr explicit CReader(const uint8_t* p) : m_p(p) {}
    constexpr CReader& U32(uint32_t& v)
    {
        v = GetU32(m_p + m_n);
        m_n += 4;
        return *this;
    }
    constexpr CReader& U16(uint16_t& v)
    {
        v = GetU16(m_p + m_n);
        m_n += 2;
        return *this;
    }
    constexpr CReader& Skip(size_t n)
    {
        m_n += n;
        return *this;
    }
    constexpr size_t Used() const { return m_n; }

private:
    const uint8_t* m_p;
    size_t m_n = 0;
};

class CWriter {
public:
    constexpr explicit CWriter(uint8_t* p) : m_p(p) {}
    constexpr CWriter& U32(uint32_t v)
    {
        PutU32(m_p + m_n, v);
        m_n += 4;
        return *this;
    }
    constexpr CWriter& U16(uint16_t v)
    {
        PutU16(m_p + m_n, v);
        m_n += 2;
        return *this;
    }
    constexpr CWriter& Zero(size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            m_p[m_n + i] = 0;
        m_n += n;
        return *this;
    }
    constexpr size_t Used() const { return m_n; }

private:
    uint8_t* m_p;
    size_t m_n = 0;
};

} // namespace wirow

// How a row type is read from and written to its bytes. Rows of struct type give their size
// and their fields in order (Fields, for reading and for writing); char is one byte of text.
template <typename Row>
struct TRowCodec {
    static constexpr size_t kSize = Row::kSize;
    static constexpr Row Decode(const uint8_t* bytes)
    {
        Row row{};
        wirow::CReader reader(bytes);
        row.Read(reader);
        return row;
    }
    static constexpr void Encode(const Row& row, uint8_t* bytes)
    {
        wirow::CWriter writer(bytes);
        row.Write(writer);
    }
    // The bytes the field list really fills, for the compile-time check of kSize.
    static constexpr size_t Measured()
    {
        uint8_t buffer[64] = {};
        wirow::CWriter writer(buffer);
        Row{}.Write(writer);
        wirow::CReader reader(buffer);
        Row row{};
        row.Read(reader);
        return writer.Used() == reader.Used() ? writer.Used() : 0;
    }
};

template <>
struct TRowCodec<char> {
    static constexpr size_t kSize = 1;
    static constexpr char Decode(const uint8_t* bytes) { return static_cast<char>(bytes[0]); }
    static constexpr void Encode(const char& row, uint8_t* bytes) { bytes[0] = static_cast<uint8_t>(row); }
    static constexpr size_t Measured() { return 1; }
};

// Word id and the byte offset of the word's NUL-terminated text in "text.idx".
struct SLookTextRow {
    static constexpr size_t kSize = 8;
    uint32_t wordId = 0;
    uint32_t textOffset = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(wordId).U32(textOffset); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(wordId).U32(textOffset); }
    bool operator==(const SLookTextRow&) const = default;
};

// The word's first and last row in its word-index file; a word without rows has last = first - 1.
struct SLookWordRow {
    static constexpr size_t kSize = 8;
    uint32_t first = 0;
    uint32_t last = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(first).U32(last); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(first).U32(last); }
    bool operator==(const SLookWordRow&) const = default;
};

// A place whose high half is one the wheel's writers give a text of kinds 3 to 5 in place of its
// own place (0xFFFF, 0xFFFE, 0xFFFD): such a hit is on no page of a document.
constexpr bool IsPseudoPage(uint32_t place)
{
    const uint32_t page = place >> 16;
    return page == 0xFFFF || page == 0xFFFE || page == 0xFFFD;
}

struct SWordIndexRow {
    static constexpr size_t kSize = 14;
    uint32_t docId = 0; // WIDocId
    uint32_t position = 0;
    uint32_t place = 0;
    uint16_t page = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(docId).U32(position).U32(place).U16(page); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(docId).U32(position).U32(place).U16(page); }
    bool operator==(const SWordIndexRow&) const = default;
};

struct SWordIndexRawRow {
    static constexpr size_t kSize = 18;
    uint32_t wordId = 0;
    uint32_t docId = 0; // WIDocId
    uint32_t position = 0;
    uint32_t place = 0;
    uint16_t page = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(wordId).U32(docId).U32(position).U32(place).U16(page); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(wordId).U32(docId).U32(position).U32(place).U16(page); }
    bool operator==(const SWordIndexRawRow&) const = default;
};

// A document's LocalId and content kind (NDocumentsTbl::EDocType).
struct SLookDocIdRow {
    static constexpr size_t kSize = 6;
    uint32_t localId = 0;
    uint16_t docType = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(localId).U16(docType); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(localId).U16(docType); }
    bool operator==(const SLookDocIdRow&) const = default;
};

// A document's run of rows in "page.idx", or in "vtpage.idx" for the viewer page lookup.
struct SLookPageRow {
    static constexpr size_t kSize = 8;
    uint32_t first = 0;
    uint32_t last = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(first).U32(last); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(first).U32(last); }
    bool operator==(const SLookPageRow&) const = default;
};

// A document's run of rows in "para.idx".
struct SLookSpeechRow {
    static constexpr size_t kSize = 8;
    uint32_t first = 0;
    uint32_t last = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(first).U32(last); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(first).U32(last); }
    bool operator==(const SLookSpeechRow&) const = default;
};

// The transcript point of one transcript line, column byte 0.
struct SPageIndexRow {
    static constexpr size_t kSize = 4;
    uint32_t linePoint = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(linePoint); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(linePoint); }
    bool operator==(const SPageIndexRow&) const = default;
};

// One speech; flag bits 2 and 4 mark the two speeches of a question-and-answer pair.
struct SSpeechIndexRow {
    static constexpr size_t kSize = 10;
    uint32_t beginPoint = 0;
    uint32_t endPoint = 0;
    uint16_t flags = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(beginPoint).U32(endPoint).U16(flags); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(beginPoint).U32(endPoint).U16(flags); }
    bool operator==(const SSpeechIndexRow&) const = default;
};

// Key: the page number shifted left by 16, or-ed with the low 16 bits of a place.
struct SVTPageIndexRow {
    static constexpr size_t kSize = 8;
    uint32_t value = 0;
    uint32_t key = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(value).U32(key); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(value).U32(key); }
    bool operator==(const SVTPageIndexRow&) const = default;
};

struct SSortWordIndexRow {
    static constexpr size_t kSize = 10;
    uint32_t sortValue = 0;
    uint32_t localId = 0;
    uint16_t docType = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(sortValue).U32(localId).U16(docType); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(sortValue).U32(localId).U16(docType); }
    bool operator==(const SSortWordIndexRow&) const = default;
};

struct SLookSortWordIndexRow {
    static constexpr size_t kSize = 4;
    uint32_t sortValue = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(sortValue); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(sortValue); }
    bool operator==(const SLookSortWordIndexRow&) const = default;
};

// The older word-wheel row, without the running number.
struct SWordWheelRow {
    static constexpr size_t kSize = 18;
    uint32_t wordId = 0;
    uint32_t localId = 0;
    uint32_t position = 0;
    uint32_t place = 0;
    uint16_t page = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(wordId).U32(localId).U32(position).U32(place).U16(page); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(wordId).U32(localId).U32(position).U32(place).U16(page); }
    bool operator==(const SWordWheelRow&) const = default;
};

// The word-wheel row with the occurrence's rank in reading order (0 for the first) before the page.
struct SWordWheelRowEx {
    static constexpr size_t kSize = 22;
    uint32_t wordId = 0;
    uint32_t localId = 0;
    uint32_t position = 0;
    uint32_t place = 0;
    uint32_t runningNumber = 0;
    uint16_t page = 0;
    constexpr void Read(wirow::CReader& r)
    {
        r.U32(wordId).U32(localId).U32(position).U32(place).U32(runningNumber).U16(page);
    }
    constexpr void Write(wirow::CWriter& w) const
    {
        w.U32(wordId).U32(localId).U32(position).U32(place).U32(runningNumber).U16(page);
    }
    bool operator==(const SWordWheelRowEx&) const = default;

    // A row of the older layout: its fields, running number 0.
    static constexpr SWordWheelRowEx FromOlder(const SWordWheelRow& old)
    {
        return SWordWheelRowEx{old.wordId, old.localId, old.position, old.place, 0, old.page};
    }
};

// One result of a search. The last four bytes are not used and are written as 0.
struct SResultSetRow {
    static constexpr size_t kSize = 32;
    uint32_t wordId = 0;
    uint32_t localId = 0;
    uint16_t docType = 0;
    uint16_t page = 0;
    uint32_t start = 0;
    uint32_t place = 0;
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
    constexpr void Read(wirow::CReader& r)
    {
        r.U32(wordId).U32(localId).U16(docType).U16(page).U32(start).U32(place).U32(rangeStart).U32(rangeEnd).Skip(4);
    }
    constexpr void Write(wirow::CWriter& w) const
    {
        w.U32(wordId).U32(localId).U16(docType).U16(page).U32(start).U32(place).U32(rangeStart).U32(rangeEnd).Zero(4);
    }
    bool operator==(const SResultSetRow&) const = default;
    // Encodes the row at to, as TRowCodec does: where the row lies in memory as its bytes do (its
    // fields in order, little-endian), its 28 bytes are copied whole and the last four zeroed, a
    // search's writer encoding row after row.
    void EncodeTo(uint8_t* to) const;
};

#define WIROW_CHECK_SIZE(Row, bytes)                                                                                   \
    static_assert(TRowCodec<Row>::kSize == (bytes) && TRowCodec<Row>::Measured() == (bytes),                          \
                  #Row " must fill exactly " #bytes " bytes")
WIROW_CHECK_SIZE(char, 1);
WIROW_CHECK_SIZE(SLookTextRow, 8);
WIROW_CHECK_SIZE(SLookWordRow, 8);
WIROW_CHECK_SIZE(SWordIndexRow, 14);
WIROW_CHECK_SIZE(SWordIndexRawRow, 18);
WIROW_CHECK_SIZE(SLookDocIdRow, 6);
WIROW_CHECK_SIZE(SLookPageRow, 8);
WIROW_CHECK_SIZE(SLookSpeechRow, 8);
WIROW_CHECK_SIZE(SPageIndexRow, 4);
WIROW_CHECK_SIZE(SSpeechIndexRow, 10);
WIROW_CHECK_SIZE(SVTPageIndexRow, 8);
WIROW_CHECK_SIZE(SSortWordIndexRow, 10);
WIROW_CHECK_SIZE(SLookSortWordIndexRow, 4);
WIROW_CHECK_SIZE(SWordWheelRow, 18);
WIROW_CHECK_SIZE(SWordWheelRowEx, 22);
WIROW_CHECK_SIZE(SResultSetRow, 32);
#undef WIROW_CHECK_SIZE

inline void SResultSetRow::EncodeTo(uint8_t* to) const
{
    constexpr bool kIsItsBytes = std::endian::native == std::endian::little && sizeof(SResultSetRow) == 28 &&
                                 offsetof(SResultSetRow, wordId) == 0 && offsetof(SResultSetRow, localId) == 4 &&
                                 offsetof(SResultSetRow, docType) == 8 && offsetof(SResultSetRow, page) == 10 &&
                                 offsetof(SResultSetRow, start) == 12 && offsetof(SResultSetRow, place) == 16 &&
                                 offsetof(SResultSetRow, rangeStart) == 20 && offsetof(SResultSetRow, rangeEnd) == 24;
    static_assert(kSize == 32);
    if constexpr (kIsItsBytes) {
        std::memcpy(to, this, 28);
        std::memset(to + 28, 0, 4);
    } else {
        TRowCodec<SResultSetRow>::Encode(*this, to);
    }
}
