#pragma once
// The items the text alignment compares: lines, words and sections of two versions of a
// transcript text. Items compare by a 32-bit key alone, so equal keys stand for equal text (a
// line's or word's key is the text key of its text, a section's its index); partners are the
// items of the other text an item was matched with.
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace textkey {
// One flag per byte value: the bytes that separate words.
struct SDelimiters {
    bool is[256] = {};
    constexpr SDelimiters()
    {
        for (unsigned char c : {' ', '.', ',', '\t', '\n', '!', ';', ':', '?'})
            is[c] = true;
    }
};
inline constexpr SDelimiters kDelimiters;

// The base of the text key's powers (see ComputeTextKey).
inline constexpr uint32_t kKeyPower = 6293815u;

// ComputeTextKey's sum, a character at a time.
struct SKeySum {
    uint32_t sum = 0;
    uint32_t k = 0;
    uint32_t power = 1; // kKeyPower^k, wrapping
    void Add(char ch)
    {
        ++k;
        power *= kKeyPower;
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ch))) * k * power;
    }
};
} // namespace textkey

// The characters that separate words and that the text key skips.
inline bool IsTextKeyDelimiter(char c) { return textkey::kDelimiters.is[static_cast<unsigned char>(c)]; }

// An unsigned 32-bit sum, wrapping, over the characters that are not delimiters: the k-th such
// character c (k from 1, c as a signed 8-bit value) adds c * k * 6293815^k. The text is taken
// as Windows-1252 bytes, so both versions of a text count the same characters. 0 for an empty
// text or one of delimiters only.
uint32_t ComputeTextKey(std::string_view text);
uint32_t ComputeTextKey(const char* text);

class CDataItem {
public:
    enum EKind : int { eKindNone = 0, eKindLine = 1, eKindWord = 2, eKindSection = 3 };

    CDataItem() = default;
    CDataItem(const CDataItem&) = delete;
    CDataItem& operator=(const CDataItem&) = delete;
    virtual ~CDataItem() = default;

    virtual uint32_t GetKey() const = 0;
    // Links the two items as partners when allowed; 1 when linked.
    virtual int Match(CDataItem* other) { return 0; }
    virtual int SetCandidate(CDataItem* other) { return 0; }
    virtual CDataItem* GetPartner() const { return nullptr; }
    virtual CDataItem* GetCandidate() const { return nullptr; }
    // Keys compare unsigned.
    virtual bool IsEqual(const CDataItem* other) const { return other->GetKey() == GetKey(); }
    virtual bool IsGreater(const CDataItem* other) const { return other->GetKey() < GetKey(); }
    virtual bool IsLess(const CDataItem* other) const { return GetKey() < other->GetKey(); }
    virtual void Print(FILE* file) const {}

    int GetKind() const { return m_nKind; }
    bool IsMatched() const { return GetPartner() != nullptr; }

protected:
    explicit CDataItem(int kind) : m_nKind(kind) {}

    int m_nKind = eKindNone;
};
