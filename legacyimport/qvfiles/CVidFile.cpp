/*
 * Open loads the header, the line table and the record headers but leaves the sync values on the
 * disk, noting only where they begin. GetCount seeks to one record's values and sets how many may
 * be read, and GetNextSyncValue then takes them in turn from the shared file position. So GetCount
 * must come before a record's values, and two records cannot be read in alternation. LineToPage
 * needs only the table's running totals.
 */
#include "legacyimport/qvfiles/CVidFile.h"

#include <cstring>

bool CVidFile::ReadBytes(void* out, size_t count)
{
    return m_file && std::fread(out, 1, count, m_file.Get()) == count;
}

bool CVidFile::ReadU32(uint32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(b, sizeof b))
        return false;
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
    return true;
}

long CVidFile::Remaining() const
{
    const long at = m_file ? std::ftell(m_file.Get()) : -1;
    // An unopened file or a failed position query counts as nothing left, so the checks in Open
    // then refuse a count above zero.
    return at < 0 || at > m_nSize ? 0 : m_nSize - at;
}

bool CVidFile::Open(const std::string& path)
{
    m_file.Reset();
    m_lineStarts.clear();
    m_records.clear();
    m_nValuesLeft = 0;
    WinStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.Get(), 0, SEEK_END) != 0)
        return false;
    m_nSize = std::ftell(file.Get());
    if (m_nSize < 0 || std::fseek(file.Get(), 0, SEEK_SET) != 0)
        return false;
    m_file = std::move(file);

    char signature[kSignatureBytes];
    uint32_t version = 0, lines = 0, records = 0;
    if (!ReadBytes(signature, sizeof signature) || !ReadU32(version) || version != kVersion)
        return false;
    m_nAfterVersion = std::ftell(m_file.Get());
    // An entry takes one byte, so the bytes left bound the count; checked before the table is
    // allocated.
    if (!ReadU32(lines) || lines > static_cast<unsigned long>(Remaining()))
        return false;
    std::vector<unsigned char> table(lines);
    if (lines && !ReadBytes(table.data(), lines))
        return false;
    m_lineStarts.reserve(lines);
    uint32_t total = 0;
    for (unsigned char n : table) {
        // Stores the lines before this entry: lengths 25, 0 and 30 give starts 0, 25 and 25.
        m_lineStarts.push_back(total);
        total += n;
    }
    // A record holds at least its two texts, its first line, its count and its closing value.
    constexpr unsigned long kRecordBytes = kLabelBytes + kSourceBytes + 12;
    if (!ReadU32(records) || records > static_cast<unsigned long>(Remaining()) / kRecordBytes)
        return false;
    m_records.reserve(records);
    for (uint32_t r = 0; r < records; ++r) {
        char label[kLabelBytes], source[kSourceBytes];
        VID_REC rec;
        if (!ReadBytes(label, sizeof label) || !ReadBytes(source, sizeof source) || !ReadU32(rec.m_nFirstLine) ||
            !ReadU32(rec.m_nCount))
            return false;
        // A text that fills its field has no closing zero, so the length is bounded by the field.
        rec.m_strLabel.assign(label, strnlen(label, sizeof label));
        rec.m_strSource.assign(source, strnlen(source, sizeof source));
        const unsigned long left = static_cast<unsigned long>(Remaining());
        // Four bytes are set aside for the closing value, and testing left first keeps the
        // subtraction from wrapping. With 20 bytes left, at most (20 - 4) / 4 = 4 values are
        // accepted.
        if (left < 4 || rec.m_nCount > (left - 4) / 4)
            return false;
        rec.m_nValuesAt = std::ftell(m_file.Get());
        if (std::fseek(m_file.Get(), static_cast<long>(rec.m_nCount) * 4, SEEK_CUR) != 0 || !ReadU32(rec.m_nClosing))
            return false;
        m_records.push_back(std::move(rec));
    }
    return true;
}

uint32_t CVidFile::GetCount(uint32_t record)
{
    const VID_REC& rec = m_records.at(record);
    m_nValuesLeft = 0;
    if (m_file && std::fseek(m_file.Get(), rec.m_nValuesAt, SEEK_SET) == 0)
        m_nValuesLeft = rec.m_nCount;
    return rec.m_nCount;
}

bool CVidFile::GetNextSyncValue(uint32_t& value)
{
    if (m_nValuesLeft == 0 || !ReadU32(value))
        return false;
    --m_nValuesLeft;
    return true;
}

bool CVidFile::LineToPage(uint32_t index, uint32_t& page, uint32_t& line) const
{
    for (size_t i = m_lineStarts.size(); i-- > 0;) {
        if (m_lineStarts[i] <= index) {
            page = static_cast<uint32_t>(i);
            line = index - m_lineStarts[i];
            return true;
        }
    }
    return false;
}
