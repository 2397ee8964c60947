#pragma once
// A word-index file seen as rows of one row type (WordIndexRows.h): rows reached by index or by
// a cursor straight from the mapped bytes, replaced in place, or appended with plain writes. A
// table is either mapped (GetAt, SetAt) or open for appending (Append); rows appended are read
// after the table is closed and opened again.
//
// Cursor rules: First always resets the cursor, GetAt moves it only on success, Next and Prev
// only when they answer a row, GetCurrent never.
#include "wordindex/files/CMemoryMapFile.h"
#include "wordindex/files/WordIndexRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A row in a table's data: its bytes, decoded on reading. Null when there is no such row. Valid
// until the table is closed.
template <typename Row>
class TRowPtr {
public:
    TRowPtr() = default;
    explicit TRowPtr(const uint8_t* bytes) : m_bytes(bytes) {}
    explicit operator bool() const { return m_bytes != nullptr; }
    const uint8_t* Bytes() const { return m_bytes; }
    Row Get() const { return TRowCodec<Row>::Decode(m_bytes); }
    Row operator*() const { return Get(); }
    bool operator==(const TRowPtr&) const = default;

private:
    const uint8_t* m_bytes = nullptr;
};

// Binary search over rows low..high of a table's bytes by the row's three-way comparison with the
// value (negative: the row lies before it); the index of the row found, or -1. probed gets the
// last row looked at (-1 when none).
template <typename Row, typename Compare>
int64_t SearchRowBytes(const uint8_t* data, int64_t low, int64_t high, Compare compare, int64_t& probed)
{
    probed = -1;
    while (low <= high) {
        const int64_t mid = low + (high - low) / 2;
        probed = mid;
        const int c = compare(TRowCodec<Row>::Decode(data + static_cast<size_t>(mid) * TRowCodec<Row>::kSize));
        if (c == 0)
            return mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

template <typename Row>
class TLookupTable : public CMemoryMapFile {
public:
    static constexpr uint32_t kRowSize = static_cast<uint32_t>(TRowCodec<Row>::kSize);

    virtual TRowPtr<Row> First()
    {
        m_nCursor = 0;
        return RowAt(0);
    }
    virtual TRowPtr<Row> Next()
    {
        if (m_nCursor + 1 >= GetCount())
            return TRowPtr<Row>();
        return RowInside(++m_nCursor);
    }
    virtual TRowPtr<Row> Prev()
    {
        if (m_nCursor == 0 || GetCount() == 0)
            return TRowPtr<Row>();
        return RowAt(--m_nCursor);
    }
    virtual TRowPtr<Row> GetAt(uint32_t index)
    {
        if (index >= GetCount())
            return TRowPtr<Row>();
        m_nCursor = index;
        return RowInside(index);
    }
    virtual TRowPtr<Row> GetCurrent() { return RowAt(m_nCursor); }
    // Bytes of an incomplete last row are no row.
    virtual uint32_t GetCount() { return GetData() ? GetSize() / kRowSize : 0; }
    virtual uint32_t GetCursorOffset() { return m_nCursor * kRowSize; }
    virtual uint32_t IndexOf(TRowPtr<Row> row)
    {
        return static_cast<uint32_t>((row.Bytes() - GetData()) / kRowSize);
    }
    // Writes the row into the mapping or the heap copy; false past the end, and on a table
    // mapped read-only, whose pages cannot be written.
    virtual bool SetAt(uint32_t index, const Row& row)
    {
        if (index >= GetCount() || !IsWritable())
            return false;
        uint8_t* data = WritableData();
        if (!data)
            return false;
        TRowCodec<Row>::Encode(row, data + static_cast<size_t>(index) * kRowSize);
        return true;
    }
    virtual bool WantsConflation() { return false; }
    virtual bool Reserved() { return false; }
    // Writes the row's bytes at the file position (after OpenAppend, the end).
    virtual bool Append(const Row& row)
    {
        uint8_t bytes[kRowSize];
        TRowCodec<Row>::Encode(row, bytes);
        return Write(bytes, kRowSize) == kRowSize;
    }

    // Sorts the rows in place by the comparator, which brings its own context (the text of the
    // words, the sort values of the documents) in its captures. False when the table cannot be
    // written.
    template <typename Less>
    bool Sort(Less less)
    {
        const uint32_t n = GetCount();
        if (n == 0)
            return true;
        if (!IsWritable())
            return false;
        // Rows written in order (a search's hits usually are) stay as they are, told from the
        // mapped bytes without a copy.
        bool sorted = true;
        Row previous = TRowCodec<Row>::Decode(GetData());
        for (uint32_t i = 1; sorted && i < n; ++i) {
            Row row = TRowCodec<Row>::Decode(GetData() + static_cast<size_t>(i) * kRowSize);
            sorted = !less(row, previous);
            previous = row;
        }
        if (sorted)
            return true;
        std::vector<Row> rows;
        rows.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            rows.push_back(TRowCodec<Row>::Decode(GetData() + static_cast<size_t>(i) * kRowSize));
        std::stable_sort(rows.begin(), rows.end(), less);
        uint8_t* data = WritableData();
        if (!data)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            TRowCodec<Row>::Encode(rows[i], data + static_cast<size_t>(i) * kRowSize);
        return true;
    }

private:
    TRowPtr<Row> RowAt(uint32_t index)
    {
        if (index >= GetCount())
            return TRowPtr<Row>();
        return RowInside(index);
    }
    // A row just found inside the table: a caller reading row after row by GetAt or Next asks
    // for the count once a row, not twice.
    TRowPtr<Row> RowInside(uint32_t index) { return TRowPtr<Row>(GetData() + static_cast<size_t>(index) * kRowSize); }

    uint32_t m_nCursor = 0;
};
