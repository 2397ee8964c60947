#pragma once
// Growable byte buffer with one cursor for reading and writing. Values are streamed in the
// machine's byte order; new storage is zero-filled and grows by doubling from 256 bytes.
#include <cstdint>

namespace QVFC {

class LBuffer {
public:
    LBuffer() = default;
    LBuffer(const LBuffer& other);
    LBuffer(LBuffer&& other) noexcept;
    virtual ~LBuffer();
    // Copies the other's content; length and position become its length. Throws
    // std::bad_alloc when the storage cannot be had.
    LBuffer& operator=(const LBuffer& other);
    LBuffer& operator=(LBuffer&& other) noexcept;

    bool operator==(const LBuffer& other) const;
    bool operator!=(const LBuffer& other) const { return !(*this == other); }

    bool Reserve(int32_t n);
    bool Realloc(int32_t n);

    // Byte counts below 0 count as 0. The writers return n, or 0 when the storage cannot grow.
    int32_t Read(void* destination, int32_t n);
    int32_t Write(const void* source, int32_t n) { return source ? WriteBytes(source, 0, n) : 0; }
    int32_t WriteFill(uint8_t byte, int32_t n) { return WriteBytes(nullptr, byte, n); }
    int32_t Append(const void* source, int32_t n) { return source ? AppendBytes(source, 0, n) : 0; }
    int32_t AppendFill(uint8_t byte, int32_t n) { return AppendBytes(nullptr, byte, n); }
    int32_t Insert(const void* source, int32_t n) { return source ? InsertBytes(source, 0, n) : 0; }
    int32_t InsertFill(uint8_t byte, int32_t n) { return InsertBytes(nullptr, byte, n); }
    int32_t Erase(int32_t n);
    // Moves the count bytes at the position by offset, filling what the run leaves behind.
    bool Shift(int32_t count, int32_t offset, uint8_t fill);

    uint8_t At(int32_t index) const;
    const uint8_t* Data() const { return m_data; }
    uint8_t* Data() { return m_data; }
    const uint8_t* End() const { return m_data ? m_data + m_length : nullptr; }
    bool Seek(int32_t position);
    int32_t Skip(int32_t delta);
    void Clear() { m_length = m_position = 0; }

    int32_t Capacity() const { return m_capacity; }
    int32_t Length() const { return m_length; }
    int32_t Position() const { return m_position; }

    LBuffer& operator>>(char& v) { return Get(v); }
    LBuffer& operator>>(signed char& v) { return Get(v); }
    LBuffer& operator>>(unsigned char& v) { return Get(v); }
    LBuffer& operator>>(int16_t& v) { return Get(v); }
    LBuffer& operator>>(uint16_t& v) { return Get(v); }
    LBuffer& operator>>(int32_t& v) { return Get(v); }
    LBuffer& operator>>(uint32_t& v) { return Get(v); }
    LBuffer& operator<<(char v) { return Put(v); }
    LBuffer& operator<<(signed char v) { return Put(v); }
    LBuffer& operator<<(unsigned char v) { return Put(v); }
    LBuffer& operator<<(int16_t v) { return Put(v); }
    LBuffer& operator<<(uint16_t v) { return Put(v); }
    LBuffer& operator<<(int32_t v) { return Put(v); }
    LBuffer& operator<<(uint32_t v) { return Put(v); }
    // The text without its terminating 0.
    LBuffer& operator<<(const char* text);

private:
    template <class T> LBuffer& Get(T& v)
    {
        Read(&v, sizeof v);
        return *this;
    }
    template <class T> LBuffer& Put(T v)
    {
        Write(&v, sizeof v);
        return *this;
    }
    // source null: n copies of fill.
    int32_t WriteBytes(const void* source, uint8_t fill, int32_t n);
    int32_t AppendBytes(const void* source, uint8_t fill, int32_t n);
    int32_t InsertBytes(const void* source, uint8_t fill, int32_t n);
    // Room for position + extra bytes, as Reserve; false on overflow of the 32-bit sizes.
    bool ReserveFrom(int32_t base, int32_t extra);

    int32_t m_capacity = 0;
    int32_t m_length = 0;
    int32_t m_position = 0;
    uint8_t* m_data = nullptr;
};

} // namespace QVFC
