#pragma once
// A place in a transcript packed into 32 bits: page index (not the printed page number) in bits
// 31..16, printed line number in 15..8, column in 7..0 (0xFF is the end of the line). Other
// subsystems store the packed value, so its layout is fixed. Points order by that value.
#include <cstdint>
#include <string>

class CTranscriptPoint {
public:
    CTranscriptPoint() = default;
    CTranscriptPoint(unsigned page, unsigned line, unsigned column) { Set(page, line, column); }
    explicit CTranscriptPoint(uint32_t packed) : m_value(packed) {}

    uint8_t Set(unsigned page, unsigned line, unsigned column)
    {
        m_value = (static_cast<uint32_t>(page) << 16) | ((line & 0xFFu) << 8) | (column & 0xFFu);
        return static_cast<uint8_t>(m_value);
    }
    uint32_t GetPacked() const { return m_value; }
    unsigned GetPage() const { return m_value >> 16; }
    unsigned GetLine() const { return (m_value >> 8) & 0xFF; }
    uint8_t GetColumn() const { return static_cast<uint8_t>(m_value); }
    void SetPage(unsigned page) { Set(page, GetLine(), GetColumn()); }
    void SetLineStart() { m_value &= ~0xFFu; }
    void SetLineEnd() { m_value |= 0xFFu; }
    bool operator==(const CTranscriptPoint& other) const { return m_value == other.m_value; }
    bool operator!=(const CTranscriptPoint& other) const { return m_value != other.m_value; }
    bool operator<(const CTranscriptPoint& other) const { return m_value < other.m_value; }
    int Compare(const CTranscriptPoint& other) const
    {
        return m_value < other.m_value ? -1 : (m_value > other.m_value ? 1 : 0);
    }
    int GetLinearLine(int linesPerPage) const
    {
        return static_cast<int>(GetLine()) + linesPerPage * static_cast<int>(GetPage()) - 1;
    }
    // Column -1 keeps the current column.
    void SetFromLinearLine(int linear, int linesPerPage, int column);
    // Moves a point at or after the linear line `from` by `by` lines; false when it stays.
    bool ShiftLines(int from, int by, int linesPerPage);
    // "page:line:column".
    void Format(std::string& out) const;

private:
    uint32_t m_value = 0;
};

class CTranscriptRange {
public:
    CTranscriptRange() = default;
    CTranscriptRange(const CTranscriptPoint& a, const CTranscriptPoint& b) { SetOrdered(a, b); }

    void SetOrdered(const CTranscriptPoint& a, const CTranscriptPoint& b)
    {
        if (a < b) {
            m_start = a;
            m_end = b;
        } else {
            m_start = b;
            m_end = a;
        }
    }
    CTranscriptPoint& GetStart() { return m_start; }
    CTranscriptPoint& GetEnd() { return m_end; }
    const CTranscriptPoint& GetStart() const { return m_start; }
    const CTranscriptPoint& GetEnd() const { return m_end; }
    bool Contains(const CTranscriptPoint& p) const { return m_start < p && p < m_end; }
    bool ContainsInclusive(const CTranscriptPoint& p) const { return !(p < m_start) && !(m_end < p); }
    bool Contains(const CTranscriptRange& r) const { return Contains(r.m_start) && Contains(r.m_end); }
    bool ContainsInclusive(const CTranscriptRange& r) const
    {
        return ContainsInclusive(r.m_start) && ContainsInclusive(r.m_end);
    }
    bool ShiftLines(int from, int by, int linesPerPage);
    void SplitFirstLine(CTranscriptPoint& first, CTranscriptPoint& second, CTranscriptPoint& third,
                        CTranscriptPoint& fourth) const;

private:
    CTranscriptPoint m_start;
    CTranscriptPoint m_end;
};
