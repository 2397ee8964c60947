#pragma once
// Identifier of repository entities: an owned run of bytes, ordered by length then bytes, with
// hexadecimal, dashed base-32 and base-64 text forms. Runs of up to 8 bytes (the 4-byte row ids
// of the lists) are held in the object itself, so that a map of them neither allocates per key
// nor leaves its nodes to compare keys.
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVFC {

class LIdent {
public:
    LIdent() = default;
    LIdent(const LIdent& other);
    LIdent(LIdent&& other) noexcept;
    LIdent(int number);              // 4 bytes, native order; empty for 0
    LIdent(uint32_t number);         // 4 bytes, native order; empty for 0
    LIdent(const char* text);        // the bytes of the C string
    LIdent(const char* data, int count);
    LIdent(uint64_t number);         // 8 bytes, most significant first
    virtual ~LIdent();

    LIdent& operator=(const LIdent& other);
    LIdent& operator=(LIdent&& other) noexcept;
    LIdent& operator=(int number);      // always 4 bytes, also for 0
    LIdent& operator=(uint32_t number); // always 4 bytes, also for 0

    void SetInt(int number);
    void SetULong(uint32_t number);
    void SetBytes(const char* text);
    void SetBytes(const void* data, int count);
    void Resize(int count);
    void Clear();

    const char* GetData() const { return m_data; }
    char* GetData() { return m_data; }
    int GetLength() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    int ToInt() const;
    uint32_t ToULong() const;
    uint64_t ToUInt64() const;

    int Compare(const LIdent& other) const;
    bool operator==(const LIdent& other) const { return Compare(other) == 0; }
    bool operator!=(const LIdent& other) const { return Compare(other) != 0; }
    bool operator<(const LIdent& other) const { return Compare(other) < 0; }

    LString ToHexString() const;
    LString ToBase32String() const;
    LString ToBase64String() const;
    bool SetFromHex(const char* text);
    bool SetFromBase32(const char* text);
    bool AssignHex(const char* text);
    bool AssignBase32(const char* text);

private:
    static constexpr int kInline = 8;
    void Assign4(uint32_t number);
    // Drops the bytes (empty, no data); then room for count bytes, in the object when it fits.
    void Release();
    void Allocate(int count);
    char* m_data = nullptr; // m_inline, a heap block, or nullptr when empty
    int m_count = 0;
    char m_inline[kInline] = {};
};

struct LIdentCmp {
    bool operator()(const LIdent& a, const LIdent& b) const { return a < b; }
};

LString EncodeHex(const void* data, int count);
LString EncodeBase32(const void* data, int count);
LString EncodeBase64(const void* data, int count);
LIdent DecodeHexIdent(LString text);
LIdent DecodeBase32Ident(const LString& text);
LIdent DecodeBase64Ident(const LString& text);
bool IsHexText(const char* text);
bool IsBase32Text(const char* text);
bool IsBase64Text(const char* text);

} // namespace QVFC
